// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_board.hpp"

#include "platform/board_geometry.h"
#include "platform/qt/qt_paint_counts.hpp"
#include "platform/qt/qt_twips.hpp"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vinkerpo::qt {

namespace {

using board::cell_twips;
using board::client_height_twips;
using board::client_width_twips;
using board::line_right_twips;
using board::line_top_twips;
using board::pitch_twips;
using board::place;

// Rounds to the nearest device pixel. At a ratio of 1.25 a pitch of 120 twips gives 10 and a cell
// of 135 twips gives 11.25, so 11.
int device(int twips, qreal dpr)
{
    return static_cast<int>(std::lround(twips * dpr / twips_per_pixel));
}

// Border and line thickness: one pixel at 96 dpi, a whole number of device pixels elsewhere.
int stroke(qreal dpr)
{
    return std::max(1, static_cast<int>(std::lround(dpr)));
}

bool whole(qreal dpr)
{
    return dpr == std::floor(dpr);
}

// The device pixels a logical rectangle may touch.
QRect device_cover(const QRect &r, qreal dpr)
{
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 before scaling. At
    // 1.25, logical columns 9..10 run from 11.25 to 13.75 and cover device columns 11..13.
    const int x0 = static_cast<int>(std::floor(r.left() * dpr));
    const int y0 = static_cast<int>(std::floor(r.top() * dpr));
    const int x1 = static_cast<int>(std::ceil((r.right() + 1) * dpr));
    const int y1 = static_cast<int>(std::ceil((r.bottom() + 1) * dpr));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// The logical rectangle whose repaint covers every device pixel of d. At a fractional ratio Qt
// rounds the region it paints, so one pixel more on each side keeps the edges from going stale.
QRect logical_cover(const QRect &d, qreal dpr)
{
    // Rounds outwards as well. At 1.25, device columns 0..10 end at 11 / 1.25 = 8.8, giving
    // logical 0..8, which the adjustment below widens to -1..9.
    const int x0 = static_cast<int>(std::floor(d.left() / dpr));
    const int y0 = static_cast<int>(std::floor(d.top() / dpr));
    const int x1 = static_cast<int>(std::ceil((d.right() + 1) / dpr));
    const int y1 = static_cast<int>(std::ceil((d.bottom() + 1) / dpr));
    QRect r(x0, y0, x1 - x0, y1 - y0);
    if (!whole(dpr))
        r.adjust(-1, -1, 1, 1);
    return r;
}

QColor colour_of(Colour c)
{
    return QColor::fromRgb(QRgb(0xFF000000u | c));
}

} // namespace

QtBoard::QtBoard(QWidget *parent)
    : QWidget(parent)
    , marked_(board::slot_count)
{
    // Written straight into the arrays, so no frame is requested while the widget is still being
    // built. Equal border and fill make each legend a single filled square.
    fill_[board::food_legend] = border_[board::food_legend] = colour::blue;
    fill_[board::mine_legend] = border_[board::mine_legend] = colour::yellow;
    plain_[board::food_legend] = plain_[board::mine_legend] = true;
    // paintEvent covers its whole region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(px(client_width_twips), px(client_height_twips));
}

QtBoard::~QtBoard()
{
    // The pacer must not keep a pointer to a destroyed board. If the pacer went first, the
    // QPointer is already null.
    if (pacer_)
        pacer_->forget(this);
}

std::size_t QtBoard::at(int n)
{
    if (!Cells::names_cell(n))
        throw NoSuchCell(n);
    return static_cast<std::size_t>(n);
}

Colour QtBoard::fill(int n) const
{
    return fill_[at(n)];
}
Colour QtBoard::border(int n) const
{
    return border_[at(n)];
}
bool QtBoard::plain(int n) const
{
    return plain_[at(n)];
}

void QtBoard::set_fill(int n, Colour c)
{
    const std::size_t i = at(n);
    // An unchanged colour costs no repaint. The check of n comes first, so a bad number throws
    // before anything is altered.
    if (fill_[i] == c)
        return;
    fill_[i] = c;
    repaint_cell(n);
}

void QtBoard::set_border(int n, Colour c)
{
    const std::size_t i = at(n);
    if (border_[i] == c)
        return;
    border_[i] = c;
    repaint_cell(n);
}

// One way only: no method gives a cell its round outline back.
void QtBoard::make_plain(int n)
{
    const std::size_t i = at(n);
    if (plain_[i])
        return;
    plain_[i] = true;
    repaint_cell(n);
}

QRect QtBoard::cell_rect(int n)
{
    // Called only for its check, since place() would compute a position for a number that names no
    // cell.
    at(n);
    const board::Place p = place(n);
    return QRect(px(p.left), px(p.top), px(cell_twips), px(cell_twips));
}

QRect QtBoard::device_cell_rect(int n, qreal dpr)
{
    at(n);
    const board::Place p = place(n);
    const int x0 = device(p.left, dpr);
    const int y0 = device(p.top, dpr);
    // The size is the difference of two rounded edges, not a rounded size, so a right edge falls
    // on the same pixel wherever it is computed. At a ratio of 1.3 the cell at left 0 is 12 pixels
    // wide, but the one at left 480 runs from 42 to 53 and is 11.
    return QRect(
        x0, y0, device(p.left + cell_twips, dpr) - x0, device(p.top + cell_twips, dpr) - y0);
}

QRect QtBoard::device_line_rect(qreal dpr)
{
    // At ratio 1 this is pixel row 272, the last one of the bottom cells (264..272), and 320
    // pixels long, one short of the board's width.
    return QRect(0, device(line_top_twips, dpr), device(line_right_twips, dpr), stroke(dpr));
}

void QtBoard::reset_paint_record()
{
    record_ = PaintRecord {};
}

FramePacer *QtBoard::pacer()
{
    // The pacer belongs to a window, so a board moved to another window leaves the old pacer
    // before it takes the new one.
    if (!pacer_ || pacer_->parent() != window()) {
        if (pacer_)
            pacer_->forget(this);
        pacer_ = FramePacer::of(this);
    }
    return pacer_;
}

void QtBoard::repaint_cell(int n)
{
    const auto i = static_cast<std::size_t>(n);
    // A cell that changes several times before the next frame is listed once; painting reads its
    // colours later and shows the latest.
    if (is_waiting_[i])
        return;
    is_waiting_[i] = true;
    waiting_.push_back(n);
    // Only the first waiting cell asks for a frame, and the later ones go with it. This relies on
    // present() emptying the list.
    if (waiting_.size() == 1)
        pacer()->request(this);
}

void QtBoard::present(bool)
{
    // Qt merges these into one paint event once the running handler has returned.
    const qreal dpr = devicePixelRatioF();
    for (const int n : waiting_) {
        // The flag and the list entry must go together: a flag left set would keep the cell from
        // ever being queued again.
        is_waiting_[static_cast<std::size_t>(n)] = false;
        update(logical_cover(device_cell_rect(n, dpr), dpr));
    }
    waiting_.clear();
}

void QtBoard::draw_cell(QPainter &painter, int n, qreal dpr) const
{
    const std::size_t i = static_cast<std::size_t>(n);
    const QRect d = device_cell_rect(n, dpr);
    const int b = stroke(dpr);
    if (plain_[i]) {
        if (border_[i] == fill_[i]) {
            painter.fillRect(d, colour_of(fill_[i]));
        } else {
            painter.fillRect(d, colour_of(border_[i]));
            // The border is what remains of the square filled first: at ratio 1 a 9 by 9 square
            // with a 7 by 7 fill inside.
            painter.fillRect(d.adjusted(b, b, -b, -b), colour_of(fill_[i]));
        }
        return;
    }
    // The outline a board cell has until the load sequence makes it plain.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour_of(border_[i]), b));
    painter.setBrush(colour_of(fill_[i]));
    // A pen is centred on the path it draws, so half its width inwards keeps the whole outline
    // inside d.
    const qreal half = b / 2.0;
    painter.drawEllipse(QRectF(d).adjusted(half, half, -half, -half));
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void QtBoard::paintEvent(QPaintEvent *event)
{
    const auto start = std::chrono::steady_clock::now();
    const qreal dpr = devicePixelRatioF();
    const QRegion &region = event->region();
    QPainter painter(this);
    // Work in device pixels: every edge below is a whole device pixel.
    painter.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));

