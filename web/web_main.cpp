// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition's program: the game's windows made on the page's toolkit, loaded, and the
// entry points through which the page's script delivers its events. main() returns after the load
// sequence; from then on the page's timeouts, animation frames and event handlers call in.
#include "core/design.h"
#include "core/forms.h"
#include "core/window_design.h"
#include "platform/web/web_toolkit.h"
#include "platform/wiring.h"
#include "records/profile_file.h"
#include "records/tab_records.h"
#include "records/web_storage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <emscripten.h>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace vinkerpo;

using record_entry::key_name;
using record_entry::section;

struct Game {
    web::WebToolkit controls;
    Toolkit toolkit = controls.toolkit();
    std::unique_ptr<Forms> forms;
};

Game *game = nullptr;

// clang-format off
// A name the page gave that the game does not know: a loud error, thrown through the page.
EM_JS(void, js_unknown, (const char *kind, const char *name), {
    Bridge.unknown(UTF8ToString(kind), UTF8ToString(name));
});
// clang-format on

[[noreturn]] void unknown(const char *kind, std::string_view name)
{
    js_unknown(kind, std::string(name).c_str());
    std::abort(); // not reached: the page throws
}

web::WebWindow &window_named(std::string_view name)
{
    web::WebToolkit &c = game->controls;
    for (web::WebWindow *w : { &c.form1, &c.form2, &c.form3, &c.form4, &c.splash }) {
        if (w->name() == name)
            return *w;
    }
    unknown("window", name);
}

std::string record_file;

int shown_record()
{
    return static_cast<int>(std::strtol(game->controls.Label8.caption().c_str(), nullptr, 10));
}

// The highest record of the file and of every tab's entry (records/tab_records.h) shown, when
// higher than the one shown, and written to the file by the profile rules; then the entries of
// ended tabs, whose records this tab now holds and keeps in its own entry, removed. Nothing is
// written or removed where the file cannot be read: a value that is not ours, or no storage.
void merge_records()
{
    const records::ProfileInt stored = records::read_profile_int(section, key_name, 0, record_file);
    const bool readable = stored.result != records::ReadResult::failed;
    const int held = std::max(shown_record(), readable ? stored.value : 0);
    const auto entries = records::web::tab_entries(record_file);
    const records::tabs::Merge merged
        = records::tabs::merge(held, entries, records::web::own_tab_entry(record_file));
    if (merged.highest > shown_record())
        game->controls.Label8.set_caption(std::to_string(merged.highest));
    if (!readable || (merged.highest <= stored.value && merged.ended.empty()))
        return;
    std::string reason;
    if (!records::write_higher_profile_value(
            section, key_name, std::to_string(merged.highest), record_file, &reason)) {
        tell_not_saved(record_file, reason.c_str());
        return;
    }
    records::web::remove_entries(merged.ended);
}

} // namespace

