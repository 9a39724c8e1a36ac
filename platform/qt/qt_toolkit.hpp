// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit bound to Qt Widgets. ui/ creates the widgets with their layout and wraps each one in
// the adapter below; the game sees only the interfaces of platform/toolkit.h.
#pragma once

#include "platform/mixing_random.h"
#include "platform/toolkit.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QPainter;
class QScrollBar;
class QSocketNotifier;
class QTimer;

namespace vinkerpo::qt {

// Opt-in figures for benchmarks that watch the real program from outside. With VINKERPO_COUNTERS
// set to 1, the program writes one line a second to standard error:
//   vinkerpo-counters: clock=S ticks=A,B,... board_paints=N label_paints=N
//                      timer_wakes=N frame_ms=F   (all on one line)
// clock is CLOCK_MONOTONIC in seconds, ticks the ticks each QtTimer has run, in the order the
// timers were made, the paints count paint events of boards and of shown labels, timer_wakes the
// times the timers' scheduler has woken the program, and frame_ms is the display frame the
// timers go by. The totals are always kept (a few increments); nothing is written without the
// variable.
struct PaintCounts {
    static inline long long board = 0;
    static inline long long labels = 0;
};

inline constexpr int twips_per_pixel = 15;
inline int px(int twips)
{
    return twips / twips_per_pixel;
}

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

// The cell array Shape1 as one widget over the main window's client area. It owns the fill and
// border colours of cells 0, 1 and 41..1400, draws them at their places (board cell n at
// Left (39 - c) * 120, Top (r - 1) * 120, 135 twips square; legend 0 at (120, 4320), 1 at
// (120, 4680)), and repaints only the cells that changed, paced by its window's FramePacer. It
// also draws Line1.
//
// Edges are computed in device pixels from twips, so the squares stay crisp at any scale factor.
// Neighbouring squares overlap by 15 twips; cells are always drawn in ascending order, so the
// overlap looks the same whichever part of the board is repainted.
class QtBoard final : public QWidget, public Cells, public FrameClient {
public:
    explicit QtBoard(QWidget *parent = nullptr);
    ~QtBoard() override;
    Colour fill(int n) const override;
    void set_fill(int n, Colour c) override;
    void set_border(int n, Colour c) override;
    void make_plain(int n) override;
    // The rectangle of a cell in widget pixels.
    static QRect cell_rect(int n);

    Colour border(int n) const;
    bool plain(int n) const;

    // The rectangle of a cell in device pixels at the given device-pixel ratio.
    static QRect device_cell_rect(int n, qreal dpr);
    // Line1, the separator under the board, in device pixels.
    static QRect device_line_rect(qreal dpr);

    // What the paint events have done so far, for tests and the repaint figures.
    struct PaintRecord {
        long long events = 0; // paint events handled
        long long cells_drawn = 0; // cells drawn over all events
        long long area = 0; // pixels of all event regions together
        long long nanoseconds = 0; // time spent in paintEvent
        QRegion last_region; // region of the latest event
        std::vector<int> last_cells; // cells drawn by the latest event, in drawing order
    };
    const PaintRecord &paint_record() const { return record_; }
    void reset_paint_record();

    // Cells changed and not yet handed to Qt, in the order they changed.
    const std::vector<int> &waiting_cells() const { return waiting_; }
    void present(bool at_once) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static std::size_t at(int n);
    void repaint_cell(int n);
    FramePacer *pacer();
    void draw_cell(QPainter &painter, int n, qreal dpr) const;

    std::array<Colour, board::last_cell + 1> fill_ {}; // by cell number; 2..40 name no cell
    std::array<Colour, board::last_cell + 1> border_ {};
    std::array<bool, 1401> plain_ {};
    std::vector<bool> marked_; // cells touched by the region being painted
    std::vector<int> waiting_;
    std::array<bool, 1401> is_waiting_ {};
    QPointer<FramePacer> pacer_;
    PaintRecord record_;
};

// A label whose caption lives here. It reaches the QLabel only while the label is shown, so the
// hidden trail label never re-renders its ever-growing text, and a shown label gets it paced by
// its window's FramePacer like the board. refresh() repaints at once when the window's last
// paint is older than a frame, else with the next frame.
class QtLabel final : public Label, public FrameClient {
public:
    explicit QtLabel(QLabel *label);
    ~QtLabel() override;
    const std::string &caption() const override;
    void set_caption(std::string text) override;
    void append_caption(std::string_view text) override;
    bool visible() const override;
    void set_visible(bool shown) override;
    void refresh() override;
    QLabel *widget() const;
    void present(bool at_once) override;

private:
    class ShowWatcher;
    void publish();
    void ask_for_paint();

