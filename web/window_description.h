// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' description (core/window_design.h) as the page reads it: one JSON text with every
// window, its controls and the main window's menu tree, the board's geometry, and the numbers the
// page hands the game (key codes, message box flags and answers), each under its name.
#pragma once

#include <string>

namespace vinkerpo::web {

std::string window_description();

} // namespace vinkerpo::web