extern "C" {

// The timers' timeout: the tick a timer at a frame or longer asked to be woken for, and every
// other tick due by now.
EMSCRIPTEN_KEEPALIVE void vk_wake()
{
    web::page_timers().wake();
}

// An animation frame, painted right after: every tick due by now, and the faster timers count
// their next frame from here.
EMSCRIPTEN_KEEPALIVE void vk_frame()
{
    web::page_timers().run_due(true);
}

// Before a key or a click: the ticks due by now. 1 when one of them opened a message box and the
// input goes nowhere; while the box waits, the call does too (the page sees the game busy).
EMSCRIPTEN_KEEPALIVE int vk_ticks_before_input()
{
    return web::page_timers().run_before_input() ? 1 : 0;
}

// The page has started: every timer starts its period from now.
EMSCRIPTEN_KEEPALIVE void vk_start_timers()
{
    web::page_timers().start_afresh();
}

// The ticks a timer has run so far, by its number: Timer1..Timer4 of Form1 (0..3), the
// splash's (4).
EMSCRIPTEN_KEEPALIVE double vk_timer_ticks(int id)
{
    web::WebToolkit &c = game->controls;
    const ScheduledTimer *timers[]
        = { &c.Timer1, &c.Timer2, &c.Timer3, &c.Timer4, &c.splash_Timer1 };
    return id >= 0 && id < 5 ? static_cast<double>(timers[id]->ticks()) : 0;
}

// A key pressed in a window, by its name, with the shift mask (platform/key_codes.h).
EMSCRIPTEN_KEEPALIVE void vk_key(const char *window, int keycode, int shift)
{
    window_named(window).key_down(keycode, shift);
}

// The window, by its name, has become the active one.
EMSCRIPTEN_KEEPALIVE void vk_got_focus(const char *window)
{
    window_named(window).got_focus();
}

// The main window closed: its close box, or the page going away.
EMSCRIPTEN_KEEPALIVE void vk_unload()
{
    game->controls.form1.unload_requested();
}

// The record written as it stands, the game going on: the page hidden, where it may be
// discarded without another word.
EMSCRIPTEN_KEEPALIVE void vk_save_record()
{
    game->forms->form1.save_record();
}

// A menu item clicked, by its name in the windows' description.
EMSCRIPTEN_KEEPALIVE void vk_menu(const char *name)
{
    for (const auto &item : wiring::menu_items(game->controls)) {
        if (item.name == name) {
            item.item.click();
            return;
        }
    }
    unknown("menu item", name);
}

// A dialog's OK, by the dialog's name.
EMSCRIPTEN_KEEPALIVE void vk_ok(const char *window)
{
    web::WebToolkit &c = game->controls;
    const std::string_view name(window);
    if (name == "Form2")
        c.form2_Command1.click();
    else if (name == "Form3")
        c.form3_Command1.click();
    else if (name == "Form4")
        c.form4_Command1.click();
    else
        unknown("window with an OK button", name);
}

// A setting's scroll bar moved by the player to a value, by the setting window's name.
EMSCRIPTEN_KEEPALIVE void vk_scroll(const char *window, int value)
{
    web::WebToolkit &c = game->controls;
    const std::string_view name(window);
    if (name == "Form3")
        c.form3_HScroll1.set_value(value);
    else if (name == "Form4")
        c.form4_HScroll1.set_value(value);
    else
        unknown("window with a scroll bar", name);
}

// The board for the page's paint: the arrays by cell number and the cells changed since.
EMSCRIPTEN_KEEPALIVE const Colour *vk_board_fills()
{
    return game->controls.Shape1.fills();
}
EMSCRIPTEN_KEEPALIVE const Colour *vk_board_borders()
{
    return game->controls.Shape1.borders();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t *vk_board_plains()
{
    return game->controls.Shape1.plains();
}
EMSCRIPTEN_KEEPALIVE int vk_board_take_changed()
{
    return game->controls.Shape1.take_changed();
}
EMSCRIPTEN_KEEPALIVE const int *vk_board_changed()
{
    return game->controls.Shape1.changed();
}

// The record as a vinkerpo.ini to save: the stored file with the record shown written in by the
// profile rules (a higher record in the file stays). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char *vk_record_file(int *length)
{
    std::string stored, error;
    const bool exists = records::read_file(record_file, stored, error) == records::ReadResult::read;
    const std::optional<std::string> written = records::profile_write_higher(
        stored, exists, section, key_name, std::to_string(shown_record()));
    static std::string file;
    file = written ? *written : stored;
    *length = static_cast<int>(file.size());
    return file.data();
}

// Another tab changed the record's storage: the highest record stored shown and kept
// (merge_records). Never lowers the record shown, except that another tab's record reset is this
// tab's too: the tabs show one record of one storage.
EMSCRIPTEN_KEEPALIVE void vk_take_stored_record()
{
    if (records::web::reset_elsewhere(record_file))
        game->controls.Label8.set_caption("0");
    merge_records();
}

// The program has ended: this tab's entry says so, and other tabs may take over its record.
EMSCRIPTEN_KEEPALIVE void vk_tab_ended()
{
    records::web::end_own_tab_record(record_file);
}

// A vinkerpo.ini the player loaded: its record goes to storage by the same rule as every write
// (a higher stored record stays), and a higher one than shown is shown. 1 when the file had a
// record, 0 when it had none; -1 when it could not be stored (told on the page).
EMSCRIPTEN_KEEPALIVE int vk_load_record_file(const char *bytes, int length)
{
    const std::string_view file(bytes, static_cast<std::size_t>(length));
    const int record = records::profile_int(file, section, key_name, -1);
    if (record < 0)
        return 0;
    std::string reason;
    const bool stored = records::write_higher_profile_value(
        section, key_name, std::to_string(record), record_file, &reason);
    if (record > shown_record())
        game->controls.Label8.set_caption(std::to_string(record));
    if (!stored) {
        tell_not_saved(record_file, reason.c_str());
        return -1;
    }
    return 1;
}

} // extern "C"

int main()
{
    game = new Game();
    // A programming error: a menu item of the description that no control of the game answers
    // would do nothing when clicked.
    const auto items = wiring::menu_items(game->controls);
    design::each_menu_item(design::form1_menus, [&items](const design::MenuDesign &m) {
        for (const auto &item : items) {
            if (item.name == m.name)
                return;
        }
        unknown("control for the menu item", m.name);
    });
    design::apply(game->toolkit);
    records::web::keep_tab_records(section, key_name);
    game->forms = std::make_unique<Forms>(game->toolkit);
    game->forms->form1.Form_Load();
    record_file = game->forms->form1.ini_polku;
    // Said once: every write after it is refused with its own line, until the record reset.
    if (records::web::holds_foreign_value(record_file))
        std::fputs("vinkerpo: selaimen tallennustilassa oleva vinkerpo.ini ei ole tämän pelin "
                   "tiedosto: ennätystä ei tallenneta ennen ennätyksen nollausta (Asetukset, "
                   "Ennätyksen nollaus)\n",
            stderr);
    records::web::reset_elsewhere(record_file); // the first look
    merge_records();
    return 0;
}
