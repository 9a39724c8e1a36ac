// SPDX-License-Identifier: GPL-3.0-or-later
// Ends that come from outside the game's windows. The game writes its record when the main window
// is closed; these paths reach the same handler:
//
// - The signals of `end_signals`: SIGTERM (logout, shutdown, kill), SIGHUP (the terminal closed)
//   and SIGINT (Ctrl+C). The signal handler only writes a byte into a pipe; the event loop reads it
//   and runs `end` on the user-interface thread, also while a message box waits in its own loop. A
//   signal that was ignored when the program started (nohup, a background job) stays ignored.
// - Qt's event loop quitting, as when the session manager tells the program to die.
// - The display going away. Qt's X11 connection ends the program through exit(), and
//   `display_lost` runs from the exit handlers, before the program is gone. Qt's Wayland
//   connection ends it through _exit(1), which runs no exit handler, right after its warning
//   "The Wayland connection broke..." (or "...experienced a fatal error") on the user-interface
//   thread: `display_lost` runs from the message handler when that warning comes, after it has
//   been passed on. Where Qt is told to reconnect instead (QT_WAYLAND_RECONNECT), it is let be.
//
// `end` runs at most once; it is expected not to return (it ends the program), and signals that
// come while it runs only leave a byte in the pipe. The program has one set of requests: while
// one exists, another one made beside it hears nothing but its own request().
#pragma once

#include <QObject>

#include <array>
#include <csignal>
#include <functional>
#include <vector>

class QSocketNotifier;

namespace vinkerpo::ui {

// The signals that end the program as closing its window does: the one list of them. The manual
// page, the README and the end-to-end test that sends each (tests/e2e/end_by_signal.sh) name
// every one, and end_requests_test fails where one does not.
inline constexpr std::array end_signals = { SIGTERM, SIGHUP, SIGINT };

class EndRequests final : public QObject {
public:
    EndRequests(std::function<void()> end, std::function<void()> display_lost);
    ~EndRequests() override;
    EndRequests(const EndRequests &) = delete;
    EndRequests &operator=(const EndRequests &) = delete;

    // Runs `end` unless it has run already.
    void request();
    // How many times `end` has run: 0 or 1.
    int ends() const { return ends_; }
    // The signals the pipe has brought so far, newest last (for tests).
    const std::vector<int> &signals_seen() const { return seen_; }

private:
    void drain();
    static void run_display_lost();
    static void on_message(QtMsgType type, const QMessageLogContext &context, const QString &text);

    std::function<void()> end_, display_lost_;
    QSocketNotifier *notifier_ = nullptr;
    int ends_ = 0;
    std::vector<int> seen_;
};

} // namespace vinkerpo::ui
