// SPDX-License-Identifier: GPL-3.0-or-later
// Form4, the turbo window.
#include "core/form4.h"

namespace vinkerpo {

Form4::Form4(SettingControls c)
    : c_(c)
{ }

void Form4::HScroll1_Change()
{
    c_.Label1.set_caption(std::to_string(c_.HScroll1.value()));
}

// The turbo interval takes effect only at the next turbo key press.
void Form4::Command1_Click()
{
    c_.form.hide();
}

} // namespace vinkerpo
