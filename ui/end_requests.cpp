// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/end_requests.hpp"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace vinkerpo::ui {

namespace {

constexpr std::array<int, 3> watched = { SIGTERM, SIGHUP, SIGINT };

// The pipe's ends and the handlers that were in place before, for the one EndRequests alive.
int pipe_read = -1;
int pipe_write = -1;
std::array<struct sigaction, watched.size()> previous {};
std::array<bool, watched.size()> installed {};
EndRequests *current = nullptr;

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

EndRequests::EndRequests(std::function<void()> end, std::function<void()> at_exit)
    : end_(std::move(end))
    , at_exit_(std::move(at_exit))
{
    // The signals and the exit go to one set of requests at a time: the first one made.
    if (current)
        return;
    current = this;
    static const bool registered = std::atexit(&EndRequests::run_at_exit) == 0;
    (void)registered;

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        pipe_read = fds[0];
        pipe_write = fds[1];
        notifier_ = new QSocketNotifier(pipe_read, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
        for (std::size_t i = 0; i < watched.size(); ++i) {
            struct sigaction now { };
            if (::sigaction(watched[i], nullptr, &now) == 0 && now.sa_handler == SIG_IGN)
                continue;
            struct sigaction action { };
            action.sa_handler = on_signal;
            sigemptyset(&action.sa_mask);
            // The write of the record goes on where a signal interrupted one of its calls.
            action.sa_flags = SA_RESTART;
            installed[i] = ::sigaction(watched[i], &action, &previous[i]) == 0;
        }
    }

    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { request(); });
}

EndRequests::~EndRequests()
{
    if (current != this)
        return;
    for (std::size_t i = 0; i < watched.size(); ++i)
        if (installed[i]) {
            ::sigaction(watched[i], &previous[i], nullptr);
            installed[i] = false;
        }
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
    while ((n = ::read(pipe_read, bytes, sizeof bytes)) > 0) {
        seen_.insert(seen_.end(), bytes, bytes + n);
        any = true;
    }
    if (any)
        request();
}

void EndRequests::request()
{
    if (ends_ > 0 || !end_)
        return;
    ++ends_;
    end_();
}

void EndRequests::run_at_exit()
{
    EndRequests *requests = current;
    if (!requests || requests->ends_ > 0 || !requests->at_exit_)
        return;
    ++requests->ends_;
    requests->at_exit_();
}

} // namespace vinkerpo::ui
