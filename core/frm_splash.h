// SPDX-License-Identifier: GPL-3.0-or-later
// frmSplash, the splash window.
#pragma once

#include "platform/toolkit.h"

namespace vinkerpo {

// The splash window: waits, shrinks from the bottom, beeps and reveals the main window.
class frmSplash {
public:
    frmSplash(SplashControls c, Window &form1, Services &s);
    void Timer1_Timer();

    int kutistus = 0; // shrink accumulator, -10 a tick
    int splash_laskuri = 0; // ticks so far

private:
    SplashControls c_;
    Window &form1_;
    Services &s_;
};

} // namespace vinkerpo
