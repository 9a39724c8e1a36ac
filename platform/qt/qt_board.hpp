// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/qt_frame_pacer.hpp"
#include "platform/toolkit.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <array>
#include <cstddef>
#include <vector>

class QPainter;

namespace vinkerpo::qt {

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

    std::array<Colour, board::slot_count> fill_ {}; // by cell number
    std::array<Colour, board::slot_count> border_ {};
    std::array<bool, board::slot_count> plain_ {};
    std::vector<bool> marked_; // cells touched by the region being painted
    std::vector<int> waiting_;
    std::array<bool, board::slot_count> is_waiting_ {};
    QPointer<FramePacer> pacer_;
    PaintRecord record_;
};

} // namespace vinkerpo::qt
