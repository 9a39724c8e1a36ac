// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_timer.hpp"

#include "platform/qt/qt_paint_counts.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#if defined(__linux__) && !defined(VINKERPO_NO_TIMERFD)
#define VINKERPO_TIMERFD 1
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace vinkerpo::qt {

namespace {

constexpr std::int64_t ns_per_s = 1'000'000'000;
constexpr std::int64_t never = TickScheduler::never;
constexpr double fallback_rate = 60;

std::int64_t monotonic_ns()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * ns_per_s + now.tv_nsec;
}

TickScheduler &timers();

// Runs the due ticks before an input event from the window system reaches its widget, so that
// a key or a click is handled after the ticks that fell due before it. When one of those ticks
// opened a message box (a game over), the input came while the box was on its way and goes
// nowhere, as input to a window behind a box does.
class InputWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->spontaneous()) {
            switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                if (timers().run_before_input())
                    return true;
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The scheduler's side in Qt: its clock, and its wake-ups through the timerfd (or the
// fallback) in the event loop; everything on the GUI thread.
class QtBinding final : public TickScheduler::Binding {
public:
    std::function<std::int64_t()> clock; // empty: CLOCK_MONOTONIC
    long long wakes = 0; // wake-ups of the fd or the fallback so far, for the counters
    int fd = -1;

    std::int64_t clock_ns() override { return clock ? clock() : monotonic_ns(); }
    std::int64_t frame_ns() override { return QtTimer::frame_ns(); }
    // With a clock of the test's own the program is never woken: the test runs the ticks.
    void plan(const TickScheduler::Wake &wake) override { arm(clock ? never : wake.first()); }
    // The notifier (or the fallback) and the input watch, made for the application there is.
    void attach();

private:
    void arm(std::int64_t at);
    void woken();

    std::int64_t armed_at_ = never; // the wake-up asked of the fd or the fallback
    QPointer<QSocketNotifier> notifier_;
    QPointer<QTimer> fallback_;
    QPointer<InputWatch> watch_;
    QCoreApplication *app_ = nullptr; // the application the objects above were made for
};

struct Scheduler {
    QtBinding binding;
    TickScheduler timers { binding };
};

Scheduler &scheduler()
{
    static Scheduler s;
    return s;
}

TickScheduler &timers()
{
    return scheduler().timers;
}

// The scheduler, attached to the application first, so that a timer's first wake-up is armed.
TickScheduler &attached_timers()
{
    scheduler().binding.attach();
    return timers();
}

void QtBinding::attach()
{
    QCoreApplication *instance = QCoreApplication::instance();
    if (!instance || (instance == app_ && (notifier_ || fallback_)))
        return;
    app_ = instance;
    armed_at_ = never;
#ifdef VINKERPO_TIMERFD
    if (fd < 0)
        fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0) {
        notifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, app_);
        notifier_->setEnabled(false);
        QObject::connect(notifier_, &QSocketNotifier::activated, app_, [this] {
            std::uint64_t expirations = 0;
            // A wake-up moved since the fd became readable reads nothing: the new plan stands.
            if (::read(fd, &expirations, sizeof expirations) != sizeof expirations)
                return;
            woken();
        });
    }
#endif
    if (fd < 0) {
        fallback_ = new QTimer(app_);
        fallback_->setSingleShot(true);
        fallback_->setTimerType(Qt::PreciseTimer);
        QObject::connect(fallback_, &QTimer::timeout, app_, [this] { woken(); });
    }
    watch_ = new InputWatch(app_);
    app_->installEventFilter(watch_);
}

void QtBinding::woken()
{
    armed_at_ = never;
    ++wakes;
    timers().wake();
}

void QtBinding::arm(std::int64_t at)
{
    if (at == armed_at_)
        return;
#ifdef VINKERPO_TIMERFD
    if (fd >= 0) {
        if (!notifier_)
            return;
        armed_at_ = at;
        itimerspec setting {};
        if (at != never) {
            // 0 would disarm; a moment already gone fires at once.
            const std::int64_t when = std::max<std::int64_t>(at, 1);
            setting.it_value.tv_sec = static_cast<time_t>(when / ns_per_s);
            setting.it_value.tv_nsec = static_cast<long>(when % ns_per_s);
        }
        ::timerfd_settime(fd, TFD_TIMER_ABSTIME, &setting, nullptr);
        // With nothing to wait for, the fd leaves the event loop's poll.
        notifier_->setEnabled(at != never);
        return;
    }
#endif
    if (!fallback_)
        return;
    armed_at_ = at;
    if (at == never) {
        fallback_->stop();
        return;
    }
    const double ms = static_cast<double>(std::max<std::int64_t>(0, at - clock_ns())) / 1e6;
    fallback_->start(static_cast<int>(std::ceil(ms)));
}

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
        for (const ScheduledTimer *t : timers().timers())
            ticks += (ticks.empty() ? "" : ",") + std::to_string(t->ticks());
        std::fprintf(stderr,
            "vinkerpo-counters: clock=%.6f ticks=%s board_paints=%lld label_paints=%lld "
            "timer_wakes=%lld frame_ms=%.3f\n",
            clock, ticks.c_str(), PaintCounts::board, PaintCounts::labels,
            scheduler().binding.wakes, static_cast<double>(QtTimer::frame_ns()) / 1e6);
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
    , timer_(attached_timers(), interval_ms, enabled)
{
    start_counter_report();
}

QtTimer::~QtTimer() = default;

int QtTimer::interval() const
{
    return timer_.interval();
}

void QtTimer::set_interval(int ms)
{
    timer_.set_interval(ms);
}

bool QtTimer::enabled() const
{
    return timer_.enabled();
}

void QtTimer::set_enabled(bool on)
{
    timer_.set_enabled(on);
}

void QtTimer::on_tick(std::function<void()> handler)
{
    timer_.on_tick(std::move(handler));
}

void QtTimer::hold_all(bool hold)
{
    timers().hold(hold);
}

bool QtTimer::held()
{
    return timers().held();
}

void QtTimer::run_due(bool new_frame)
{
    timers().run_due(new_frame);
}

std::int64_t QtTimer::now()
{
    return timers().now();
}

void QtTimer::set_clock(std::function<std::int64_t()> clock)
{
    scheduler().binding.clock = std::move(clock);
    timers().start_afresh();
}

std::int64_t QtTimer::frame_ns()
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    const double rate = screen ? screen->refreshRate() : 0;
    return std::llround(1e9 / (rate > 0 ? rate : fallback_rate));
}

bool QtTimer::precise() const
{
    return scheduler().binding.fd >= 0;
}

} // namespace vinkerpo::qt
