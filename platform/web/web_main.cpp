// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition's program: the game's windows made on the page's toolkit, loaded, and the
// entry points through which the page's script delivers its events. main() returns after the load
// sequence; from then on the page's scheduler and event handlers call in.
#include "core/design.h"
#include "core/forms.h"
#include "platform/web/web_toolkit.h"
#include "records/profile_file.h"

#include <cstdio>
#include <cstdlib>
#include <emscripten.h>
#include <memory>
#include <string>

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

// The design's texts that the page shows beside the controls: fixed captions and titles.
// clang-format off
EM_JS(void, js_design, (const char *name, const char *text), {
    VK.design(UTF8ToString(name), UTF8ToString(text));
});
// clang-format on

void give_design_texts()
{
    const struct {
        const char *name;
        std::string_view text;
    } texts[] = {
        { "label3_caption", design::label3_caption },
        { "label4_caption", design::label4_caption },
        { "label5_caption", design::label5_caption },
        { "label9_caption", design::label9_caption },
        { "form1_title", design::form1_title },
        { "form2_title", design::form2_title },
        { "form3_title", design::form3_title },
        { "form4_title", design::form4_title },
        { "form2_label1", design::form2_label1 },
        { "form2_label2", design::form2_label2 },
        { "form2_label3", design::form2_label3 },
        { "form2_label4", design::form2_label4 },
        { "form2_label5", design::form2_label5 },
        { "form2_label6", design::form2_label6 },
        { "splash_product", design::splash_product },
        { "splash_platform", design::splash_platform },
        { "splash_credit", design::splash_credit },
    };
    for (const auto &t : texts)
        js_design(t.name, std::string(t.text).c_str());
}

web::WebWindow *window_number(int n)
{
    switch (n) {
    case 1:
        return &game->controls.form1;
    case 2:
        return &game->controls.form2;
    case 3:
        return &game->controls.form3;
    case 4:
        return &game->controls.form4;
    default:
        return nullptr;
    }
}

std::string record_file;

int shown_record()
{
    return static_cast<int>(std::strtol(game->controls.Label8.caption().c_str(), nullptr, 10));
}

} // namespace

extern "C" {

// One tick of a timer, by its number: Timer1..Timer4 of Form1 (0..3), the splash's (4).
EMSCRIPTEN_KEEPALIVE void vk_tick(int id)
{
    web::WebToolkit &c = game->controls;
    web::WebTimer *timers[] = { &c.Timer1, &c.Timer2, &c.Timer3, &c.Timer4, &c.splash_Timer1 };
    if (id >= 0 && id < 5)
        timers[id]->tick();
}

// A key pressed in a window (1 Form1 .. 4 Form4), with the shift mask (1 Shift, 2 Ctrl, 4 Alt).
EMSCRIPTEN_KEEPALIVE void vk_key(int window, int keycode, int shift)
{
    if (web::WebWindow *w = window_number(window))
        w->key_down(keycode, shift);
}

// The window has become the active one.
EMSCRIPTEN_KEEPALIVE void vk_got_focus(int window)
{
    if (web::WebWindow *w = window_number(window))
        w->got_focus();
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

// A menu item clicked, by its place in the menus: Mii_na, Velmon_malli, Vai_keustaso,
// Turbo_asetus, Ennätyksen_nollaus, Lo_petus, Vinkerpon_ohje, Oh_jelmasta.
EMSCRIPTEN_KEEPALIVE void vk_menu(int item)
{
    web::WebToolkit &c = game->controls;
    const web::WebMenuItem *items[] = { &c.Mii_na, &c.Velmon_malli, &c.Vai_keustaso,
        &c.Turbo_asetus, &c.Ennätyksen_nollaus, &c.Lo_petus, &c.Vinkerpon_ohje, &c.Oh_jelmasta };
    if (item >= 0 && item < 8)
        items[item]->click();
}

// A dialog's OK (window 2, 3 or 4).
EMSCRIPTEN_KEEPALIVE void vk_ok(int window)
{
    web::WebToolkit &c = game->controls;
    if (window == 2)
        c.form2_Command1.click();
    else if (window == 3)
        c.form3_Command1.click();
    else if (window == 4)
        c.form4_Command1.click();
}

// A setting's scroll bar moved by the player to a value (window 3 or 4).
EMSCRIPTEN_KEEPALIVE void vk_scroll(int window, int value)
{
    web::WebToolkit &c = game->controls;
    if (window == 3)
        c.form3_HScroll1.set_value(value);
    else if (window == 4)
        c.form4_HScroll1.set_value(value);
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

// The stored record, when it is higher than the one shown, shown from now on: another tab wrote
// it, or a loaded file did. Never lowers the record shown.
EMSCRIPTEN_KEEPALIVE void vk_take_stored_record()
{
    const records::ProfileInt stored = records::read_profile_int(section, key_name, 0, record_file);
    if (stored.result == records::ReadResult::read && stored.value > shown_record())
        game->controls.Label8.set_caption(std::to_string(stored.value));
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
    give_design_texts();
    game = new Game();
    design::apply(game->toolkit);
    game->forms = std::make_unique<Forms>(game->toolkit);
    game->forms->form1.Form_Load();
    record_file = game->forms->form1.ini_polku;
    return 0;
}
