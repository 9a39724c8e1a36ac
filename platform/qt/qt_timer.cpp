// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_toolkit.hpp"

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
#include <limits>
#include <string>
#include <vector>

#if defined(__linux__) && !defined(VINKERPO_NO_TIMERFD)
#define VINKERPO_TIMERFD 1
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace vinkerpo::qt {

namespace {

constexpr std::int64_t ns_per_ms = 1'000'000;
constexpr std::int64_t ns_per_s = 1'000'000'000;
constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();
constexpr double fallback_rate = 60;

std::int64_t monotonic_ns()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * ns_per_s + now.tv_nsec;
}

int boxes_opened = 0; // holds begun so far: a message box has opened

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
            case QEvent::Wheel: {
                const int before = boxes_opened;
                QtTimer::run_due();
                if (boxes_opened != before)
                    return true;
                break;
            }
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// What the scheduler of all QtTimers keeps; everything on the GUI thread.
struct Scheduler {
    std::vector<QtTimer *> timers; // alive, in the order they were made
    int hold_depth = 0;
    std::function<std::int64_t()> clock; // empty: CLOCK_MONOTONIC
    bool batch = false; // ticks are running
    std::int64_t batch_time = 0; // the clock when they began (or when a box opened in them closed)
    std::int64_t tick_time = 0; // when the tick being run fell due (or when its box closed)
    std::int64_t frame_start = std::numeric_limits<std::int64_t>::min() / 2; // last frame wake
    std::int64_t armed_at = never; // the wake-up asked of the fd or the fallback
    long long wakes = 0; // wake-ups of the fd or the fallback so far, for the counters
    int fd = -1;
    QPointer<QSocketNotifier> notifier;
    QPointer<QTimer> fallback;
    QPointer<InputWatch> watch;
    QCoreApplication *app = nullptr; // the application the objects above were made for

    std::int64_t read_clock() const { return clock ? clock() : monotonic_ns(); }
    void attach(void (*wake)());
    void arm(std::int64_t at);
};

Scheduler &scheduler()
{
    static Scheduler s;
    return s;
}

// The notifier (or the fallback) and the input watch, made for the application there is.
void Scheduler::attach(void (*wake)())
{
    QCoreApplication *instance = QCoreApplication::instance();
    if (!instance || (instance == app && (notifier || fallback)))
        return;
    app = instance;
    armed_at = never;
#ifdef VINKERPO_TIMERFD
    if (fd < 0)
        fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0) {
        notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, app);
        notifier->setEnabled(false);
        QObject::connect(notifier, &QSocketNotifier::activated, app, [wake] {
            Scheduler &s = scheduler();
            std::uint64_t expirations = 0;
            // A wake-up moved since the fd became readable reads nothing: the new plan stands.
            if (::read(s.fd, &expirations, sizeof expirations) != sizeof expirations)
                return;
            s.armed_at = never;
            wake();
        });
    }
#endif
    if (fd < 0) {
        fallback = new QTimer(app);
        fallback->setSingleShot(true);
        fallback->setTimerType(Qt::PreciseTimer);
        QObject::connect(fallback, &QTimer::timeout, app, [wake] {
            scheduler().armed_at = never;
            wake();
        });
    }
    watch = new InputWatch(app);
    app->installEventFilter(watch);
}

void Scheduler::arm(std::int64_t at)
{
    if (at == armed_at)
        return;
    armed_at = at;
#ifdef VINKERPO_TIMERFD
    if (fd >= 0) {
        if (!notifier)
            return;
        itimerspec setting {};
        if (at != never) {
            // 0 would disarm; a moment already gone fires at once.
            const std::int64_t when = std::max<std::int64_t>(at, 1);
            setting.it_value.tv_sec = static_cast<time_t>(when / ns_per_s);
            setting.it_value.tv_nsec = static_cast<long>(when % ns_per_s);
        }
        ::timerfd_settime(fd, TFD_TIMER_ABSTIME, &setting, nullptr);
        // With nothing to wait for, the fd leaves the event loop's poll.
        notifier->setEnabled(at != never);
        return;
    }
#endif
    if (!fallback)
        return;
    if (at == never) {
        fallback->stop();
        return;
    }
    const double ms = static_cast<double>(std::max<std::int64_t>(0, at - read_clock())) / 1e6;
    fallback->start(static_cast<int>(std::ceil(ms)));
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
        for (const QtTimer *t : scheduler().timers)
            ticks += (ticks.empty() ? "" : ",") + std::to_string(t->ticks());
        std::fprintf(stderr,
            "vinkerpo-counters: clock=%.6f ticks=%s board_paints=%lld label_paints=%lld "
            "timer_wakes=%lld frame_ms=%.3f\n",
            clock, ticks.c_str(), PaintCounts::board, PaintCounts::labels, scheduler().wakes,
            static_cast<double>(QtTimer::frame_ns()) / 1e6);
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
    Scheduler &s = scheduler();
    s.attach(&QtTimer::wake);
    s.timers.push_back(this);
    start_counter_report();
    rearm();
}

