// SPDX-License-Identifier: GPL-3.0-or-later
// The board widget: where each cell lands on screen, what a cell looks like, which numbers name
// no cell, and that a change repaints only the cells it touched. Run at several scale factors
// (QT_SCALE_FACTOR), so every pixel check works in device pixels.
#include "platform/qt/qt_board.hpp"

#include <QBackingStore>
#include <QTest>

#include <cmath>
#include <set>
#include <vector>

using vinkerpo::Colour;
using vinkerpo::NoSuchCell;
using vinkerpo::qt::QtBoard;
namespace colour = vinkerpo::colour;

namespace {

// Where a cell should be, in twips, worked out from its row and column.
QPoint twips_of(int n)
{
    if (n == 0)
        return { 120, 4320 };
    if (n == 1)
        return { 120, 4680 };
    const int row = (n - 1) / 40;
    const int column = (n - 1) % 40;
    return { (39 - column) * 120, (row - 1) * 120 };
}

// Its device pixels: each edge rounded from twips on its own.
QRect expected_device_rect(int n, qreal dpr)
{
    const QPoint t = twips_of(n);
    auto d = [dpr](int twips) { return static_cast<int>(std::lround(twips * dpr / 15)); };
    return QRect(QPoint(d(t.x()), d(t.y())), QPoint(d(t.x() + 135) - 1, d(t.y() + 135) - 1));
}

Colour rgb_at(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

int border_width(qreal dpr)
{
    return std::max(1, static_cast<int>(std::lround(dpr)));
}

// Whether a pixel of cell n is drawn over by something painted after it: a higher-numbered
// neighbour (left on screen, below, below-left, below-right) or Line1.
bool covered_later(int n, int x, int y, qreal dpr)
{
    if (n < 41)
        return false;
    const int column = (n - 1) % 40;
    std::vector<int> later = { n + 40 };
    if (column != 39)
        later.insert(later.end(), { n + 1, n + 41 });
    if (column != 0)
        later.push_back(n + 39);
    for (int m : later) {
        if (m <= 1400 && expected_device_rect(m, dpr).contains(x, y))
            return true;
    }
    const int line = static_cast<int>(std::lround(4080 * dpr / 15));
    return y >= line && y < line + border_width(dpr);
}

// Every pixel of a plain cell that is not drawn over later: the border ring in one colour, the
// inside in the other.
void check_cell_pixels(const QImage &image, int n, Colour fill, Colour border)
{
    const qreal dpr = image.devicePixelRatio();
    const QRect r = expected_device_rect(n, dpr);
    const int b = border_width(dpr);
    const QRect inside = r.adjusted(b, b, -b, -b);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (covered_later(n, x, y, dpr))
                continue;
            const Colour want = inside.contains(x, y) ? fill : border;
            if (rgb_at(image, x, y) != want)
                QFAIL(qPrintable(QStringLiteral("cell %1 pixel (%2, %3): %4, wanted %5")
                                     .arg(n)
                                     .arg(x)
                                     .arg(y)
                                     .arg(rgb_at(image, x, y), 6, 16, QChar('0'))
                                     .arg(want, 6, 16, QChar('0'))));
        }
    }
}

// A board prepared as the load sequence leaves it: every board cell plain and black.
void make_all_plain(QtBoard &board)
{
    for (int n = 41; n <= 1400; ++n)
        board.make_plain(n);
}

// What the window really shows: the backing store after the partial repaints. (The offscreen
// platform's screen grab drops the scale factor, so read the store itself.)
QImage on_screen(QtBoard &board)
{
    auto *image = dynamic_cast<QImage *>(board.backingStore()->paintDevice());
    if (!image)
        return QImage();
    return image->copy(QRect(QPoint(), board.size() * board.devicePixelRatio()))
        .convertToFormat(QImage::Format_RGB32);
}

