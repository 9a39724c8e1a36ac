// SPDX-License-Identifier: GPL-3.0-or-later
// What the game asks of the desktop around its windows on X11: task bar entries, windows without
// decorations, an empty window name, and word when another client destroys a window. Elsewhere
// (the offscreen platform of the tests, Wayland) each of these does nothing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vinkerpo::qt::desktop {

// Whether the program talks to an X server that these calls can reach.
bool on_x11();

// Keeps a window out of the task bar (_NET_WM_STATE_SKIP_TASKBAR). To be called while the window
// is not mapped, before every show: the window manager drops the state when a window is
// withdrawn, and Qt keeps what it finds there when it maps the window.
void skip_taskbar(QWidget *window);

// skip_taskbar now, and once more as soon as the window is on screen after this show, the way EWMH
// says for a mapped window, for a window manager that settles a window's state as it takes the
// window on. To be called before every show.
void keep_out_of_taskbar(QWidget *window);

// Whether the window asks to be kept out of the task bar, as its property says now.
bool skips_taskbar(QWidget *window);

// No decoration at all from the window manager, and of its functions only moving (Motif hints).
// Qt asks for no decoration on a frameless window but leaves the functions open, so a window
// manager would offer to close, minimise or resize it. To be called once the native window
// exists and whenever its window flags change.
void no_decorations(QWidget *window);

// An empty window name. Qt puts the program's name in place of an empty title.
void clear_window_name(QWidget *window);

// Runs `gone` when the native window of `window` is destroyed by anyone but this program (another
// client, xdotool windowclose, a window manager's kill of the window).
class DestroyWatch final : public QAbstractNativeEventFilter {
public:
    DestroyWatch(QWidget *window, std::function<void()> gone);
    ~DestroyWatch() override;
    DestroyWatch(const DestroyWatch &) = delete;
    DestroyWatch &operator=(const DestroyWatch &) = delete;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> gone_;
};

} // namespace vinkerpo::qt::desktop