    const int pitch = device(pitch_twips, dpr);
    const int size = device(cell_twips, dpr);
    // The marks are a member reused by each event, so those of the previous one are cleared first.
    std::fill(marked_.begin(), marked_.end(), false);
    long long area = 0;
    for (const QRect &r : region) {
        // Counted in logical pixels, before the conversion to device pixels.
        area += static_cast<long long>(r.width()) * r.height();
        const QRect d = device_cover(r, dpr);
        // Qt does not clear an opaque widget, so this is the ground seen around round cells and
        // beside the legends.
        painter.fillRect(d, Qt::black);
        // Screen columns s = 39 - c and rows k = r - 1 whose squares may reach into d; the exact
        // test below drops the extra ones.
        const int s_lo = std::max(0, (d.left() - size) / pitch - 1);
        // At ratio 1 (pitch 8, size 9), d covering columns 80..88 gives s from 7 to 12, of which
        // the exact test keeps 9, 10 and 11.
        const int s_hi = std::min(board::columns - 1, d.right() / pitch + 1);
        const int k_lo = std::max(0, (d.top() - size) / pitch - 1);
        const int k_hi = std::min(board::rows - 1, d.bottom() / pitch + 1);
        for (int k = k_lo; k <= k_hi; ++k) {
            for (int s = s_lo; s <= s_hi; ++s) {
                // Turns screen position into cell number: k = 0, s = 0 is 80, the top left; s = 39
                // is 41, the top right; k = 33, s = 0 is 1400.
                const int n = board::columns * (k + 2) - s;
                if (device_cell_rect(n, dpr).intersects(d))
                    marked_[static_cast<std::size_t>(n)] = true;
            }
        }
        // The legends lie outside the grid, so the ranges above cannot find them.
        for (int n : { 0, 1 }) {
            if (device_cell_rect(n, dpr).intersects(d))
                marked_[static_cast<std::size_t>(n)] = true;
        }
    }

    record_.last_cells.clear();
    // Drawing waits until all rectangles are marked, so a cell touched by two of them is drawn
    // once, and the order stays ascending across the whole region. Where squares overlap, the left
    // or lower neighbour has the higher number and ends on top.
    for (int n = 0; n <= board::last_cell; ++n) {
        if (!marked_[static_cast<std::size_t>(n)])
            continue;
        draw_cell(painter, n, dpr);
        record_.last_cells.push_back(n);
    }
    // Line1, in white, over the bottom edge of the last row.
    painter.fillRect(device_line_rect(dpr), Qt::white);

    ++record_.events;
    // Shared by all boards, and not cleared by reset_paint_record().
    ++PaintCounts::board;
    record_.cells_drawn += static_cast<long long>(record_.last_cells.size());
    record_.area += area;
    record_.last_region = region;
    record_.nanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - start)
                               .count();
}

} // namespace vinkerpo::qt
