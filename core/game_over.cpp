// SPDX-License-Identifier: GPL-3.0-or-later
// Game over: stop, tell the player, and put everything back for the next game.
#include "core/design.h"
#include "core/form1.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vinkerpo {

namespace {
// A number as the player's desktop shows it: whole numbers bare, fractions with a leading zero
// and the user's decimal separator, at most 15 significant digits.
std::string number_text(double value, const std::string &separator)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    std::string out = text;
    if (const auto dot = out.find('.'); dot != std::string::npos)
        out.replace(dot, 1, separator);
    return out;
}
} // namespace

void Form1::loppu()
{
    s_.beep();
    saa_alas = 1;
    saa_oikea = 0;
    saa_ylos = 1;
    saa_vasen = 1;
    c_.Timer1.set_enabled(false);
    c_.Timer2.set_enabled(false);
    c_.Timer4.set_enabled(false);
    // A record this game set goes to the file now, before the box waits for the player: an end
    // that the program never sees (a kill, a power cut, the display going) then loses nothing but
    // the game still running.
    save_beaten_record();

    // The time is read back from the title, where the clock writes it. Before the clock's first
    // tick of a game the title holds no clock yet (its tail would be blanks or a piece of
    // "Vinkerpo 1.3"), and the game has lasted less than a second: the counters tell that case,
    // since game over leaves them at 0 and only a clock tick moves them.
    const bool clock_ticked = tunnit != 0 || minuutit != 0 || sekunnit != 0;
    const std::string shown_time = clock_ticked ? last_characters(c_.form.title(), 8) : "00:00.00";
    const std::string message = "Mato törmäsi johonkin !\r\rPisteesi  = " + c_.Label2.caption()
        + "\r\rVaikeustaso = "
        + number_text(level_of_interval(c_.Timer1.interval()), s_.decimal_separator())
        + "\r\r Aikasi =  " + shown_time;
    s_.message_box(message, msgbox::ok_only, "");

    const double level = std::strtod(tk_.form3.Label1.caption().c_str(), nullptr);
    c_.Timer1.set_interval(interval_for_level(level));
    c_.Label11.set_visible(false);
    c_.Timer3.set_enabled(true);
    c_.Label6.set_visible(true);
    sekunnit = 0;
    minuutit = 0;
    tunnit = 0;
    c_.form.set_title(std::string(design::product_title));
    putsaa();
    askel = 0;
    // A final score above a record reset during this game raises the record only here.
    const std::string record_before = c_.Label8.caption();
    arvo_uusi();
    if (c_.Label8.caption() != record_before)
        save_record();
    pisteet = 0;
    miina_aika = design::mine_countdown_start;
    suunta = 1;
    paikka = 700;
    c_.Label7.set_caption("0700");
    kasvu = 0;
    miinoja = 0;
}

} // namespace vinkerpo
