// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_toolkit.hpp"

#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

#if defined(__linux__) && !defined(VINKERPO_NO_TIMERFD)
#define VINKERPO_TIMERFD 1
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace vinkerpo::qt {

namespace {

constexpr double fallback_rate = 60;

} // namespace

FramePacer *FramePacer::of(QWidget *w)
{
    if (!w)
        return nullptr;
    QWidget *window = w->window();
    if (auto *found = window->findChild<FramePacer *>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new FramePacer(window);
}

FramePacer::FramePacer(QWidget *window)
    : QObject(window)
    , window_(window)
{
#ifdef VINKERPO_TIMERFD
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(qintptr(fd_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            if (::read(fd_, &expirations, sizeof expirations) == sizeof expirations)
                on_frame();
        });
    }
#endif
    if (fd_ < 0) {
        fallback_ = new QTimer(this);
        fallback_->setSingleShot(true);
        fallback_->setTimerType(Qt::PreciseTimer);
        connect(fallback_, &QTimer::timeout, this, [this] { on_frame(); });
    }
}

FramePacer::~FramePacer()
{
#ifdef VINKERPO_TIMERFD
    if (fd_ >= 0) {
        delete notifier_;
        ::close(fd_);
    }
#endif
}

double FramePacer::frame_seconds() const
{
    const QScreen *screen = window_->screen();
    const double rate = screen ? screen->refreshRate() : 0;
    return 1 / (rate > 0 ? rate : fallback_rate);
}

std::int64_t FramePacer::frame_ns() const
{
    return std::llround(1e9 * frame_seconds());
}

bool FramePacer::open() const
{
    return open_ || QtTimer::now() - last_ >= frame_ns();
}

void FramePacer::request(FrameClient *client)
{
    if (!open_) {
        // The timers' clock: inside a batch of ticks it stands at the moment the batch began,
        // which is the frame the timers count from, so the first tick of every frame's batch
        // finds the frame open.
        const std::int64_t now = QtTimer::now();
        if (now - last_ >= frame_ns()) {
            // The rest of this handler's changes go straight to Qt as well, together with
            // those still waiting; the next frame is counted from here.
            open_ = true;
            last_ = now;
            QMetaObject::invokeMethod(this, &FramePacer::close, Qt::QueuedConnection);
            disarm();
            const std::vector<FrameClient *> waiting = std::move(pending_);
            pending_.clear();
            for (FrameClient *other : waiting) {
                if (other != client)
                    other->present(true);
            }
        } else if (!armed_) {
            arm(last_ + frame_ns());
        }
    }
    if (open_) {
        client->present(true);
        return;
    }
    if (std::find(pending_.begin(), pending_.end(), client) == pending_.end())
        pending_.push_back(client);
}

void FramePacer::forget(FrameClient *client)
{
    pending_.erase(std::remove(pending_.begin(), pending_.end(), client), pending_.end());
}

void FramePacer::close()
{
    open_ = false;
}

void FramePacer::arm(std::int64_t at)
{
    armed_ = true;
#ifdef VINKERPO_TIMERFD
    if (fd_ >= 0) {
        itimerspec setting {};
        // A deadline already passed (or 0, which would disarm) fires at once.
        const std::int64_t when = std::max<std::int64_t>(at, 1);
        setting.it_value.tv_sec = static_cast<time_t>(when / 1'000'000'000);
        setting.it_value.tv_nsec = static_cast<long>(when % 1'000'000'000);
        ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &setting, nullptr);
        return;
    }
#endif
    const double ms = static_cast<double>(std::max<std::int64_t>(0, at - QtTimer::now())) / 1e6;
    fallback_->start(static_cast<int>(std::ceil(ms)));
}

void FramePacer::disarm()
{
    if (!armed_)
        return;
    armed_ = false;
#ifdef VINKERPO_TIMERFD
    if (fd_ >= 0) {
        const itimerspec off {};
        ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &off, nullptr);
        return;
    }
#endif
    fallback_->stop();
}

void FramePacer::on_frame()
{
    armed_ = false;
    const std::int64_t now = QtTimer::now();
    // The ticks that fell due come first, so that the frame shows what they did; the first of
    // them to change something opens the frame and takes everything waiting along.
    QtTimer::run_due(true);
    if (pending_.empty())
        return;
    last_ = now;
    // A client presenting may ask again (a label shown by its caption, say): that waits for the
    // frame after this one.
    const std::vector<FrameClient *> due = std::move(pending_);
    pending_.clear();
    for (FrameClient *client : due)
        client->present(false);
}

} // namespace vinkerpo::qt
