// SPDX-License-Identifier: GPL-3.0-or-later
// All windows of one run, wired to their controls.
#include "core/forms.h"

namespace vinkerpo {

// Builds the window objects over the toolkit's controls, then ties control events to their
// methods. The windows meet through shared controls: form3 is given the main window's Timer1 so
// that its OK can change the worm's speed, and splash is given the main window so that it can show
// it at the end.
Forms::Forms(const Toolkit &tk)
    : form1(tk)
    , form2(tk.form2)
    , form3(tk.form3, tk.form1.Timer1)
    , form4(tk.form4)
    , splash(tk.splash, tk.form1.form, tk.services)
{
    tk.form1.Timer1.on_tick([this] { form1.Timer1_Timer(); });
    tk.form1.Timer2.on_tick([this] { form1.Timer2_Timer(); });
    tk.form1.Timer3.on_tick([this] { form1.Timer3_Timer(); });
    tk.form1.Timer4.on_tick([this] { form1.Timer4_Timer(); });
    // Without this, moving the bar from 5 to 8 would leave the label at 5, and OK would apply
    // level 5.
    tk.form3.HScroll1.on_change([this] { form3.HScroll1_Change(); });
    tk.form4.HScroll1.on_change([this] { form4.HScroll1_Change(); });
    // These ticks shrink the splash and finally show the main window, which Form_Load hides.
    tk.splash.Timer1.on_tick([this] { splash.Timer1_Timer(); });

    const Form1Controls &f = tk.form1;
    f.form.on_key_down([this](int keycode, int shift) { form1.Form_KeyDown(keycode, shift); });
    f.form.on_got_focus([this] { form1.Form_GotFocus(); });
    f.form.on_unload([this] { form1.Form_Unload(); });
    f.Mii_na.on_click([this] { form1.Mii_na_Click(); });
    f.Velmon_malli.on_click([this] { form1.Velmon_malli_Click(); });
    f.Vai_keustaso.on_click([this] { form1.Vai_keustaso_Click(); });
    f.Turbo_asetus.on_click([this] { form1.Turbo_asetus_Click(); });
    f.Ennätyksen_nollaus.on_click([this] { form1.Ennätyksen_nollaus_Click(); });
    f.Lo_petus.on_click([this] { form1.Lo_petus_Click(); });
    f.Vinkerpon_ohje.on_click([this] { form1.Vinkerpon_ohje_Click(); });
    f.Oh_jelmasta.on_click([this] { form1.Oh_jelmasta_Click(); });
    tk.form2.Command1.on_click([this] { form2.Command1_Click(); });
    tk.form3.Command1.on_click([this] { form3.Command1_Click(); });
    tk.form4.Command1.on_click([this] { form4.Command1_Click(); });
}

} // namespace vinkerpo