QImage full_repaint(QtBoard &board)
{
    return board.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_QtBoard : public QObject {
    Q_OBJECT

private slots:
    // Board cells step 8 pixels leftwards and downwards from the top-right corner, 9 pixels
    // square; the legend squares lie below the board at the left.
    void cell_rect_data();
    void cell_rect();

    // The game relies on the failure: leaving the board at the top or bottom ends a game.
    void numbers_that_name_no_cell_throw_data();
    void numbers_that_name_no_cell_throw();
    void legend_and_board_cells_start_as_designed();

    void coloured_cell_shows_at_its_pixels_data();
    void coloured_cell_shows_at_its_pixels();
    void legend_squares_show_blue_and_yellow();
    void line1_crosses_the_bottom_row_in_white();
    void cell_is_round_until_made_plain();
    // Neighbours overlap by one pixel; the higher number is drawn last and wins the overlap.
    void overlap_goes_to_the_higher_number();

    // Painting goes by cell: a change repaints the changed cell and the neighbours it
    // overlaps, nothing more, and what is on screen afterwards equals a full repaint.
    void change_repaints_only_its_cells_data();
    void change_repaints_only_its_cells();
    void unchanged_colour_repaints_nothing_data();
    void unchanged_colour_repaints_nothing();
    void screen_matches_a_full_repaint_after_many_changes();
};

void tst_QtBoard::cell_rect_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("41, top-right corner") << 41 << QRect(312, 0, 9, 9);
    QTest::newRow("80, top-left corner") << 80 << QRect(0, 0, 9, 9);
    QTest::newRow("81, right edge of the second row") << 81 << QRect(312, 8, 9, 9);
    QTest::newRow("700, the starting head") << 700 << QRect(160, 128, 9, 9);
    QTest::newRow("701, left of the head") << 701 << QRect(152, 128, 9, 9);
    QTest::newRow("1361, bottom-right corner") << 1361 << QRect(312, 264, 9, 9);
    QTest::newRow("1400, bottom-left corner") << 1400 << QRect(0, 264, 9, 9);
    QTest::newRow("0, food legend") << 0 << QRect(8, 288, 9, 9);
    QTest::newRow("1, mine legend") << 1 << QRect(8, 312, 9, 9);
}

void tst_QtBoard::cell_rect()
{
    QFETCH(int, cell);
    QFETCH(QRect, rect);
    QCOMPARE(QtBoard::cell_rect(cell), rect);
    QCOMPARE(QtBoard::device_cell_rect(cell, 1.0), rect);
}

void tst_QtBoard::numbers_that_name_no_cell_throw_data()
{
    QTest::addColumn<int>("cell");
    QTest::newRow("40, just above the top row") << 40;
    QTest::newRow("1401, just below the bottom row") << 1401;
    QTest::newRow("2, between legend and board") << 2;
    QTest::newRow("-1, negative") << -1;
    QTest::newRow("-40, far above") << -40;
}

void tst_QtBoard::numbers_that_name_no_cell_throw()
{
    QFETCH(int, cell);
    QtBoard board;
    QVERIFY_THROWS_EXCEPTION(NoSuchCell, board.fill(cell));
    QVERIFY_THROWS_EXCEPTION(NoSuchCell, board.set_fill(cell, colour::red));
    QVERIFY_THROWS_EXCEPTION(NoSuchCell, board.set_border(cell, colour::black));
    QVERIFY_THROWS_EXCEPTION(NoSuchCell, board.make_plain(cell));
    QVERIFY_THROWS_EXCEPTION(NoSuchCell, QtBoard::cell_rect(cell));
    try {
        board.fill(cell);
    } catch (const NoSuchCell &e) {
        QCOMPARE(e.number(), cell);
    }
}

void tst_QtBoard::legend_and_board_cells_start_as_designed()
{
    QtBoard board;
    QCOMPARE(board.fill(0), colour::blue);
    QCOMPARE(board.border(0), colour::blue);
    QCOMPARE(board.fill(1), colour::yellow);
    QCOMPARE(board.border(1), colour::yellow);
    QVERIFY(board.plain(0));
    QVERIFY(board.plain(1));
    for (int n : { 41, 700, 1400 }) {
        QCOMPARE(board.fill(n), colour::black);
        QCOMPARE(board.border(n), colour::black);
        QVERIFY(!board.plain(n));
    }
    board.set_fill(700, colour::blue);
    QCOMPARE(board.fill(700), colour::blue);
    QCOMPARE(board.fill(701), colour::black);
    QCOMPARE(board.size(), QSize(321, 336));
}

void tst_QtBoard::coloured_cell_shows_at_its_pixels_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<Colour>("fill");
    QTest::addColumn<Colour>("border");
    QTest::newRow("food in the middle") << 700 << colour::blue << colour::black;
    QTest::newRow("food in the top-right corner") << 41 << colour::blue << colour::black;
    QTest::newRow("food on the left edge") << 120 << colour::blue << colour::black;
    QTest::newRow("mine with a red border") << 905 << colour::yellow << colour::red;
}

