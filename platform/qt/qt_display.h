// SPDX-License-Identifier: GPL-3.0-or-later
// Which window system the program opens its windows on, chosen before Qt starts. A platform the
// user chose (QT_QPA_PLATFORM, -platform) is kept. Otherwise an X server that answers wins over a
// Wayland compositor: GNOME and KDE sessions offer both (Xwayland), and only on X11 can a window
// choose where it opens and stay out of the task bar. With neither there is nothing to open a
// window on, which the program says in a line of its own instead of Qt's abort; and so it does
// when the user chose X11 or Wayland and that display is not there.
#pragma once

#include <string>

namespace vinkerpo::qt::display {

// What the environment and the command line say about the displays.
struct Session {
    // The platforms the user chose, as Qt reads them: the last -platform NAME on the command
    // line, else QT_QPA_PLATFORM; empty when the program chooses.
    std::string chosen;
    std::string display; // DISPLAY, or the X server that -display names
    std::string wayland_display; // WAYLAND_DISPLAY
    bool wayland_socket = false; // WAYLAND_SOCKET: a connection handed over by the parent
    std::string runtime_dir; // XDG_RUNTIME_DIR
};

enum class Platform { chosen, x11, wayland, none };

Session session_of(int argc, char *argv[]);

// The socket a Wayland client of this session connects to (WAYLAND_DISPLAY, "wayland-0" when it
// is unset, in XDG_RUNTIME_DIR unless it is an absolute path); empty when none can be named.
std::string wayland_socket_path(const Session &session);

// Whether a compositor accepts connections there, or an X server on DISPLAY.
bool wayland_reachable(const Session &session);
bool x11_reachable(const Session &session);

// Whether one of the platforms the user chose can be opened, as far as the program can tell. Qt
// tries the names of a list ("wayland;xcb") in turn, each name perhaps with arguments after a
// colon. X11 (xcb) and Wayland (wayland, wayland-egl, ...) are looked for as the program's own
// choice looks for them; any other platform is Qt's to open or to report.
bool chosen_reachable(const Session &session);

// chosen when the user chose a platform that may be there, none when nothing can be opened.
Platform choose(const Session &session);

// The Qt platform name for a choice of x11 or wayland.
const char *qt_platform_name(Platform platform);

} // namespace vinkerpo::qt::display
