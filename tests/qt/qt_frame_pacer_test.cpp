// SPDX-License-Identifier: GPL-3.0-or-later
// The frame pacer: the board and the labels of one window reach the screen at most once per
// display frame, at once when the window's last paint is older than a frame, and every change
// made in between goes out in the one paint of the next frame.
#include "paint_counter.hpp"
#include "platform/qt/qt_board.hpp"
#include "platform/qt/qt_frame_pacer.hpp"
#include "platform/qt/qt_label.hpp"
#include "platform/qt/qt_timer.hpp"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <vector>

using vinkerpo::Colour;
using vinkerpo::qt::FramePacer;
using vinkerpo::qt::QtBoard;
using vinkerpo::qt::QtLabel;
using vinkerpo::qt::QtTimer;
namespace colour = vinkerpo::colour;

namespace {

// A main window in small: the board and one label in one top-level widget.
struct Window {
    QWidget top;
    QtBoard *board;
    QLabel *label;
    QtLabel score;
    Window()
        : board(new QtBoard(&top))
        , label(new QLabel(QStringLiteral("0"), &top))
        , score(label)
    {
        for (int n = 41; n <= 1400; ++n)
            board->make_plain(n);
        label->setGeometry(330, 10, 60, 20);
        top.resize(400, 340);
        top.show();
    }
    FramePacer *pacer() const { return FramePacer::of(board); }
    // Lets every waiting change out and paints it.
    void settle()
    {
        QTRY_VERIFY(board->waiting_cells().empty());
        QCoreApplication::processEvents();
    }
    // A change that goes out at once and is painted: the window has just painted.
    void paint_now(int cell, Colour c)
    {
        QTest::qWait(static_cast<int>(2000 * pacer()->frame_seconds()));
        board->set_fill(cell, c);
        QVERIFY(board->waiting_cells().empty());
        QCoreApplication::processEvents();
    }
};

bool drew(const QtBoard &board, int cell)
{
    const auto &cells = board.paint_record().last_cells;
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

} // namespace

class tst_FramePacer : public QObject {
    Q_OBJECT

private slots:
    void board_and_labels_of_a_window_share_one_pacer();
    // After a frame without paints, a handler's changes go to Qt at once, all of them, and
    // are painted together when the handler returns.
    void changes_after_a_quiet_frame_go_out_at_once();
    // Within a frame of the last paint, changes wait, and the next frame paints all of them,
    // made in several handlers, in one paint.
    void changes_within_a_frame_wait_and_go_out_together();
    // The movement timer at 1 ms: every tick runs, the window paints at most once a frame, and
    // what is on the screen at the end is the latest board.
    void timer_at_one_ms_paints_once_per_frame();
    // The game reads captions back from the adapter and anyone else from the QLabel: neither
    // waits for the frame; only the paint does, and refresh() asked for within a frame paints
    // with that frame.
    void caption_is_current_at_once_and_painted_with_the_frame();
    // A message box holds every QtTimer; the pacer's frames go on, so what the handler changed
    // before opening the box is on the screen behind it.
    void message_box_does_not_hold_the_frames();
};

void tst_FramePacer::board_and_labels_of_a_window_share_one_pacer()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.top));
    FramePacer *pacer = w.pacer();
    QVERIFY(pacer != nullptr);
    QCOMPARE(FramePacer::of(w.label), pacer);
    QWidget other;
    QVERIFY(FramePacer::of(&other) != pacer);
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): the QVERIFY above returns on null
    QVERIFY(pacer->frame_seconds() > 0);
    QVERIFY(pacer->frame_seconds() <= 1);
}

void tst_FramePacer::changes_after_a_quiet_frame_go_out_at_once()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.top));
    w.board->set_fill(705, colour::red);
    w.board->set_border(705, colour::red);
    w.settle();
    QTest::qWait(static_cast<int>(2000 * w.pacer()->frame_seconds()));
    w.board->reset_paint_record();

    // One handler: a head painted, a tail erased, a food placed.
    w.board->set_fill(700, colour::red);
    w.board->set_fill(705, colour::black);
    w.board->set_border(705, colour::black);
    w.board->set_fill(41, colour::blue);
    QVERIFY(w.board->waiting_cells().empty());
    QCOMPARE(w.board->paint_record().events, 0);
    QCoreApplication::processEvents();
    QCOMPARE(w.board->paint_record().events, 1);
    for (int cell : { 700, 705, 41 })
        QVERIFY2(drew(*w.board, cell), qPrintable(QString::number(cell)));
}

