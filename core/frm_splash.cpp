// SPDX-License-Identifier: GPL-3.0-or-later
// frmSplash, the splash window.
#include "core/frm_splash.h"

namespace vinkerpo {

frmSplash::frmSplash(SplashControls c, Window &form1, Services &s)
    : c_(c)
    , form1_(form1)
    , s_(s)
{ }

void frmSplash::Timer1_Timer()
{
    kutistus -= 10;
    splash_laskuri += 1;
    // Each tick works from the height the window really has, so the window system's rounding to
    // whole pixels carries into the next tick.
    const int h = c_.form.height();
    if (h <= 200) {
        s_.beep();
        c_.form.unload();
        c_.Timer1.set_enabled(false);
        form1_.set_visible(true);
        return;
    }
    if (splash_laskuri > 80)
        c_.form.set_height(h + kutistus + 800);
}

} // namespace vinkerpo
