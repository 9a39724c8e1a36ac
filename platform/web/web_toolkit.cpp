// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_toolkit.h"

#include "platform/board_geometry.h"
#include "platform/wiring.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <emscripten.h>
#include <limits>

namespace {

// The page's side of every control, in page.js (VK). Texts go over as UTF-8.
// clang-format off
EM_JS(void, js_label, (const char *window, const char *name, const char *caption, int visible), {
    VK.label(UTF8ToString(window), UTF8ToString(name), caption ? UTF8ToString(caption) : null, visible);
});
// The time is passed as a double, so it keeps fractions of a millisecond and can carry infinity
// over to the script.
EM_JS(void, js_plan, (double at_ms, int frames), {
    VK.plan(at_ms, frames !== 0);
});
EM_JS(void, js_menu_checked, (const char *name, int on), {
    VK.menuChecked(UTF8ToString(name), on !== 0);
});
EM_JS(void, js_scroll_value, (const char *window, int value, int min, int max), {
    VK.scrollValue(UTF8ToString(window), value, min, max);
});
EM_JS(void, js_window, (const char *name, const char *op), {
    VK.window(UTF8ToString(name), UTF8ToString(op));
});
EM_JS(void, js_window_title, (const char *name, const char *title), {
    VK.windowTitle(UTF8ToString(name), UTF8ToString(title));
});
EM_JS(int, js_window_height, (const char *name), {
    return VK.windowHeight(UTF8ToString(name));
});
EM_JS(void, js_window_set_height, (const char *name, int pixels), {
    VK.setWindowHeight(UTF8ToString(name), pixels);
});
EM_JS(void, js_board_changed, (), {
    VK.boardChanged();
});
EM_JS(void, js_beep, (), {
    VK.beep();
});
EM_JS(void, js_end_program, (), {
    VK.endProgram();
});
EM_JS(int, js_decimal_separator, (), {
    return VK.decimalSeparator();
});
// Shows the box and waits, the game's stack put aside (Asyncify), until it is answered.
EM_ASYNC_JS(int, js_message_box, (const char *text, int flags, const char *title), {
    return await VK.messageBox(UTF8ToString(text), flags, UTF8ToString(title));
});
// clang-format on

// What a window op asks of the page, by name.
constexpr const char *load_op = "load", *show_op = "show", *hide_op = "hide", *unload_op = "unload";

using vinkerpo::unit::twips_per_pixel;

// The page's side of the timers' scheduler.
class PageClock final : public vinkerpo::TickScheduler::Binding {
public:
    // The page's clock counts milliseconds with a fraction and the scheduler counts whole
    // nanoseconds: 16.5 ms becomes 16,500,000.
    std::int64_t clock_ns() override { return std::llround(emscripten_get_now() * 1e6); }
    std::int64_t frame_ns() override { return 16'666'667; } // requestAnimationFrame's 60 Hz
    void plan(const vinkerpo::TickScheduler::Wake &wake) override
    {
        // The way back from nanoseconds to milliseconds: a tick at 250,000,000 is planned at
        // 250.0. When no tick is due the time is infinity, which no clock reading reaches.
        const double at_ms = wake.tick == vinkerpo::TickScheduler::never
            ? std::numeric_limits<double>::infinity()
            : static_cast<double>(wake.tick) / 1e6;
        js_plan(at_ms, wake.frames());
    }
};

} // namespace

