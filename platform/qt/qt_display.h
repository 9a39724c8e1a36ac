// SPDX-License-Identifier: GPL-3.0-or-later
// Which window system the program opens its windows on, chosen before Qt starts. A platform the
// user chose (QT_QPA_PLATFORM, -platform) is kept. Otherwise an X server that answers wins over a
// Wayland compositor: GNOME and KDE sessions offer both (Xwayland), and only on X11 can a window
// choose where it opens and stay out of the task bar. With neither there is nothing to open a
// window on, which the program says in a line of its own instead of Qt's abort.
#pragma once

#include <string>

namespace vinkerpo::qt::display {

// What the environment and the command line say about the displays.
struct Session {
    bool chosen = false; // QT_QPA_PLATFORM set, or -platform on the command line
    std::string display; // DISPLAY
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

Platform choose(const Session &session);

// The Qt platform name for a choice of x11 or wayland.
const char *qt_platform_name(Platform platform);

} // namespace vinkerpo::qt::display