    QPointer<QLabel> label_;
    std::unique_ptr<ShowWatcher> watcher_;
    std::string caption_;
    bool stale_ = false; // the QLabel shows an older caption
    bool repaint_ = false; // refresh() has asked for a repaint not done yet
    QPointer<FramePacer> pacer_;
};

// A periodic timer that keeps its pace down to 1 ms. One scheduler runs every QtTimer of the
// program: on Linux one timerfd wakes the event loop, elsewhere a precise single-shot QTimer.
//
// A timer at a display frame's length or longer wakes the program for each of its ticks. A
// faster one (turbo, the splash) does not: the program wakes at the next display frame, at the
// next tick of a slower timer, or for input, whichever comes first, and then runs every tick of
// every timer that has fallen due by that moment, one at a time in order of due time (ticks due
// together in the order the timers were made). Each handler sees what the earlier ones left: a
// timer disabled by one of them (a game over) runs none of its later ticks, and input is handled
// after the ticks that fell due before it. While a modal message box is open every QtTimer is
// held (no ticks), with its enabled flag and interval untouched; when the box closes, each
// enabled timer starts its period afresh.
//
// A late tick is not made up for: when the handler or anything else on the thread has kept a
// timer waiting past several periods, a timer at a frame or longer runs one tick and the next
// comes on the following period, and a faster one runs only the ticks due in the last two
// frames. Make timers on the GUI thread once the QApplication exists; ticks come from its event
// loop, so none arrives before the running handler (the load sequence, say) has returned.
class QtTimer final : public QObject, public Timer {
public:
    explicit QtTimer(QObject *parent = nullptr);
    QtTimer(int interval_ms, bool enabled, QObject *parent = nullptr);
    ~QtTimer() override;
    int interval() const override;
    void set_interval(int ms) override;
    bool enabled() const override;
    void set_enabled(bool on) override;
    void on_tick(std::function<void()> handler) override;

    // Hold or release every QtTimer of the program (message boxes do this). Holds nest: each
    // hold_all(true) wants its hold_all(false).
    static void hold_all(bool hold);
    static bool held();

    // Runs every tick that has fallen due by now, as above; nothing while held or while ticks
    // are already running. The scheduler calls it when it wakes, and so does every input event
    // before it is handled. new_frame: a display frame is painted right after (the frame
    // pacer's call), and the faster timers count their next frame from now.
    static void run_due(bool new_frame = false);
    // The timers' clock in nanoseconds (CLOCK_MONOTONIC unless a test has set its own). While
    // ticks are running it stands at the moment the program woke for them.
    static std::int64_t now();
    // For tests: the clock to go by, in nanoseconds; an empty function goes back to
    // CLOCK_MONOTONIC. With a clock of its own the scheduler never wakes the program: ticks run
    // when the test (or an input event) calls run_due.
    static void set_clock(std::function<std::int64_t()> clock);
    // Nanoseconds of a display frame at the primary screen's refresh rate (60 Hz where it
    // reports none): timers with a shorter interval run in batches.
    static std::int64_t frame_ns();

    // Whether a timerfd wakes the scheduler (false: the QTimer fallback).
    bool precise() const;
    long long ticks() const { return ticks_; } // handler runs so far

private:
    // Starts the period afresh from now, or stops the timer, as the flags say.
    void rearm();
    bool running() const; // enabled with an interval, and not held
    bool batched() const; // faster than a display frame
    void deliver();
    static void plan(); // sets the scheduler's next wake-up
    static void wake(); // the scheduler's wake-up