namespace vinkerpo::web {

// Writes the arrays directly instead of through the setters, so no cell is marked and the page is
// not called during construction.
WebCells::WebCells()
{
    // The legend squares are plain from the start; the board cells until the load sequence
    // makes them plain have their round outline.
    fill_[board::food_legend] = border_[board::food_legend] = colour::blue;
    fill_[board::mine_legend] = border_[board::mine_legend] = colour::yellow;
    plain_[board::food_legend] = plain_[board::mine_legend] = 1;
    // A cell is listed at most once at a time, so with room for every slot neither list has to
    // grow later.
    changed_.reserve(board::slot_count);
    painted_.reserve(board::slot_count);
}

// Turns a cell number into an array index. The check comes before the cast, as a negative number
// would otherwise become a huge index; a bad number throws before any array is touched.
std::size_t WebCells::at(int n)
{
    if (!Cells::names_cell(n))
        throw NoSuchCell(n);
    return static_cast<std::size_t>(n);
}

void WebCells::mark(std::size_t i)
{
    // Already listed since the last take_changed(): the page reads the arrays themselves, so it
    // gets the newest state from the one entry.
    if (waiting_[i])
        return;
    waiting_[i] = 1;
    changed_.push_back(static_cast<int>(i));
    // Only the first cell of a batch notifies the page. If cells 5, 9 and 5 change, the page is
    // called once and the list holds 5 and 9; the next call comes after take_changed() has emptied
    // the list.
    if (changed_.size() == 1)
        js_board_changed();
}

Colour WebCells::fill(int n) const
{
    return fill_[at(n)];
}

void WebCells::set_fill(int n, Colour c)
{
    const std::size_t i = at(n);
    if (fill_[i] == c)
        return;
    fill_[i] = c;
    mark(i);
}

void WebCells::set_border(int n, Colour c)
{
    const std::size_t i = at(n);
    if (border_[i] == c)
        return;
    border_[i] = c;
    mark(i);
}

void WebCells::make_plain(int n)
{
    const std::size_t i = at(n);
    if (plain_[i])
        return;
    plain_[i] = 1;
    mark(i);
}

// Must be called before changed() is read. The two vectors trade buffers here, so a pointer got
// from changed() earlier has to be fetched again after each call.
int WebCells::take_changed()
{
    painted_.swap(changed_);
    // What the swap brought in is the batch handed out last time; clearing it keeps its capacity
    // for the next changes.
    changed_.clear();
    // With the flags down, a later change to these cells is listed again.
    for (const int n : painted_)
        waiting_[static_cast<std::size_t>(n)] = 0;
    return static_cast<int>(painted_.size());
}

WebLabel::WebLabel(const char *window, const char *name, bool on_page)
    : window_(window)
    , name_(name)
    , on_page_(on_page)
{ }

void WebLabel::set_caption(std::string text)
{
    if (text == caption_)
        return;
    caption_ = std::move(text);
    if (on_page_)
        js_label(window_, name_, caption_.c_str(), visible_);
}

void WebLabel::append_caption(std::string_view text)
{
    // The page is sent the whole caption, not only the added piece.
    caption_.append(text);
    if (on_page_)
        js_label(window_, name_, caption_.c_str(), visible_);
}

void WebLabel::set_visible(bool shown)
{
    if (shown == visible_)
        return;
    visible_ = shown;
    // A null caption tells the page that only the visibility changed.
    if (on_page_)
        js_label(window_, name_, nullptr, visible_);
}

TickScheduler &page_timers()
{
    // The clock is declared first because the scheduler is built on it; statics are destroyed in
    // reverse order, so it also outlives the scheduler.
    static PageClock clock;
    static TickScheduler timers { clock };
    return timers;
}

WebMenuItem::WebMenuItem(const char *name)
    : name_(name)
{ }

void WebMenuItem::set_checked(bool on)
{
    checked_ = on;
    js_menu_checked(name_, on);
}

void WebMenuItem::click() const
{
    // Calling an empty std::function throws, so a click before a handler is set does nothing.
    if (handler_)
        handler_();
}

void WebButton::click() const
{
    if (handler_)
        handler_();
}

WebScrollBar::WebScrollBar(const char *window, int min, int max)
    : window_(window)
    , min_(min)
    , max_(max)
    , value_(min)
{
    js_scroll_value(window_, value_, min_, max_);
}

void WebScrollBar::set_value(int v)
{
    // Clamped before the comparison: a value past the maximum, with the bar already at its
    // maximum, counts as no change and runs no handler.
    v = std::clamp(v, min_, max_);
    if (v == value_)
        return;
    // Stored before the handler runs, so the handler reads the new value, and setting that same
    // value again from inside it ends at the check above.
    value_ = v;
    js_scroll_value(window_, value_, min_, max_);
    if (handler_)
        handler_();
}

WebWindow::WebWindow(const char *name)
    : name_(name)
{ }

void WebWindow::load()
{
    if (loaded_)
        return;
    loaded_ = true;
    js_window(name_, load_op);
    if (!title_.empty())
        js_window_title(name_, title_.c_str());
}

void WebWindow::show()
{
    load();
    visible_ = true;
    js_window(name_, show_op);
}

void WebWindow::hide()
{
    // Unlike show(), hiding does not load a window that is not loaded.
    if (!loaded_)
        return;
    visible_ = false;
    js_window(name_, hide_op);
}

void WebWindow::unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    visible_ = false;
    // A window loaded again starts without its old title.
    title_.clear();
    js_window(name_, unload_op);
}

void WebWindow::set_visible(bool shown)
{
    if (shown)
        show();
    else
        hide();
}

void WebWindow::set_title(std::string text)
{
    // Setting a title loads the window, though it does not show it.
    load();
    title_ = std::move(text);
    js_window_title(name_, title_.c_str());
}

int WebWindow::height() const
{
    // The page measures in pixels, the game in twips. An unloaded window gives 0 without asking
    // the page.
    return loaded_ ? js_window_height(name_) * twips_per_pixel : 0;
}

void WebWindow::set_height(int twips)
{
    // Loads the window first, so the page has it when the height arrives. A negative height is
    // taken as 0.
    load();
    // To the nearest whole pixel, as the desktop rounds it.
    js_window_set_height(name_, (std::max(0, twips) + twips_per_pixel / 2) / twips_per_pixel);
}

void WebWindow::key_down(int keycode, int shift) const
{
    if (key_down_)
        key_down_(keycode, shift);
}

void WebWindow::got_focus() const
{
    if (got_focus_)
        got_focus_();
}

void WebWindow::unload_requested() const
{
    if (unload_)
        unload_();
}

int WebServices::message_box(std::string_view text, int flags, std::string_view title)
{
    // A string_view need not end in a null, which the script's UTF8ToString relies on; these
    // copies add it and stay alive while the box waits.
    const std::string t(text), h(title);
    // Every timer is held while the box waits; a batch of ticks the box opened in goes on once
    // it has been answered, its periods started afresh.
    page_timers().hold(true);
    const int answer = js_message_box(t.c_str(), flags, h.c_str());
    page_timers().hold(false);
    return answer;
}

void WebServices::beep()
{
    js_beep();
}

void WebServices::randomize()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    random_.mix(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

double WebServices::rnd()
{
    return random_.next();
}

void WebServices::end_program()
{
    // The page stops every timer and takes no more events; the script's throw unwinds the game's
    // stack, so that nothing after this call runs.
    js_end_program();
}

std::string WebServices::decimal_separator()
{
    // The page gives a character code, of which one byte is kept: 44 becomes a comma.
    return std::string(1, static_cast<char>(js_decimal_separator()));
}

Toolkit WebToolkit::toolkit()
{
    // The result refers to this object's own controls, so this object has to outlive it and stay
    // in place.
    return wiring::wire(services, *this);
}

} // namespace vinkerpo::web
