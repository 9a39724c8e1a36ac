// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard: starting, pausing, turbo, steering and quitting. Whether a game is idle, running
// or paused is read from Label6 and Timer1; turbo is told from normal speed by Timer1's interval.
#include "core/form1.h"

#include <cstdlib>

namespace vinkerpo {

// Each key press runs at most one procedure, and a code not listed here does nothing. start_game,
// pause and Turbo switch timers and labels that the next key press reads back, so hiding a label
// or stopping a timer elsewhere changes what later keys do.
void Form1::Form_KeyDown(int keycode, int /*shift*/)
{
    if (keycode == key::up)
        mene_ylos();
    else if (keycode == key::down)
        mene_alas();
    else if (keycode == key::left)
        mene_vasemmalle();
    else if (keycode == key::right)
        mene_oikealle();
    else if (keycode == key::p)
        pause();
    else if (keycode == key::ctrl)
        start_game();
    else if (keycode == key::f7) {
        // strtol gives 0 for a caption without leading digits, so the text handed on is a plain
        // number.
        ennatys = static_cast<std::int32_t>(std::strtol(c_.Label8.caption().c_str(), nullptr, 10));
        save_record_and_end(std::to_string(ennatys));
    } else if (keycode == key::space)
        Turbo();
}

void Form1::start_game()
{
    if (!c_.Label6.visible())
        return;
    c_.Label6.set_visible(false);
    c_.Timer4.set_enabled(true);
    c_.Timer3.set_enabled(false);
    jouto = 0;
    c_.Timer1.set_enabled(true);
    c_.Label2.set_caption("0");
    // The board is cleared first; in the other order putsaa would paint the new food black.
    putsaa();
    arvo_uusi();
    if (c_.Mii_na.checked())
        c_.Timer2.set_enabled(true);
}

void Form1::pause()
{
    const bool in_game = !c_.Label6.visible();
    if (in_game && !c_.Timer1.enabled()) {
        c_.Timer1.set_enabled(true);
        c_.Timer4.set_enabled(true);
        if (c_.Mii_na.checked())
            c_.Timer2.set_enabled(true);
    } else {
        c_.Timer1.set_enabled(false);
        c_.Timer4.set_enabled(false);
        c_.Timer2.set_enabled(false);
    }
    // When no game is on, Timer3 is left alone, so the idle decoration goes on.
    if (in_game)
        c_.Timer3.set_enabled(false);
}

void Form1::Turbo()
{
    const int interval = c_.Timer1.interval();
    const int turbo = tk_.form4.HScroll1.value();
    // At the start settings the first press finds 50 against 1 and sets 1; the second finds them
    // equal and returns to 50.
    if (c_.Timer1.enabled() && interval != turbo) {
        c_.Timer1.set_interval(turbo);
        c_.Label11.set_visible(true);
    } else {
        c_.Timer1.set_interval(interval_for_level(tk_.form3.HScroll1.value()));
        c_.Label11.set_visible(false);
    }
}

} // namespace vinkerpo
