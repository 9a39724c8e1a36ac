// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of one run.
#pragma once

#include "core/form1.h"
#include "core/form2.h"
#include "core/form3.h"
#include "core/form4.h"
#include "core/frm_splash.h"

namespace vinkerpo {

// All windows of one run, and the one place where every event of their controls is given its
// handler: timer ticks, scroll bar changes, menu and button clicks, and the main window's keys,
// activation and closing. The bindings only deliver the events.
class Forms {
public:
    explicit Forms(const Toolkit &tk);
    Forms(const Forms &) = delete; // the wired handlers point into this object
    Forms &operator=(const Forms &) = delete;
    Form1 form1;
    Form2 form2;
    Form3 form3;
    Form4 form4;
    frmSplash splash;
};

} // namespace vinkerpo
