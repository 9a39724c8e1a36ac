// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_toolkit.hpp"

#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <ctime>

#if defined(__linux__) && !defined(VINKERPO_NO_TIMERFD)
#define VINKERPO_TIMERFD 1
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace vinkerpo::qt {

namespace {

double monotonic_now()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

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

bool FramePacer::open() const
{
    return open_ || monotonic_now() - last_ >= frame_seconds();
}

void FramePacer::request(FrameClient *client)
{
    if (!open_ && !armed_) {
        const double now = monotonic_now();
        if (now - last_ >= frame_seconds()) {
            // The rest of this handler's changes go straight to Qt as well; the frame is
            // counted from the moment the handler has returned and Qt paints them.
            open_ = true;
            QMetaObject::invokeMethod(this, &FramePacer::close, Qt::QueuedConnection);
        } else {
            arm(last_ + frame_seconds());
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
    last_ = monotonic_now();
}

void FramePacer::arm(double at)
{
    armed_ = true;
#ifdef VINKERPO_TIMERFD
    if (fd_ >= 0) {
        itimerspec setting {};
        const double whole = std::floor(at);
        setting.it_value.tv_sec = static_cast<time_t>(whole);
        setting.it_value.tv_nsec = static_cast<long>((at - whole) * 1e9);
        // A deadline already passed (or 0, which would disarm) fires at once.
        if (setting.it_value.tv_sec <= 0 && setting.it_value.tv_nsec <= 0)
            setting.it_value.tv_nsec = 1;
        ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &setting, nullptr);
        return;
    }
#endif
    const double ms = std::max(0.0, (at - monotonic_now()) * 1000);
    fallback_->start(static_cast<int>(std::ceil(ms)));
}

void FramePacer::on_frame()
{
    armed_ = false;
    last_ = monotonic_now();
    // A client presenting may ask again (a label shown by its caption, say): that waits for the
    // frame after this one.
    const std::vector<FrameClient *> due = std::move(pending_);
    pending_.clear();
    for (FrameClient *client : due)
        client->present(false);
}

} // namespace vinkerpo::qt
