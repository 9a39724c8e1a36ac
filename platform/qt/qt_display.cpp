// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_display.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifdef VINKERPO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace vinkerpo::qt::display {

namespace {

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

Session session_of(int argc, char *argv[])
{
    Session session;
    session.chosen = !variable("QT_QPA_PLATFORM").empty();
    for (int i = 1; i < argc && !session.chosen; ++i) {
        const std::string_view arg = argv[i];
        // Qt takes its options with one dash or two.
        session.chosen = arg == "-platform" || arg == "--platform";
    }
    session.display = variable("DISPLAY");
    session.wayland_display = variable("WAYLAND_DISPLAY");
    session.wayland_socket = !variable("WAYLAND_SOCKET").empty();
    session.runtime_dir = variable("XDG_RUNTIME_DIR");
    return session;
}

std::string wayland_socket_path(const Session &session)
{
    std::string name
        = session.wayland_display.empty() ? std::string("wayland-0") : session.wayland_display;
    if (name.front() == '/')
        return name;
    if (session.runtime_dir.empty())
        return {};
    return session.runtime_dir + "/" + name;
}

bool wayland_reachable(const Session &session)
{
    if (session.wayland_socket)
        return true;
    const std::string path = wayland_socket_path(session);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected
        = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

bool x11_reachable(const Session &session)
{
    if (session.display.empty())
        return false;
#ifdef VINKERPO_HAVE_XCB
    xcb_connection_t *c = xcb_connect(session.display.c_str(), nullptr);
    const bool connected = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return connected;
#else
    return true; // Qt finds out
#endif
}

Platform choose(const Session &session)
{
    if (session.chosen)
        return Platform::chosen;
    if (x11_reachable(session))
        return Platform::x11;
    if (wayland_reachable(session))
        return Platform::wayland;
    return Platform::none;
}

const char *qt_platform_name(Platform platform)
{
    switch (platform) {
    case Platform::x11:
        return "xcb";
    case Platform::wayland:
        return "wayland";
    default:
        return "";
    }
}

} // namespace vinkerpo::qt::display