    int interval_ = 0;
    bool enabled_ = false;
    bool in_tick_ = false;
    long long ticks_ = 0;
    std::int64_t due_ = 0; // clock of the next tick while running
    std::function<void()> handler_;
    std::shared_ptr<bool> alive_;
};

class QtMenuItem final : public MenuItem {
public:
    // A game style item carries a check mark; a command item (the other six) does not.
    explicit QtMenuItem(QAction *action, bool check_mark = true);
    bool checked() const override;
    void set_checked(bool on) override;
    void on_click(std::function<void()> handler) override;

private:
    QPointer<QAction> action_;
};

// A dialog's OK. The dialog widgets are made anew at times (Form2 at every load), so the widget
// reports its click here rather than the adapter watching one button.
class QtButton final : public Button {
public:
    void on_click(std::function<void()> handler) override { handler_ = std::move(handler); }
    void click() const; // the widget's OK was pressed

private:
    std::function<void()> handler_;
};

// The change handler runs when the value has changed: after an arrow or track click, a keyboard
// step, or the release of a dragged thumb, but not while the thumb is dragged.
class QtScrollBar final : public QObject, public ScrollBar {
public:
    explicit QtScrollBar(QScrollBar *bar);
    int value() const override;
    void set_value(int v) override;
    void on_change(std::function<void()> handler) override;
    QScrollBar *widget() const;

private:
    QPointer<QScrollBar> bar_;
    std::function<void()> handler_;
};

// A top-level window made by a factory: load() creates it (its outer frame centred on the
// screen), unload() destroys it, and the next load() makes it anew. show() brings a minimised
// window back and raises it. A factory may also hand out a window that
// already exists (the main window); unload() destroys that one as well.
//
// Title and height of a window that is not loaded read as empty and 0; setting them, like
// set_visible(true), loads the window first.
class QtWindow final : public Window {
public:
    explicit QtWindow(std::function<QWidget *()> factory);
    bool loaded() const override;
    void load() override;
    void show() override;
    void hide() override;
    void unload() override;
    bool visible() const override;
    void set_visible(bool shown) override;
    std::string title() const override;
    void set_title(std::string text) override;
    int height() const override; // outer height, frame included, in twips
    void set_height(int twips) override; // keeps the top edge; the bottom edge moves
    void on_key_down(std::function<void(int, int)> handler) override
    {
        key_down_ = std::move(handler);
    }
    void on_got_focus(std::function<void()> handler) override { got_focus_ = std::move(handler); }
    void on_unload(std::function<void()> handler) override { unload_ = std::move(handler); }
    QWidget *widget() const; // nullptr while not loaded

    // The widget's events, reported by the widget (or, for the end, by whoever ends the
    // program) and run by the handlers the game gave. A handler may end the program.
    void key_down(int keycode, int shift) const;
    void got_focus() const;
    void unload_requested() const;

    int loads() const { return loads_; } // windows made by the factory so far

private:
    std::function<QWidget *()> factory_;
    std::function<void(int, int)> key_down_;
    std::function<void()> got_focus_, unload_;
    QPointer<QWidget> widget_;
    int loads_ = 0;
    QMargins assumed_frame_; // the frame the centring at load reckoned with
    bool centre_pending_ = false; // loaded, not shown since
    // Where the client area was when the window was last hidden: it comes back there.
    std::optional<QPoint> hidden_at_;
};

class QtServices final : public Services {
public:
    int message_box(std::string_view text, int flags, std::string_view title) override;
    void beep() override;
    void randomize() override;
    double rnd() override;
    std::string current_directory() override;
    void end_program() override;
    std::string decimal_separator() override;

    // The text as the box shows it: every carriage return, alone or before a line feed, becomes
    // a line break.
    static std::string box_text(std::string_view text);

    // The status end_program() ends the program with; 0 unless set.
    void set_exit_status(int status) { exit_status_ = status; }

private:
    MixingRandom random_;
    int exit_status_ = 0;
};

// The game's key code for a Qt key: arrows 37..40, Ctrl 17, Space 32, letters by their upper-case
// code, digits 48..57, F1..F12 112..123; 0 for keys the game has no code for.
int key_code(int qt_key);

} // namespace vinkerpo::qt
