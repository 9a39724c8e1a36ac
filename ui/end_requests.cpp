// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/end_requests.hpp"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <span>
#include <thread>
#include <unistd.h>

namespace vinkerpo::ui {

namespace {

// In the pipe beside the signals' numbers: the display connection is gone.
constexpr unsigned char display_lost_byte = 0;

// The pipe's ends and the handlers that were in place before, for the one EndRequests alive.
int pipe_read = -1;
int pipe_write = -1;
std::array<struct sigaction, end_signals.size()> previous {};
std::array<bool, end_signals.size()> installed {};
EndRequests *current = nullptr;
QtMessageHandler previous_handler = nullptr;

// The last words of Qt's Wayland connection before its _exit(1).
bool wayland_is_gone(QtMsgType type, const QString &text)
{
    return (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        && (text.startsWith(QLatin1String("The Wayland connection broke"))
            || text.startsWith(QLatin1String("The Wayland connection experienced a fatal error")));
}

// Async-signal-safe: one write() of the signal's number, errno kept as it was. A full pipe loses
// the byte, which is harmless: one byte already waits to be read.
extern "C" void on_signal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipe_write, &byte, 1);
    errno = saved;
}

} // namespace

EndRequests::EndRequests(std::function<void()> end, std::function<void()> display_lost)
    : end_(std::move(end))
    , display_lost_(std::move(display_lost))
{
    // The signals and the exit go to one set of requests at a time: the first one made.
    if (current)
        return;
    current = this;
    static const bool registered = std::atexit(&EndRequests::run_display_lost) == 0;
    (void)registered;
    previous_handler = qInstallMessageHandler(&EndRequests::on_message);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        pipe_read = fds[0];
        pipe_write = fds[1];
        notifier_ = new QSocketNotifier(pipe_read, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
        for (std::size_t i = 0; i < end_signals.size(); ++i) {
            struct sigaction now { };
            if (::sigaction(end_signals[i], nullptr, &now) == 0 && now.sa_handler == SIG_IGN)
                continue;
            struct sigaction action { };
            action.sa_handler = on_signal;
            sigemptyset(&action.sa_mask);
            // The write of the record goes on where a signal interrupted one of its calls.
            action.sa_flags = SA_RESTART;
            installed[i] = ::sigaction(end_signals[i], &action, &previous[i]) == 0;
        }
    }

    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { request(); });
}

EndRequests::~EndRequests()
{
    if (current != this)
        return;
    for (std::size_t i = 0; i < end_signals.size(); ++i)
        if (installed[i]) {
            ::sigaction(end_signals[i], &previous[i], nullptr);
            installed[i] = false;
        }
    qInstallMessageHandler(previous_handler);
    previous_handler = nullptr;
    delete notifier_;
    if (pipe_read >= 0) {
        ::close(pipe_read);
        ::close(pipe_write);
        pipe_read = pipe_write = -1;
    }
    current = nullptr;
}

void EndRequests::drain()
{
    unsigned char bytes[64];
    ssize_t n;
    bool any = false;
    bool display_lost = false;
    while ((n = ::read(pipe_read, bytes, sizeof bytes)) > 0) {
        for (const unsigned char byte : std::span(bytes, static_cast<std::size_t>(n))) {
            if (byte == display_lost_byte)
                display_lost = true;
            else
                seen_.push_back(byte);
        }
        any = true;
    }
    if (display_lost)
        run_display_lost();
    else if (any)
        request();
}

void EndRequests::request()
{
    if (ends_ > 0 || !end_)
        return;
    ++ends_;
    end_();
}

void EndRequests::run_display_lost()
{
    EndRequests *requests = current;
    if (!requests || requests->ends_ > 0 || !requests->display_lost_)
        return;
    ++requests->ends_;
    requests->display_lost_();
}

void EndRequests::on_message(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (previous_handler)
        previous_handler(type, context, text);
    const QCoreApplication *app = QCoreApplication::instance();
    if (!wayland_is_gone(type, text) || !app
        || !qEnvironmentVariableIsEmpty("QT_WAYLAND_RECONNECT"))
        return;
    if (QThread::currentThread() == app->thread()) {
        run_display_lost();
        return;
    }
    // One of the connection's own threads says it, and goes on to end the program at once. The
    // user-interface thread is woken to write the record and end the program first; this thread
    // waits for that, a few seconds at most, in case that thread is stuck.
    const unsigned char byte = display_lost_byte;
    if (pipe_write >= 0 && ::write(pipe_write, &byte, 1) == 1)
        std::this_thread::sleep_for(std::chrono::seconds(5));
}

} // namespace vinkerpo::ui
