// SPDX-License-Identifier: GPL-3.0-or-later
// The periodic timer in Qt: ticks from the event loop while enabled, none after disabling (not
// even one that was already due), nothing while held, a handler free to change or destroy its own
// timer, and a faster timer woken once a frame by the timerfd. On a clock of the test's own: input
// between due ticks through the application's event filter, and a message box in the middle of a
// batch, with its nested event loop. The scheduler's own rules (the order of a batch, a backlog,
// a period set in a tick) are tested on plain C++ in tests/platform. Nothing here measures pace;
// bench/qt and bench/xvfb do.
#include "platform/qt/qt_services.hpp"
#include "platform/qt/qt_timer.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>

using vinkerpo::qt::QtServices;
using vinkerpo::qt::QtTimer;

namespace {

// Blocks the GUI thread, as a long handler would, so that ticks fall due meanwhile.
void busy(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Runs the event loop for a while without waiting on any condition.
void spin(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The timers' clock in the test's hands, from its making to its end. With it the scheduler does
// not wake the program: ticks run when run_due() is called, or for an input event.
class FakeClock {
public:
    FakeClock()
    {
        QtTimer::set_clock([this] { return ns_; });
    }
    ~FakeClock() { QtTimer::set_clock({}); }
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;
    void advance_ms(double ms) { ns_ += std::llround(ms * 1e6); }

private:
    std::int64_t ns_ = 5'000'000'000'000; // some moment long after the boot
};

// A timer that writes its name into a log at every tick.
struct Named {
    QtTimer timer;
    Named(std::string &log, const char *name, int interval)
        : timer(interval, true)
    {
        timer.on_tick([&log, name] { log += name; });
    }
};

// Something on the screen that notes the key presses and clicks it gets in the same log.
class InputTarget final : public QPushButton {
public:
    explicit InputTarget(std::string &log)
        : log_(log)
    { }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        log_ += 'k';
        QPushButton::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        log_ += 'm';
        QPushButton::mousePressEvent(event);
    }

private:
    std::string &log_;
};

} // namespace

class tst_QtTimer : public QObject {
    Q_OBJECT

private slots:
    void ticks_only_while_enabled_data();
    void ticks_only_while_enabled();
    void linux_timer_is_precise();
    // Disabling stops ticks at once, also the one the event loop had already seen due.
    void disabling_drops_a_tick_already_due();
    void tick_due_together_with_its_disabler_does_not_run();
    // A faster timer does not wake the program for each tick: one wake-up a frame runs them all.
    void fast_timer_wakes_once_a_frame();
    // Input is handled after the ticks that fell due before it and before those due after it.
    void input_between_due_ticks_data();
    void input_between_due_ticks();
    // A handler that opens a message box holds every timer; the ticks due before the box closed
    // are gone, and the periods start afresh from its close.
    void message_box_in_a_batch_holds_the_rest();
    // Input that comes after a tick that opens a box goes nowhere once the box is answered.
    void input_behind_a_game_over_box_goes_nowhere();
    void new_interval_applies_to_the_next_ticks();
    void hold_all_stops_every_timer_and_keeps_its_flags();
    void holds_nest();
    void handler_may_change_its_timer_data();
    void handler_may_change_its_timer();
};

void tst_QtTimer::ticks_only_while_enabled_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("ticks");
    QTest::newRow("turbo 1 ms") << 1 << true << true;
    QTest::newRow("level 2, 20 ms") << 20 << true << true;
    QTest::newRow("disabled at 1 ms") << 1 << false << false;
    QTest::newRow("enabled with interval 0") << 0 << true << false;
}

void tst_QtTimer::ticks_only_while_enabled()
{
    QFETCH(int, interval);
    QFETCH(bool, enabled);
    QFETCH(bool, ticks);
    QtTimer timer(interval, enabled);
    int count = 0;
    timer.on_tick([&] { ++count; });
    QCOMPARE(timer.interval(), interval);
    QCOMPARE(timer.enabled(), enabled);
    if (ticks) {
        QTRY_VERIFY(count >= 5);
    } else {
        spin(60);
        QCOMPARE(count, 0);
    }
}

void tst_QtTimer::linux_timer_is_precise()
{
#ifdef __linux__
    QtTimer timer;
    QVERIFY(timer.precise());
#else
    QSKIP("the timerfd drives timers on Linux only");
#endif
}

void tst_QtTimer::disabling_drops_a_tick_already_due()
{
    QtTimer timer(1, true);
    int count = 0;
    timer.on_tick([&] { ++count; });
    busy(10);
    timer.set_enabled(false);
    spin(40);
    QCOMPARE(count, 0);
    QVERIFY(!timer.enabled());
    QCOMPARE(timer.interval(), 1);
}