void tst_FramePacer::changes_within_a_frame_wait_and_go_out_together()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.top));
    w.settle();
    w.paint_now(700, colour::red);
    QElapsedTimer since_paint;
    since_paint.start();
    w.board->reset_paint_record();

    // Three handlers, each with the event loop after it, all within the frame.
    w.board->set_fill(701, colour::red);
    QCoreApplication::processEvents();
    w.board->set_fill(702, colour::red);
    w.board->set_fill(700, colour::black);
    QCoreApplication::processEvents();
    w.board->set_fill(703, colour::red);
    if (static_cast<double>(since_paint.elapsed()) * 2 >= 1000 * w.pacer()->frame_seconds())
        QSKIP("the machine took half a frame for a few events");
    QCOMPARE(w.board->paint_record().events, 0);
    QCOMPARE(w.board->waiting_cells(), (std::vector<int> { 701, 702, 700, 703 }));
    QCOMPARE(w.board->fill(703), colour::red);

    QTRY_COMPARE(w.board->paint_record().events, 1);
    for (int cell : { 700, 701, 702, 703 })
        QVERIFY2(drew(*w.board, cell), qPrintable(QString::number(cell)));
    QVERIFY(w.board->waiting_cells().empty());
}

void tst_FramePacer::timer_at_one_ms_paints_once_per_frame()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.top));
    w.settle();
    w.board->reset_paint_record();

    QEventLoop loop;
    QtTimer timer(1, false);
    int cell = 700;
    long long ticks = 0;
    timer.on_tick([&] {
        ++ticks;
        w.board->set_fill(cell, colour::black);
        cell = cell >= 1400 ? 41 : cell + 1;
        w.board->set_fill(cell, colour::red);
        if (ticks == 300) {
            timer.set_enabled(false);
            loop.quit();
        }
    });
    QElapsedTimer clock;
    clock.start();
    timer.set_enabled(true);
    loop.exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    w.settle();

    QCOMPARE(ticks, 300);
    // A slow machine paints less often, never more.
    const double frames = seconds / w.pacer()->frame_seconds();
    QVERIFY2(static_cast<double>(w.board->paint_record().events) <= frames + 2,
        qPrintable(QStringLiteral("%1 paints in %2 frames")
                       .arg(w.board->paint_record().events)
                       .arg(frames)));
    QVERIFY(w.board->paint_record().events >= 1);
    // The latest board is on the screen: the backing store holds the head where it ended.
    // (The board lies at the window's top-left corner.)
    const auto *store = dynamic_cast<QImage *>(w.top.backingStore()->paintDevice());
    QVERIFY(store != nullptr);
    const QPoint centre = QtBoard::device_cell_rect(cell, w.board->devicePixelRatio()).center();
    QCOMPARE(store->pixel(centre) & 0xFFFFFFu, colour::red);
    const QPoint before = QtBoard::device_cell_rect(cell - 1, w.board->devicePixelRatio()).center();
    QCOMPARE(store->pixel(before) & 0xFFFFFFu, colour::black);
}

void tst_FramePacer::caption_is_current_at_once_and_painted_with_the_frame()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.top));
    w.settle();
    PaintCounter counter;
    w.label->installEventFilter(&counter);
    w.paint_now(700, colour::red);
    QElapsedTimer since_paint;
    since_paint.start();
    counter.paints = 0;

    w.score.set_caption("1");
    w.score.refresh();
    const bool within_frame
        = static_cast<double>(since_paint.elapsed()) * 2 < 1000 * w.pacer()->frame_seconds();
    QCOMPARE(w.score.caption(), std::string("1"));
    QCOMPARE(w.label->text(), QStringLiteral("1"));
    if (!within_frame)
        QSKIP("the machine took half a frame for a caption");
    QCOMPARE(counter.paints, 0);
    QTRY_COMPARE(counter.paints, 1);
    QVERIFY(w.label->updatesEnabled());
}

void tst_FramePacer::message_box_does_not_hold_the_frames()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.top));
    w.settle();
    w.paint_now(700, colour::red);
    w.board->reset_paint_record();
    w.board->set_fill(701, colour::red);
    w.score.set_caption("7");
    QtTimer::hold_all(true);
    QTRY_VERIFY(w.board->paint_record().events > 0);
    QVERIFY(drew(*w.board, 701));
    QTRY_VERIFY(w.label->updatesEnabled());
    QtTimer::hold_all(false);
}

QTEST_MAIN(tst_FramePacer)
#include "qt_frame_pacer_test.moc"
