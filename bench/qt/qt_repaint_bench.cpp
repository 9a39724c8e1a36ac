// SPDX-License-Identifier: GPL-3.0-or-later
// What one movement tick costs the screen: a typical tick changes two cells (the head turns red,
// the tail cell black). Prints the painted region and the cells drawn per tick against a full
// board repaint, and what the hidden trail label costs per tick. Runs offscreen unless
// QT_QPA_PLATFORM says otherwise.
#include "board_bench_main.hpp"
#include "platform/qt/qt_label.hpp"

#include <QGuiApplication>
#include <QLabel>

#include <chrono>
#include <cstdio>
#include <string>

using Clock = std::chrono::steady_clock;
using vinkerpo::qt::QtBoard;
using vinkerpo::qt::QtLabel;
namespace colour = vinkerpo::colour;
namespace board = vinkerpo::board;

namespace {

struct Figures {
    double events_per_tick;
    double area_per_tick; // pixels
    double cells_per_tick; // cells drawn
    double us_per_tick; // time in paintEvent
};

Figures per_tick(const QtBoard::PaintRecord &r, int ticks)
{
    const double t = ticks;
    return { static_cast<double>(r.events) / t, static_cast<double>(r.area) / t,
        static_cast<double>(r.cells_drawn) / t, static_cast<double>(r.nanoseconds) / 1000.0 / t };
}

void print_row(const char *what, const Figures &f)
{
    std::printf("%-36s %8.2f %10.1f %8.1f %9.2f\n", what, f.events_per_tick, f.area_per_tick,
        f.cells_per_tick, f.us_per_tick);
}

} // namespace

int run_bench(QtBoard &board)
{
    constexpr int ticks = 5000;
    constexpr int length = 6; // worm length in cells

    // A worm crawling along the rows: head painted red, tail cell cleared, one frame per tick.
    board.reset_paint_record();
    int head = 700;
    for (int i = 0; i < length; ++i)
        board.set_fill(head + i, colour::red);
    head += length - 1;
    QCoreApplication::processEvents();
    board.reset_paint_record();
    // One step of the worm: the head moves on one cell, the tail cell is cleared.
    const auto crawl = [&] {
        const int next = head >= board::last_cell ? board::first_cell : head + 1;
        const int tail
            = next - length < board::first_cell ? next - length + board::cell_count : next - length;
        board.set_fill(next, colour::red);
        board.set_fill(tail, colour::black);
        head = next;
    };
    // Each tick is painted on its own, as when ticks come a frame or more apart (20 ms and
    // slower): the board hands its cells to Qt without waiting for the frame pacer.
    for (int t = 0; t < ticks; ++t) {
        crawl();
        board.present(true);
        QCoreApplication::processEvents();
    }
    const Figures worm = per_tick(board.paint_record(), ticks);

    // A tick that also eats: head, tail and a new food far away.
    board.reset_paint_record();
    for (int t = 0; t < ticks; ++t) {
        crawl();
        const int food = board::first_cell + (t * 737) % board::cell_count;
        board.set_fill(food, board.fill(food) == colour::blue ? colour::black : colour::blue);
        board.present(true);
        QCoreApplication::processEvents();
    }
    const Figures eating = per_tick(board.paint_record(), ticks);

    // For scale: the whole board repainted every tick.
    constexpr int full_ticks = 500;
    board.reset_paint_record();
    for (int t = 0; t < full_ticks; ++t) {
        board.update();
        QCoreApplication::processEvents();
    }
    const Figures full = per_tick(board.paint_record(), full_ticks);

    std::printf("Board repaint per movement tick (platform %s, device-pixel ratio %.2f)\n\n",
        qPrintable(QGuiApplication::platformName()), board.devicePixelRatioF());
    std::printf("%-36s %8s %10s %8s %9s\n", "tick", "paints", "pixels", "cells", "paint us");
    print_row("typical: head + tail (2 cells)", worm);
    print_row("eating: head + tail + food (3 cells)", eating);
    print_row("whole board, for comparison", full);
    std::printf("\nboard: %d x %d px, %d cells; a cell is 9 x 9 = 81 px, drawn with the up to 8\n"
                "neighbours its square overlaps by one pixel\n\n",
        board.width(), board.height(), board::cell_count + 2);

    // The trail: four digits appended to the hidden label every tick for the whole game.
    QLabel holder(QStringLiteral("0700"));
    holder.hide();
    QtLabel Label7(&holder);
    constexpr int appends = 200000;
    const auto start = Clock::now();
    char entry[5] = "0000";
    for (int t = 0; t < appends; ++t) {
        const int cell = board::first_cell + t % board::cell_count;
        entry[0] = static_cast<char>('0' + cell / 1000);
        entry[1] = static_cast<char>('0' + cell / 100 % 10);
        entry[2] = static_cast<char>('0' + cell / 10 % 10);
        entry[3] = static_cast<char>('0' + cell % 10);
        Label7.append_caption(entry);
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    std::printf("hidden trail label: %d appends, %.1f ns each, caption %zu bytes, QLabel text "
                "still %lld characters\n",
        appends, ns / appends, Label7.caption().size(),
        static_cast<long long>(holder.text().size()));
    return 0;
}
