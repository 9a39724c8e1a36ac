// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_toolkit.hpp"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__linux__) && !defined(VINKERPO_NO_TIMERFD)
#define VINKERPO_TIMERFD 1
#include <cerrno>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace vinkerpo::qt {

namespace {

// Every QtTimer alive, for hold_all; all on the GUI thread.
std::vector<QtTimer *> &all_timers()
{
    static std::vector<QtTimer *> timers;
    return timers;
}

int hold_depth = 0;

// The VINKERPO_COUNTERS report, started with the first timer.
void start_counter_report()
{
    static bool started = false;
    if (started || !QCoreApplication::instance() || qgetenv("VINKERPO_COUNTERS") != "1")
        return;
    started = true;
    auto *report = new QTimer(QCoreApplication::instance());
    QObject::connect(report, &QTimer::timeout, [] {
        const double clock
            = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
        std::string ticks;
        for (const QtTimer *t : all_timers())
            ticks += (ticks.empty() ? "" : ",") + std::to_string(t->ticks());
        std::fprintf(stderr,
            "vinkerpo-counters: clock=%.6f ticks=%s board_paints=%lld label_paints=%lld\n", clock,
            ticks.c_str(), PaintCounts::board, PaintCounts::labels);
        std::fflush(stderr);
    });
    report->start(1000);
}

} // namespace

QtTimer::QtTimer(QObject *parent)
    : QtTimer(0, false, parent)
{ }

QtTimer::QtTimer(int interval_ms, bool enabled, QObject *parent)
    : QObject(parent)
    , interval_(interval_ms)
    , enabled_(enabled)
    , alive_(std::make_shared<bool>(true))
{
#ifdef VINKERPO_TIMERFD
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        // Not a child: a tick handler may destroy this timer, and the notifier must then outlive
        // the signal it is emitting.
        notifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            // A timer disarmed since the fd became readable reads nothing: that tick is gone.
            if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations)
                return;
            deliver();
        });
    }
#endif
    if (fd_ < 0) {
        fallback_ = new QTimer(this);
        fallback_->setTimerType(Qt::PreciseTimer);
        connect(fallback_, &QTimer::timeout, this, [this] { deliver(); });
    }
    all_timers().push_back(this);
    start_counter_report();
    rearm();
}

QtTimer::~QtTimer()
{
    *alive_ = false;
    auto &timers = all_timers();
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
#ifdef VINKERPO_TIMERFD
    if (notifier_) {
        notifier_->setEnabled(false);
        if (in_tick_)
            notifier_->deleteLater();
        else
            delete notifier_;
        ::close(fd_);
    }
#endif
}

int QtTimer::interval() const
{
    return interval_;
}

void QtTimer::set_interval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    rearm();
}

bool QtTimer::enabled() const
{
    return enabled_;
}

void QtTimer::set_enabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    rearm();
}

void QtTimer::on_tick(std::function<void()> handler)
{
    handler_ = std::move(handler);
}

void QtTimer::hold_all(bool hold)
{
    const bool was_held = held();
    hold_depth = hold ? hold_depth + 1 : std::max(0, hold_depth - 1);
    if (held() == was_held)
        return;
    for (QtTimer *t : all_timers())
        t->rearm();
}

bool QtTimer::held()
{
    return hold_depth > 0;
}

// Starts the period afresh from now, or stops the timer, as the flags say.
void QtTimer::rearm()
{
    const bool run = enabled_ && interval_ > 0 && !held();
#ifdef VINKERPO_TIMERFD
    if (fd_ >= 0) {
        itimerspec setting {};
        if (run) {
            const long long ns = static_cast<long long>(interval_) * 1'000'000;
            timespec now {};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            const long long first = now.tv_nsec + ns;
            setting.it_value.tv_sec = now.tv_sec + static_cast<time_t>(first / 1'000'000'000);
            setting.it_value.tv_nsec = static_cast<long>(first % 1'000'000'000);
            setting.it_interval.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            setting.it_interval.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        }
        // Setting the timer also clears expirations not read yet, so a stopped timer cannot
        // deliver a tick that was already due.
        ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &setting, nullptr);
        // A stopped timer leaves the event loop's poll: at 1 ms ticks every descriptor polled
        // is paid for a thousand times a second.
        notifier_->setEnabled(run);
        return;
    }
#endif
    if (run)
        fallback_->start(interval_);
    else
        fallback_->stop();
}

void QtTimer::deliver()
{
    // The flags decide even when the event loop already had this tick in hand, and a handler
    // that opens an event loop of its own does not get a second tick inside the first.
    if (!enabled_ || held() || interval_ <= 0 || in_tick_ || !handler_)
        return;
    const std::shared_ptr<bool> alive = alive_;
    in_tick_ = true;
    ++ticks_;
    // A copy: the handler may replace itself or destroy this timer.
    const std::function<void()> handler = handler_;
    handler();
    if (*alive)
        in_tick_ = false;
}

} // namespace vinkerpo::qt
