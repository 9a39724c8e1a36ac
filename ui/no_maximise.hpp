// SPDX-License-Identifier: GPL-3.0-or-later
// None of the game's windows can be maximised. On X11 none offers it. On Wayland, Qt's own
// window decoration (under weston and GNOME's Mutter, which leave the title bar to the program)
// draws a maximise button on every window and cannot be told to leave it out; there the window
// is taken back to its normal state as soon as it has been made maximised, by that button or by
// anything else.
#pragma once

class QWidget;

namespace vinkerpo::ui {

// To be called once for each top-level window, before it is first shown.
void refuse_maximise(QWidget *window);

} // namespace vinkerpo::ui
