// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memory/memory_toolkit.h"

#include "platform/wiring.h"

#include <algorithm>

namespace vinkerpo::memory {

// Cells start with colour value 0 and not plain, from the member initialisers.
MemoryCells::MemoryCells() = default;

// Each accessor indexes through here, so 2..40 and numbers outside 0..1400 throw instead of
// reaching an unused slot.
std::size_t MemoryCells::at(int n)
{
    if (!Cells::names_cell(n))
        throw NoSuchCell(n);
    return static_cast<std::size_t>(n);
}

Colour MemoryCells::fill(int n) const
{
    return fill_[at(n)];
}

void MemoryCells::set_fill(int n, Colour c)
{
    fill_[at(n)] = c;
    // Counts writes that repeat the present colour too, where QtBoard::set_fill returns early.
    ++fill_writes;
}

void MemoryCells::set_border(int n, Colour c)
{
    border_[at(n)] = c;
}
void MemoryCells::make_plain(int n)
{
    plain_[at(n)] = true;
}
Colour MemoryCells::border(int n) const
{
    return border_[at(n)];
}
bool MemoryCells::plain(int n) const
{
    return plain_[at(n)];
}

bool MemoryTimer::tick()
{
    // The interval plays no part: one call is one tick. A null program_ended leaves only the other
    // two conditions.
    if (!enabled_ || !handler_ || (program_ended && *program_ended))
        return false;
    handler_();
    return true;
}

MemoryScrollBar::MemoryScrollBar(int min, int max)
    : min_(min)
    , max_(max)
    , value_(min)
{ }

void MemoryScrollBar::set_value(int v)
{
    // Clamped before the comparison, so asking for more than max_ while already at max_ runs no
    // handler.
    v = std::clamp(v, min_, max_);
    if (v == value_)
        return;
    // Stored before the handler runs, so value() inside it gives the new value.
    value_ = v;
    if (handler_)
        handler_();
}

void MemoryWindow::load()
{
    if (loaded_)
        return;
    loaded_ = true;
    visible_ = false;
    ++loads;
    // A reload starts from the design values; titles and heights set before the unload are lost.
    title_ = design_title;
    height_ = design_height;
}

void MemoryWindow::show()
{
    load();
    visible_ = true;
}

// Does not run the on_unload handler, which only close() does.
void MemoryWindow::unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    visible_ = false;
    ++unloads;
}

void MemoryWindow::set_visible(bool shown)
{
    // Hiding never loads a window; showing does.
    if (shown)
        load();
    visible_ = shown;
}

void MemoryWindow::set_height(int twips)
{
    // To the nearest whole pixel, as the Qt binding does.
    height_ = pixel > 1 ? (twips + pixel / 2) / pixel * pixel : twips;
}

int MemoryServices::message_box(std::string_view text, int flags, std::string_view title)
{
    // Recorded before the callback, which can therefore find the open box in boxes and still queue
    // its answer.
    boxes.push_back({ std::string(text), flags, std::string(title) });
    if (while_box_open)
        while_box_open(boxes.back());
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return (flags & 7) == msgbox::yes_no ? msgbox::answer_no : msgbox::answer_ok;
}

void MemoryServices::randomize()
{
    // The clock stands still unless a test sets it. Scripted draws are unaffected by a re-seed.
    ++reseeds;
    random_.mix(clock);
}

double MemoryServices::rnd()
{
    // Counts scripted draws too, though these leave random_ where it was.
    ++draws;
    if (!scripted.empty()) {
        const double r = scripted.front();
        scripted.pop_front();
        return r;
    }
    return random_.next();
}

MemoryToolkit::MemoryToolkit()
{
    // The pointers lead into this same object, which is one reason it must not be copied.
    for (MemoryTimer *t : { &Timer1, &Timer2, &Timer3, &Timer4, &splash_Timer1 })
        t->program_ended = &services.ended;
}

namespace {
template<class Handler, class... Args> bool run(const Handler &handler, Args... args)
{
    if (!handler)
        return false;
    handler(args...);
    return true;
}
} // namespace

bool MemoryMenuItem::click() const
{
    return run(handler_);
}

bool MemoryButton::click() const
{
    return run(handler_);
}

bool MemoryWindow::press_key(int keycode, int shift) const
{
    return run(key_down_, keycode, shift);
}

bool MemoryWindow::activate() const
{
    return run(got_focus_);
}

// Only runs the handler: the window stays loaded unless the handler unloads it.
bool MemoryWindow::close() const
{
    return run(unload_);
}

Toolkit MemoryToolkit::toolkit()
{
    return wiring::wire(services, *this);
}

} // namespace vinkerpo::memory