QtTimer::~QtTimer()
{
    *alive_ = false;
    auto &timers = scheduler().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    plan();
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
    Scheduler &s = scheduler();
    const bool was_held = held();
    s.hold_depth = hold ? s.hold_depth + 1 : std::max(0, s.hold_depth - 1);
    if (held() == was_held)
        return;
    if (held()) {
        ++boxes_opened;
    } else {
        // The box has closed: the handler that opened it goes on from now, and every timer
        // starts its period afresh.
        const std::int64_t now = s.read_clock();
        if (s.batch) {
            s.batch_time = now;
            s.tick_time = now;
        }
        for (QtTimer *t : s.timers)
            t->due_ = now + std::int64_t { t->interval_ } * ns_per_ms;
    }
    plan();
}

bool QtTimer::held()
{
    return scheduler().hold_depth > 0;
}

std::int64_t QtTimer::now()
{
    const Scheduler &s = scheduler();
    return s.batch ? s.batch_time : s.read_clock();
}

void QtTimer::set_clock(std::function<std::int64_t()> clock)
{
    Scheduler &s = scheduler();
    s.clock = std::move(clock);
    s.frame_start = std::numeric_limits<std::int64_t>::min() / 2;
    for (QtTimer *t : s.timers)
        t->due_ = s.read_clock() + std::int64_t { t->interval_ } * ns_per_ms;
    plan();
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
    return scheduler().fd >= 0;
}

bool QtTimer::running() const
{
    return enabled_ && interval_ > 0 && !held();
}

bool QtTimer::batched() const
{
    return std::int64_t { interval_ } * ns_per_ms < frame_ns();
}

void QtTimer::rearm()
{
    const Scheduler &s = scheduler();
    // Inside a tick the period counts from the moment that tick fell due, as if it had run then.
    const std::int64_t from = s.batch ? s.tick_time : s.read_clock();
    due_ = from + std::int64_t { interval_ } * ns_per_ms;
    plan();
}

void QtTimer::plan()
{
    Scheduler &s = scheduler();
    if (s.batch)
        return; // the batch plans when it ends
    std::int64_t at = never;
    if (!s.clock) {
        const std::int64_t frame = frame_ns();
        for (const QtTimer *t : s.timers) {
            if (!t->running())
                continue;
            const bool fast = std::int64_t { t->interval_ } * ns_per_ms < frame;
            at = std::min(at, fast ? std::max(t->due_, s.frame_start + frame) : t->due_);
        }
    }
    s.arm(at);
}

void QtTimer::wake()
{
    Scheduler &s = scheduler();
    ++s.wakes;
    const std::int64_t at = s.read_clock();
    const std::int64_t frame = frame_ns();
    // The wake-up of a faster timer's frame, or a slower timer's tick that falls after it.
    const bool new_frame = at - s.frame_start >= frame
        && std::any_of(s.timers.begin(), s.timers.end(), [&](const QtTimer *t) {
               return t->running() && std::int64_t { t->interval_ } * ns_per_ms < frame;
           });
    run_due(new_frame);
}

void QtTimer::run_due(bool new_frame)
{
    Scheduler &s = scheduler();
    const std::int64_t horizon = s.read_clock();
    if (new_frame)
        s.frame_start = horizon;
    if (s.batch || held()) {
        plan();
        return;
    }
    s.batch = true;
    s.batch_time = horizon;
    const std::int64_t frame = frame_ns();
    // A timer kept waiting longer than it should have been is not made up for in full.
    for (QtTimer *t : s.timers) {
        if (!t->running() || t->due_ > horizon)
            continue;
        const std::int64_t period = std::int64_t { t->interval_ } * ns_per_ms;
        if (period < frame) {
            const std::int64_t oldest = horizon - 2 * frame;
            if (t->due_ < oldest)
                t->due_ += (oldest - t->due_ + period - 1) / period * period;
        } else {
            t->due_ += (horizon - t->due_) / period * period;
        }
    }
    for (;;) {
        QtTimer *next = nullptr;
        for (QtTimer *t : s.timers) {
            if (t->running() && !t->in_tick_ && t->due_ <= horizon
                && (!next || t->due_ < next->due_))
                next = t;
        }
        if (!next)
            break;
        s.tick_time = next->due_;
        next->due_ += std::int64_t { next->interval_ } * ns_per_ms;
        next->deliver();
    }
    s.batch = false;
    plan();
}

void QtTimer::deliver()
{
    if (!running() || in_tick_ || !handler_)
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
