// SPDX-License-Identifier: GPL-3.0-or-later
// Form2, the help window.
#include "core/form2.h"

namespace vinkerpo {

Form2::Form2(Form2Controls c)
    : c_(c)
{ }

void Form2::Command1_Click()
{
    c_.form.unload();
}

} // namespace vinkerpo
