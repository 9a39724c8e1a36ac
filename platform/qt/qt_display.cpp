// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_display.h"

#include <algorithm>
#include <cctype>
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

// An unset variable and one set to nothing both come back as an empty string, so callers test only
// for emptiness.
std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

// The environment is read first and the command line then overwrites it, so an option beats its
// variable.
Session session_of(int argc, char *argv[])
{
    Session session;
    session.chosen = variable("QT_QPA_PLATFORM");
    session.display = variable("DISPLAY");
    // Qt takes its options with one dash or two, each value as the next argument; the last
    // -platform wins. The X11 platform connects to the server that -display names.
    for (int i = 1; i + 1 < argc; ++i) {
        // The loop stops one short of argc, so a value always follows; an option standing last is
        // ignored. Taking the value with ++i keeps it from being read as an option itself.
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            session.chosen = argv[++i];
        else if (arg == "-display" || arg == "--display")
            session.display = argv[++i];
    }
    session.wayland_display = variable("WAYLAND_DISPLAY");
    session.wayland_socket = !variable("WAYLAND_SOCKET").empty();
    session.runtime_dir = variable("XDG_RUNTIME_DIR");
    return session;
}

std::string wayland_socket_path(const Session &session)
{
    std::string name
        = session.wayland_display.empty() ? std::string("wayland-0") : session.wayland_display;
    // The default above has already replaced an empty name, so front() has a character to read.
    if (name.front() == '/')
        return name;
    if (session.runtime_dir.empty())
        return {};
    return session.runtime_dir + "/" + name;
}

bool wayland_reachable(const Session &session)
{
    // A connection handed over by the parent counts as reachable without being tried.
    if (session.wayland_socket)
        return true;
    const std::string path = wayland_socket_path(session);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the copy below includes; a longer
    // one cannot be addressed and counts as unreachable.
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
    // xcb_connect returns a connection object even when it fails, so the error is asked for
    // separately and the object is released either way.
    xcb_connection_t *c = xcb_connect(session.display.c_str(), nullptr);
    const bool connected = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return connected;
#else
    return true; // Qt finds out
#endif
}

// Walks the list until one entry may open; one reachable name is enough, whatever its place.
bool chosen_reachable(const Session &session)
{
    bool window_system = false;
    std::string_view rest = session.chosen;
    while (!rest.empty()) {
        std::string_view entry = rest.substr(0, rest.find(';'));
        // Drops the entry and its semicolon: "wayland;xcb" loses 8 characters and leaves "xcb".
        // The last entry has no semicolon, so min caps the 4 asked for at the 3 left.
        rest.remove_prefix(std::min(entry.size() + 1, rest.size()));
        // Qt skips empty names and empty arguments: "::xcb:x" is xcb.
        entry.remove_prefix(std::min(entry.find_first_not_of(':'), entry.size()));
        std::string name(entry.substr(0, entry.find(':')));
        if (name.empty())
            continue;
        for (char &c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool x11 = name == "xcb";
        if (!x11 && name != "wayland" && !name.starts_with("wayland-"))
            return true;
        if (x11 ? x11_reachable(session) : wayland_reachable(session))
            return true;
        window_system = true;
    }
    // Reached with true only when no entry held a name, as in ";": nothing was ruled out, so Qt
    // decides.
    return !window_system;
}

// A platform the user chose is never swapped for another: if it cannot be reached the result is
// none, even when the other display answers.
Platform choose(const Session &session)
{
    if (!session.chosen.empty())
        return chosen_reachable(session) ? Platform::chosen : Platform::none;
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
    // chosen and none have no name to give here.
    default:
        return "";
    }
}

} // namespace vinkerpo::qt::display
