// SPDX-License-Identifier: GPL-3.0-or-later
// The main window itself: made, loaded, focused, and its menu items that open the other windows.
#include "core/design.h"
#include "core/form1.h"

// The About box's addresses come from the build (VINKERPO_EMAIL and VINKERPO_WEB in CMake).

namespace vinkerpo {

Form1::Form1(const Toolkit &tk)
    : tk_(tk)
    , s_(tk_.services)
    , c_(tk_.form1)
{ }

void Form1::Form_Load()
{
    minuutit = 0;
    tunnit = 0;
    c_.form.set_visible(false);
    tk_.splash.form.show();
    for (int n = board::first_cell; n <= board::last_cell; ++n)
        c_.Shape1.make_plain(n);
    saa_alas = 1;
    saa_oikea = 0;
    saa_ylos = 1;
    saa_vasen = 1;
    arvo_uusi();
    miina_aika = design::mine_countdown_start;
    suunta = 1;
    paikka = 700;
    read_record();
}

void Form1::Form_GotFocus()
{
    // A click on the main window puts every dialog away without applying anything.
    tk_.form2.form.hide();
    tk_.form3.form.hide();
    tk_.form4.form.hide();
}

void Form1::Vai_keustaso_Click()
{
    tk_.form3.form.show();
}
void Form1::Turbo_asetus_Click()
{
    tk_.form4.form.show();
}
void Form1::Vinkerpon_ohje_Click()
{
    tk_.form2.form.show();
}

void Form1::Oh_jelmasta_Click()
{
    s_.message_box("Kommentteja osoitteeseen:\r\re-mail " VINKERPO_EMAIL "\r" VINKERPO_WEB,
        msgbox::ok_only, "");
}

} // namespace vinkerpo
