// SPDX-License-Identifier: GPL-3.0-or-later
// Form4, the turbo window.
#pragma once

#include "platform/toolkit.h"

namespace vinkerpo {

// The turbo window: the turbo interval 1..5 ms.
class Form4 {
public:
    explicit Form4(SettingControls c);
    void HScroll1_Change();
    void Command1_Click();

private:
    SettingControls c_;
};

} // namespace vinkerpo