void tst_QtTimer::tick_due_together_with_its_disabler_does_not_run()
{
    // Both are due when the event loop looks; whichever runs first stops both, so the other's
    // tick, already in the loop's hands, must not run.
    QtTimer a(1, true);
    QtTimer b(1, true);
    int count = 0;
    auto stop_both = [&] {
        ++count;
        a.set_enabled(false);
        b.set_enabled(false);
    };
    a.on_tick(stop_both);
    b.on_tick(stop_both);
    busy(10);
    spin(40);
    QCOMPARE(count, 1);
}

void tst_QtTimer::fast_timer_wakes_once_a_frame()
{
    QEventLoop loop; // the event loop waits as the program's does, with nothing else to do
    QtTimer timer(1, true);
    std::set<std::int64_t> wake_ups; // the clock stands at its wake-up while the ticks run
    int count = 0;
    timer.on_tick([&] {
        ++count;
        wake_ups.insert(QtTimer::now());
        if (count >= 200)
            loop.quit(); // the rest of the batch still runs
    });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    const std::int64_t start = QtTimer::now();
    loop.exec();
    QVERIFY(count >= 200);
    const std::int64_t elapsed = QtTimer::now() - start;
    // A loaded machine wakes later, never more often.
    const auto frames = static_cast<std::size_t>(elapsed / QtTimer::frame_ns()) + 2;
    QVERIFY2(wake_ups.size() <= frames,
        qPrintable(QStringLiteral("%1 wake-ups for %2 ticks in %3 frames")
                       .arg(wake_ups.size())
                       .arg(count)
                       .arg(frames)));
}

enum class Input { key, click };
Q_DECLARE_METATYPE(Input)

void tst_QtTimer::input_between_due_ticks_data()
{
    QTest::addColumn<Input>("input");
    QTest::newRow("arrow key") << Input::key;
    QTest::newRow("mouse click") << Input::click;
}

void tst_QtTimer::input_between_due_ticks()
{
    QFETCH(Input, input);
    FakeClock clock;
    std::string log;
    InputTarget target(log);
    target.resize(40, 20);
    target.show();
    Named movement(log, "t", 1);
    // Ticks due at 1 and 2, the input at 2.5, ticks due at 3 and 4 after it.
    clock.advance_ms(2.5);
    if (input == Input::key)
        QTest::keyClick(&target, Qt::Key_Up);
    else
        QTest::mouseClick(&target, Qt::LeftButton);
    clock.advance_ms(1.7);
    QtTimer::run_due(true);
    QCOMPARE(log, input == Input::key ? std::string("ttktt") : std::string("ttmtt"));
}

void tst_QtTimer::message_box_in_a_batch_holds_the_rest()
{
    FakeClock clock;
    std::string log;
    QtServices services;
    Named movement(log, "a", 1);
    Named countdown(log, "b", 3);
    movement.timer.on_tick([&] {
        log += 'a';
        if (movement.timer.ticks() == 2)
            services.message_box("Mato törmäsi johonkin !", vinkerpo::msgbox::ok_only, "");
    });
    bool held_inside = false;
    std::string log_inside;
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->stop();
        poll->deleteLater();
        // The box stays open for 50 ms, while frames and keys come and go.
        clock.advance_ms(50);
        QtTimer::run_due(true);
        QTest::keyClick(box, Qt::Key_Shift);
        held_inside = QtTimer::held();
        log_inside = log;
        box->accept();
    });
    poll->start();
    // Due at 10: a 1 to 10, b 3 6 9; the box opens at a's second tick.
    clock.advance_ms(10);
    QtTimer::run_due(true);
    QVERIFY(held_inside);
    QCOMPARE(log_inside, std::string("aa"));
    QCOMPARE(log, std::string("aa"));
    QVERIFY(!QtTimer::held());
    // From the box's close: a at 1 2 3, b at 3.
    clock.advance_ms(3.5);
    QtTimer::run_due(true);
    QCOMPARE(log, std::string("aaaaab"));
}

void tst_QtTimer::new_interval_applies_to_the_next_ticks()
{
    QtTimer timer(1, true);
    int count = 0;
    timer.on_tick([&] { ++count; });
    QTRY_VERIFY(count >= 2);
    timer.set_interval(1000);
    const int before = count;
    spin(150);
    QCOMPARE(count, before);
    QVERIFY(timer.enabled());
    timer.set_interval(2);
    QTRY_VERIFY(count >= before + 3);
}

