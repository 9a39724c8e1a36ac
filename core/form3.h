// SPDX-License-Identifier: GPL-3.0-or-later
// Form3, the difficulty window.
#pragma once

#include "platform/toolkit.h"

namespace vinkerpo {

// The difficulty window: the level 1..20 lives in its scroll bar and label.
class Form3 {
public:
    Form3(SettingControls c, Timer &form1_timer1);
    void HScroll1_Change();
    void Command1_Click();

private:
    SettingControls c_;
    Timer &movement_;
};

} // namespace vinkerpo