void tst_QtBoard::coloured_cell_shows_at_its_pixels()
{
    QFETCH(int, cell);
    QFETCH(Colour, fill);
    QFETCH(Colour, border);
    QtBoard board;
    make_all_plain(board);
    board.set_fill(cell, fill);
    board.set_border(cell, border);
    const QImage image = board.grab().toImage();
    check_cell_pixels(image, cell, fill, border);

    // Just outside the square the black board shows.
    const QRect r = expected_device_rect(cell, image.devicePixelRatio());
    if (r.left() > 0)
        QCOMPARE(rgb_at(image, r.left() - 1, r.center().y()), colour::black);
    if (r.top() > 0)
        QCOMPARE(rgb_at(image, r.center().x(), r.top() - 1), colour::black);
    if (r.right() + 1 < image.width())
        QCOMPARE(rgb_at(image, r.right() + 1, r.center().y()), colour::black);
    QCOMPARE(rgb_at(image, r.center().x(), r.bottom() + 1), colour::black);
}

void tst_QtBoard::legend_squares_show_blue_and_yellow()
{
    QtBoard board;
    const QImage image = board.grab().toImage();
    check_cell_pixels(image, 0, colour::blue, colour::blue);
    check_cell_pixels(image, 1, colour::yellow, colour::yellow);
    // Between and beside them the background is black.
    const QRect food = expected_device_rect(0, image.devicePixelRatio());
    const QRect mine = expected_device_rect(1, image.devicePixelRatio());
    QCOMPARE(rgb_at(image, food.center().x(), (food.bottom() + mine.top()) / 2), colour::black);
    QCOMPARE(rgb_at(image, food.right() + 1, food.center().y()), colour::black);
}

void tst_QtBoard::line1_crosses_the_bottom_row_in_white()
{
    QtBoard board;
    make_all_plain(board);
    const QImage image = board.grab().toImage();
    const qreal dpr = image.devicePixelRatio();
    const int y = static_cast<int>(std::lround(4080 * dpr / 15));
    const int end = static_cast<int>(std::lround(4800 * dpr / 15));
    for (int x : { 0, end / 2, end - 1 })
        QCOMPARE(rgb_at(image, x, y), 0xFFFFFFu);
    QCOMPARE(rgb_at(image, end, y), colour::black);
    QCOMPARE(rgb_at(image, end / 2, y - border_width(dpr)), colour::black);
    QCOMPARE(rgb_at(image, end / 2, y + border_width(dpr)), colour::black);
}

void tst_QtBoard::cell_is_round_until_made_plain()
{
    QtBoard board;
    board.set_fill(700, colour::red);
    board.set_border(700, colour::red);
    QImage image = board.grab().toImage();
    const QRect r = expected_device_rect(700, image.devicePixelRatio());
    QCOMPARE(rgb_at(image, r.center().x(), r.center().y()), colour::red);
    QCOMPARE(rgb_at(image, r.left(), r.top()), colour::black); // a circle leaves the corner

    board.make_plain(700);
    QVERIFY(board.plain(700));
    QVERIFY(!board.plain(701));
    make_all_plain(board);
    image = board.grab().toImage();
    check_cell_pixels(image, 700, colour::red, colour::red);
}

void tst_QtBoard::overlap_goes_to_the_higher_number()
{
    QtBoard board;
    make_all_plain(board);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    // 701 lies left of 700 and shares its left column.
    board.set_fill(700, colour::blue);
    board.set_border(700, colour::red);
    board.set_fill(701, colour::yellow);
    board.set_border(701, colour::green);
    QTRY_VERIFY(board.paint_record().events > 0);
    QCoreApplication::processEvents();

    const qreal dpr = on_screen(board).devicePixelRatio();
    const QRect mine = expected_device_rect(700, dpr);
    const QRect left = expected_device_rect(701, dpr);
    QVERIFY(left.right() >= mine.left());
    // Repaint 700 alone: the shared column must stay 701's.
    board.reset_paint_record();
    board.set_fill(700, colour::magenta);
    QTRY_VERIFY(board.paint_record().events > 0);
    const QImage image = on_screen(board);
    QCOMPARE(rgb_at(image, mine.left(), mine.center().y()), colour::green);
    QCOMPARE(rgb_at(image, mine.right(), mine.center().y()), colour::red);
    QCOMPARE(rgb_at(image, mine.center().x(), mine.center().y()), colour::magenta);
    QCOMPARE(image, full_repaint(board));
}

