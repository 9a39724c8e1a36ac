// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tick_scheduler.h"

#include <algorithm>

namespace vinkerpo {

namespace {

constexpr std::int64_t ns_per_ms = 1'000'000;

std::int64_t period_ns(int interval_ms)
{
    return std::int64_t { interval_ms } * ns_per_ms;
}

} // namespace

TickScheduler::TickScheduler(Binding &binding)
    : binding_(binding)
{ }

bool TickScheduler::running(const ScheduledTimer &t) const
{
    return t.enabled_ && t.interval_ > 0 && !held();
}

bool TickScheduler::batched(const ScheduledTimer &t, std::int64_t frame) const
{
    return period_ns(t.interval_) < frame;
}

void TickScheduler::rearm(ScheduledTimer &t)
{
    // Inside a tick the period counts from the moment that tick fell due, as if it had run then.
    const std::int64_t from = batch_ ? tick_time_ : binding_.clock_ns();
    t.due_ = from + period_ns(t.interval_);
    plan();
}

void TickScheduler::plan()
{
    if (batch_)
        return; // the batch plans when it ends
    const std::int64_t frame = binding_.frame_ns();
    Wake wake;
    for (const ScheduledTimer *t : timers_) {
        if (!running(*t))
            continue;
        std::int64_t &next = batched(*t, frame) ? wake.fast : wake.tick;
        next = std::min(next, t->due_);
    }
    wake.next_frame = frame_start_ + frame;
    binding_.plan(wake);
}

void TickScheduler::wake()
{
    const std::int64_t at = binding_.clock_ns();
    const std::int64_t frame = binding_.frame_ns();
    // The wake-up of a faster timer's frame, or a slower timer's tick that falls after it.
    const bool new_frame = at - frame_start_ >= frame
        && std::any_of(timers_.begin(), timers_.end(),
            [&](const ScheduledTimer *t) { return running(*t) && batched(*t, frame); });
    run_due(new_frame);
}

bool TickScheduler::run_before_input()
{
    const long long before = holds_begun_;
    run_due();
    return holds_begun_ != before;
}

void TickScheduler::run_due(bool new_frame)
{
    const std::int64_t horizon = binding_.clock_ns();
    if (new_frame)
        frame_start_ = horizon;
    if (batch_ || held()) {
        plan();
        return;
    }
    batch_ = true;
    batch_time_ = horizon;
    const std::int64_t frame = binding_.frame_ns();
    // A timer kept waiting longer than it should have been is not made up for in full.
    for (ScheduledTimer *t : timers_) {
        if (!running(*t) || t->due_ > horizon)
            continue;
        const std::int64_t period = period_ns(t->interval_);
        if (period < frame) {
            const std::int64_t oldest = horizon - 2 * frame;
            if (t->due_ < oldest)
                t->due_ += (oldest - t->due_ + period - 1) / period * period;
        } else {
            t->due_ += (horizon - t->due_) / period * period;
        }
    }
    for (;;) {
        // Looked for afresh each time: a handler may have changed, made or destroyed timers.
        ScheduledTimer *next = nullptr;
        for (ScheduledTimer *t : timers_) {
            if (running(*t) && !t->in_tick_ && t->due_ <= horizon
                && (!next || t->due_ < next->due_))
                next = t;
        }
        if (!next)
            break;
        tick_time_ = next->due_;
        next->due_ += period_ns(next->interval_);
        deliver(*next);
    }
    batch_ = false;
    plan();
}

void TickScheduler::deliver(ScheduledTimer &t)
{
    if (!t.handler_)
        return;
    const std::shared_ptr<bool> alive = t.alive_;
    t.in_tick_ = true;
    ++t.ticks_;
    // A copy: the handler may replace itself or destroy its timer.
    const std::function<void()> handler = t.handler_;
    handler();
    if (*alive)
        t.in_tick_ = false;
}

void TickScheduler::hold(bool on)
{
    const bool was_held = held();
    hold_depth_ = on ? hold_depth_ + 1 : std::max(0, hold_depth_ - 1);
    if (held() == was_held)
        return;
    if (held()) {
        ++holds_begun_;
    } else {
        // The box has closed: the handler that opened it goes on from now, and every timer
        // starts its period afresh.
        const std::int64_t now = binding_.clock_ns();
        if (batch_) {
            batch_time_ = now;
            tick_time_ = now;
        }
        for (ScheduledTimer *t : timers_)
            t->due_ = now + period_ns(t->interval_);
    }
    plan();
}

std::int64_t TickScheduler::now()
{
    return batch_ ? batch_time_ : binding_.clock_ns();
}

void TickScheduler::start_afresh()
{
    frame_start_ = std::numeric_limits<std::int64_t>::min() / 2;
    const std::int64_t now = binding_.clock_ns();
    for (ScheduledTimer *t : timers_)
        t->due_ = now + period_ns(t->interval_);
    plan();
}

ScheduledTimer::ScheduledTimer(TickScheduler &scheduler, int interval_ms, bool enabled)
    : scheduler_(scheduler)
    , interval_(interval_ms)
    , enabled_(enabled)
    , alive_(std::make_shared<bool>(true))
{
    scheduler_.timers_.push_back(this);
    scheduler_.rearm(*this);
}

ScheduledTimer::~ScheduledTimer()
{
    *alive_ = false;
    auto &timers = scheduler_.timers_;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    scheduler_.plan();
}

void ScheduledTimer::set_interval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    scheduler_.rearm(*this);
}

void ScheduledTimer::set_enabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    scheduler_.rearm(*this);
}

} // namespace vinkerpo
