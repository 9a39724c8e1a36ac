// SPDX-License-Identifier: GPL-3.0-or-later
// Form3, the difficulty window.
#include "core/form3.h"

#include "core/form1.h"

#include <cstdlib>

namespace vinkerpo {

Form3::Form3(SettingControls c, Timer &form1_timer1)
    : c_(c)
    , movement_(form1_timer1)
{ }

void Form3::HScroll1_Change()
{
    c_.Label1.set_caption(std::to_string(c_.HScroll1.value()));
}

void Form3::Command1_Click()
{
    // The level is taken from the label, which every change of the scroll bar rewrites.
    const double level = std::strtod(c_.Label1.caption().c_str(), nullptr);
    movement_.set_interval(interval_for_level(level));
    c_.form.hide();
}

} // namespace vinkerpo
