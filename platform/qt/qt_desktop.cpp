// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_desktop.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#ifdef VINKERPO_HAVE_XCB
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>
#endif

namespace vinkerpo::qt::desktop {

#ifdef VINKERPO_HAVE_XCB
namespace {

xcb_connection_t *connection()
{
    const auto *app = qGuiApp;
    if (!app)
        return nullptr;
    const auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    std::free(reply);
    return a;
}

// The X window of a top-level widget, made if it does not exist yet.
xcb_window_t native(QWidget *window)
{
    return window ? static_cast<xcb_window_t>(window->window()->winId()) : 0;
}

std::vector<xcb_atom_t> atoms_of(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property)
{
    const auto cookie = xcb_get_property(c, 0, w, property, XCB_ATOM_ATOM, 0, 64);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    std::vector<xcb_atom_t> list;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        list.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return list;
}

// Whether the window manager has taken the window on (WM_STATE Normal or Iconic): its
// _NET_WM_STATE is then the manager's to change, on request.
bool managed(xcb_connection_t *c, xcb_window_t w)
{
    const xcb_atom_t wm_state = atom(c, "WM_STATE");
    const auto cookie = xcb_get_property(c, 0, w, wm_state, wm_state, 0, 2);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    bool result = false;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        result = *static_cast<const std::uint32_t *>(xcb_get_property_value(reply)) != 0;
    std::free(reply);
    return result;
}

// Asks the window manager, as EWMH says for a mapped window, to add the task bar state.
void request_skip_taskbar(xcb_connection_t *c, xcb_window_t w)
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = atom(c, "_NET_WM_STATE");
    event.data.data32[0] = 1; // add
    event.data.data32[1] = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    event.data.data32[3] = 1; // from an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

} // namespace

bool on_x11()
{
    return connection() != nullptr;
}

void skip_taskbar(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    const xcb_window_t w = native(window);
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (managed(c, w)) {
        // A mapped window's state belongs to the window manager: ask it.
        request_skip_taskbar(c, w);
        return;
    }
    std::vector<xcb_atom_t> list = atoms_of(c, w, state);
    if (std::find(list.begin(), list.end(), skip) == list.end()) {
        list.push_back(skip);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32,
            static_cast<std::uint32_t>(list.size()), list.data());
    }
    xcb_flush(c);
}

namespace {

// Asks once more for the task bar state when the window is first exposed after a show, that is
// once the window manager has taken it on.
class TaskbarRequest final : public QObject {
public:
    explicit TaskbarRequest(QWidget *window)
        : QObject(window->windowHandle())
        , widget_(window)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *handle = qobject_cast<QWindow *>(watched);
        if (event->type() != QEvent::Expose || !handle || !handle->isExposed())
            return false;
        // The window is mapped: the request goes to the window manager, whatever the property
        // says at this moment (the manager may be about to rewrite it).
        if (xcb_connection_t *c = connection(); c && widget_)
            request_skip_taskbar(c, native(widget_));
        deleteLater();
        handle->removeEventFilter(this);
        return false;
    }

private:
    QPointer<QWidget> widget_;
};

} // namespace

void keep_out_of_taskbar(QWidget *window)
{
    if (!connection() || !window)
        return;
    skip_taskbar(window);
    if (window->windowHandle())
        new TaskbarRequest(window);
}

bool skips_taskbar(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return false;
    const std::vector<xcb_atom_t> list = atoms_of(c, native(window), atom(c, "_NET_WM_STATE"));
    return std::find(list.begin(), list.end(), atom(c, "_NET_WM_STATE_SKIP_TASKBAR")) != list.end();
}

void no_decorations(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    // flags (functions, decorations), functions (move), decorations (none), input mode, status
    constexpr std::array<std::uint32_t, 5> hints { 1 | 2, 4, 0, 0, 0 };
    const xcb_window_t w = native(window);
    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motif, motif, 32, 5, hints.data());
    // A normal window. Qt adds KDE's "override" type to a frameless window, for which KWin offers
    // to resize, maximise and minimise it, and Mutter drops the task bar state a dialog window
    // asks for.
    const xcb_atom_t normal = atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &normal);
    xcb_flush(c);
}

void clear_window_name(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    const xcb_window_t w = native(window);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_NAME"),
        atom(c, "UTF8_STRING"), 8, 0, nullptr);
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
}

DestroyWatch::DestroyWatch(QWidget *window, std::function<void()> gone)
    : window_(window)
    , gone_(std::move(gone))
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

DestroyWatch::~DestroyWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DestroyWatch::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "xcb_generic_event_t" || !window_ || !gone_)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY)
        return false;
    const auto *destroyed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
    // The window as it is now: a window that Qt itself destroyed and made anew has another id.
    const WId now = window_->internalWinId();
    if (now != 0 && destroyed->window == static_cast<xcb_window_t>(now))
        gone_();
    return false;
}

#else

bool on_x11()
{
    return false;
}
void skip_taskbar(QWidget *) { }
void keep_out_of_taskbar(QWidget *) { }
bool skips_taskbar(QWidget *)
{
    return false;
}
void no_decorations(QWidget *) { }
void clear_window_name(QWidget *) { }

DestroyWatch::DestroyWatch(QWidget *window, std::function<void()> gone)
    : window_(window)
    , gone_(std::move(gone))
{ }
DestroyWatch::~DestroyWatch() = default;
bool DestroyWatch::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

#endif

} // namespace vinkerpo::qt::desktop
