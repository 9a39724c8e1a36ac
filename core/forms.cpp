// SPDX-License-Identifier: GPL-3.0-or-later
// All windows of one run, wired to their controls.
#include "core/forms.h"

namespace vinkerpo {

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
    tk.form3.HScroll1.on_change([this] { form3.HScroll1_Change(); });
    tk.form4.HScroll1.on_change([this] { form4.HScroll1_Change(); });
    tk.splash.Timer1.on_tick([this] { splash.Timer1_Timer(); });
}

} // namespace vinkerpo