void tst_QtBoard::change_repaints_only_its_cells_data()
{
    QTest::addColumn<QList<int>>("changed");
    QTest::newRow("head alone") << QList<int> { 700 };
    QTest::newRow("head and tail far apart") << QList<int> { 700, 1012 };
    QTest::newRow("head next to the tail") << QList<int> { 700, 701 };
    QTest::newRow("top-right corner") << QList<int> { 41 };
    QTest::newRow("bottom row under Line1") << QList<int> { 1390 };
}

void tst_QtBoard::change_repaints_only_its_cells()
{
    QFETCH(QList<int>, changed);
    QtBoard board;
    make_all_plain(board);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    QCoreApplication::processEvents();
    board.reset_paint_record();

    for (int n : changed)
        board.set_fill(n, colour::red);
    QTRY_VERIFY(board.paint_record().events > 0);
    QCoreApplication::processEvents();

    const QtBoard::PaintRecord &record = board.paint_record();
    QCOMPARE(record.events, 1);
    // The region covers the changed cells and, apart from rounding at fractional scale
    // factors, nothing else.
    const qreal dpr = board.devicePixelRatioF();
    const int slack = dpr == std::floor(dpr) ? 0 : 2;
    QRegion wanted;
    for (int n : changed) {
        QVERIFY(record.last_region.contains(QtBoard::cell_rect(n)));
        wanted += QtBoard::cell_rect(n).adjusted(-slack, -slack, slack, slack);
    }
    QCOMPARE(record.last_region.subtracted(wanted), QRegion());

    // Drawn: the changed cells and the neighbours whose squares reach into them.
    std::set<int> drawn(record.last_cells.begin(), record.last_cells.end());
    QCOMPARE(drawn.size(), record.last_cells.size());
    QVERIFY(std::is_sorted(record.last_cells.begin(), record.last_cells.end()));
    const int reach = slack ? 2 : 1;
    for (int n : changed)
        QVERIFY(drawn.count(n));
    for (int d : drawn) {
        bool near = false;
        for (int n : changed) {
            const int rows = std::abs((d - 1) / 40 - (n - 1) / 40);
            const int columns = std::abs((d - 1) % 40 - (n - 1) % 40);
            near = near || (rows <= reach && columns <= reach);
        }
        QVERIFY2(near, qPrintable(QStringLiteral("cell %1 drawn").arg(d)));
    }
    if (!slack)
        QVERIFY(drawn.size() <= 9 * static_cast<std::size_t>(changed.size()));
}

void tst_QtBoard::unchanged_colour_repaints_nothing_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("fill black on black") << 0;
    QTest::newRow("border black on black") << 1;
    QTest::newRow("plain again") << 2;
}

void tst_QtBoard::unchanged_colour_repaints_nothing()
{
    QFETCH(int, operation);
    QtBoard board;
    make_all_plain(board);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    QCoreApplication::processEvents();
    board.reset_paint_record();

    for (int n = 41; n <= 1400; ++n) {
        if (operation == 0)
            board.set_fill(n, colour::black);
        else if (operation == 1)
            board.set_border(n, colour::black);
        else
            board.make_plain(n);
    }
    // A marker change afterwards proves the event loop did paint.
    board.set_fill(700, colour::blue);
    QTRY_VERIFY(board.paint_record().events > 0);
    QCoreApplication::processEvents();
    QCOMPARE(board.paint_record().events, 1);
    QVERIFY(board.paint_record().last_cells.size() <= 25);
}

void tst_QtBoard::screen_matches_a_full_repaint_after_many_changes()
{
    QtBoard board;
    make_all_plain(board);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    QCoreApplication::processEvents();

    // A worm's path across the board with food and mines about, a step at a time.
    const Colour colours[] = { colour::red, colour::blue, colour::yellow, colour::green,
        colour::magenta, colour::black };
    int cell = 700;
    const int steps[] = { 1, 1, 40, 40, -1, -1, -1, -40, 1, 40, 40, 40, -1 };
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            cell += steps[i];
            board.set_fill(cell, colours[(i + static_cast<std::size_t>(round)) % 6]);
            if (i % 3 == 0)
                board.set_border(cell + 1, colours[i % 6]);
        }
        board.set_fill(41 + 13 * round, colour::blue);
        board.set_fill(1400 - 7 * round, colour::yellow);
        QCoreApplication::processEvents();
    }
    // The last rounds may wait for the next display frame.
    QTRY_VERIFY(board.waiting_cells().empty());
    QTRY_VERIFY(board.paint_record().events > 0);
    QCoreApplication::processEvents();
    QCOMPARE(on_screen(board), full_repaint(board));
}

QTEST_MAIN(tst_QtBoard)
#include "qt_board_test.moc"
