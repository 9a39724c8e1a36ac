// SPDX-License-Identifier: GPL-3.0-or-later
// Form2, the help window.
#pragma once

#include "platform/toolkit.h"

namespace vinkerpo {

// The help window: its OK destroys it; the next "Ohje" creates it anew.
class Form2 {
public:
    explicit Form2(Form2Controls c);
    void Command1_Click();

private:
    Form2Controls c_;
};

} // namespace vinkerpo
