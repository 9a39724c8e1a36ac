// SPDX-License-Identifier: GPL-3.0-or-later
// The periodic timer: ticks while enabled, none after disabling (not even one that was already
// due), one tick for a backlog, nothing while held, and a handler free to change or destroy its
// own timer. Nothing here measures pace; bench/qt does.
#include "platform/qt/qt_toolkit.hpp"

#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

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
    // A late timer slips: a backlog of periods gives one tick, not a burst.
    void backlog_gives_one_tick();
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

void tst_QtTimer::backlog_gives_one_tick()
{
    QtTimer timer(1, true);
    int count = 0;
    timer.on_tick([&] { ++count; });
    busy(30);
    QCoreApplication::processEvents();
    QCOMPARE(count, 1);
    // And it goes on at its pace afterwards.
    QTRY_VERIFY(count >= 3);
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

QTEST_MAIN(tst_QtTimer)
#include "qt_timer_test.moc"
