// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <cstdint>
#include <limits>
#include <vector>

class QSocketNotifier;
class QTimer;
class QWidget;

namespace vinkerpo::qt {

// Something that has changes for the screen and hands them to Qt when its FramePacer says.
class FrameClient {
public:
    virtual ~FrameClient() = default;
    // Give Qt what has changed. at_once: inside the handler that made the change, where an
    // immediate repaint asked for may be done; else with a later frame, where update() is enough.
    virtual void present(bool at_once) = 0;
};

// Paces what one top-level window shows to the display's frame rate (QScreen::refreshRate, 60 Hz
// where the screen gives none). A change goes to Qt at once when the window's last frame began
// one frame or more ago, and with it everything else changed in the same handler and everything
// still waiting: Qt paints them together when the handler returns. Otherwise it waits for the
// frame: one paint then carries all that changed since the last one, so a change is on screen
// within one frame period, while a movement timer at 1 ms costs some 60 paints a second instead
// of 1,000. Time is the timers' clock (QtTimer::now), and the frame runs the ticks that fell due
// before it paints, so the batches of the faster timers and the frames go in step.
//
// What the game reads back never waits: colours and captions live in the adapters. The pacer's
// own timer is never held, so changes made just before a message box opens reach the screen.
class FramePacer final : public QObject {
    Q_OBJECT

public:
    // The pacer of the window w belongs to; made on first use as a child of that window.
    static FramePacer *of(QWidget *w);
    ~FramePacer() override;

    // The client has changes: they go to Qt now or with the next frame.
    void request(FrameClient *client);
    // The client goes away: it must not be called any more.
    void forget(FrameClient *client);

    // Seconds of one display frame for this window.
    double frame_seconds() const;
    // Whether a change made now goes to Qt at once.
    bool open() const;

private:
    explicit FramePacer(QWidget *window);
    std::int64_t frame_ns() const;
    void close();
    void arm(std::int64_t at);
    void disarm();
    void on_frame();

    QWidget *window_;
    std::vector<FrameClient *> pending_;
    // When the last frame was handed to Qt, on the timers' clock (QtTimer::now), in nanoseconds.
    std::int64_t last_ = std::numeric_limits<std::int64_t>::min() / 2;
    bool open_ = false; // a handler is handing changes to Qt directly
    bool armed_ = false;
    int fd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    QTimer *fallback_ = nullptr;
};

} // namespace vinkerpo::qt