void tst_QtTimer::hold_all_stops_every_timer_and_keeps_its_flags()
{
    QtTimer fast(1, true);
    QtTimer slow(15, true);
    QtTimer off(5, false);
    int ticks = 0;
    int off_ticks = 0;
    fast.on_tick([&] { ++ticks; });
    slow.on_tick([&] { ++ticks; });
    off.on_tick([&] { ++off_ticks; });

    QtTimer::hold_all(true);
    QVERIFY(QtTimer::held());
    busy(20); // due ticks must not come out when the loop runs
    spin(60);
    QCOMPARE(ticks, 0);
    // The game reads its state from these flags; holding leaves them alone.
    QVERIFY(fast.enabled());
    QVERIFY(slow.enabled());
    QVERIFY(!off.enabled());
    QCOMPARE(fast.interval(), 1);
    QCOMPARE(slow.interval(), 15);
    // A timer made while held waits as well.
    QtTimer late(1, true);
    late.on_tick([&] { ++ticks; });
    spin(30);
    QCOMPARE(ticks, 0);

    QtTimer::hold_all(false);
    QVERIFY(!QtTimer::held());
    QTRY_VERIFY(ticks >= 5);
    QCOMPARE(off_ticks, 0);
}

void tst_QtTimer::holds_nest()
{
    QtTimer timer(1, true);
    int count = 0;
    timer.on_tick([&] { ++count; });
    QtTimer::hold_all(true);
    QtTimer::hold_all(true);
    QtTimer::hold_all(false);
    spin(30);
    QCOMPARE(count, 0);
    QtTimer::hold_all(false);
    QTRY_VERIFY(count >= 2);
    // A release too many does not leave timers running through the next hold.
    QtTimer::hold_all(false);
    QtTimer::hold_all(true);
    const int before = count;
    spin(30);
    QCOMPARE(count, before);
    QtTimer::hold_all(false);
}

enum class Change { disable, faster_interval, slower_interval, off_and_on_again, destroy, replace };
Q_DECLARE_METATYPE(Change)

void tst_QtTimer::handler_may_change_its_timer_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("ticks_in_a_while"); // -1: at least a few
    QTest::addColumn<bool>("enabled_after");
    QTest::addColumn<int>("interval_after");
    QTest::newRow("game over stops the movement timer") << Change::disable << 1 << false << 5;
    QTest::newRow("turbo on: 5 ms to 1 ms") << Change::faster_interval << -1 << true << 1;
    QTest::newRow("level change: 5 ms to 2000 ms") << Change::slower_interval << 1 << true << 2000;
    QTest::newRow("pause and resume in one handler") << Change::off_and_on_again << -1 << true << 5;
    QTest::newRow("splash closes and destroys its timer") << Change::destroy << 1 << false << 0;
    QTest::newRow("handler replaces itself") << Change::replace << -1 << true << 5;
}

void tst_QtTimer::handler_may_change_its_timer()
{
    QFETCH(Change, change);
    QFETCH(int, ticks_in_a_while);
    QFETCH(bool, enabled_after);
    QFETCH(int, interval_after);

    auto *timer = new QtTimer(5, true);
    QPointer<QtTimer> guard(timer);
    int first = 0;
    int second = 0;
    timer->on_tick([&, timer] {
        ++first;
        switch (change) {
        case Change::disable:
            timer->set_enabled(false);
            break;
        case Change::faster_interval:
            timer->set_interval(1);
            break;
        case Change::slower_interval:
            timer->set_interval(2000);
            break;
        case Change::off_and_on_again:
            timer->set_enabled(false);
            timer->set_enabled(true);
            break;
        case Change::destroy:
            delete timer;
            break;
        case Change::replace:
            timer->on_tick([&] { ++second; });
            break;
        }
    });
    QTRY_VERIFY(first >= 1);
    if (ticks_in_a_while < 0) {
        QTRY_VERIFY(first + second >= 4);
    } else {
        spin(100);
        QCOMPARE(first + second, ticks_in_a_while);
    }
    if (change == Change::replace) {
        QCOMPARE(first, 1);
        QVERIFY(second >= 3);
    }
    if (change == Change::destroy) {
        QVERIFY(guard.isNull());
        return;
    }
    QCOMPARE(timer->enabled(), enabled_after);
    QCOMPARE(timer->interval(), interval_after);
    delete timer;
}

void tst_QtTimer::input_behind_a_game_over_box_goes_nowhere()
{
    FakeClock clock;
    std::string log;
    QtServices services;
    InputTarget target(log);
    target.resize(40, 20);
    target.show();
    Named movement(log, "a", 1);
    movement.timer.on_tick([&] {
        log += 'a';
        if (movement.timer.ticks() == 2) {
            movement.timer.set_enabled(false);
            services.message_box("Mato törmäsi johonkin !", vinkerpo::msgbox::ok_only, "");
        }
    });
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            box->accept();
        }
    });
    poll->start();
    // The game ends at 2; Ctrl comes at 2.5, before the program has woken for that tick.
    clock.advance_ms(2.5);
    QTest::keyClick(&target, Qt::Key_Control);
    QCOMPARE(log, std::string("aa"));
    // Later input goes where it always did.
    QTest::keyClick(&target, Qt::Key_Control);
    QCOMPARE(log, std::string("aak"));
}

QTEST_MAIN(tst_QtTimer)
#include "qt_timer_test.moc"
