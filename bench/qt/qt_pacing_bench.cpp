// SPDX-License-Identifier: GPL-3.0-or-later
// How well QtTimer keeps its pace: a movement-timer-like load (one cell coloured per tick, so the
// board repaints one cell) at the intervals the game uses, from turbo 1 ms to level 20's 200 ms.
// Prints ticks per second against the ideal and the gaps between ticks; a plain precise QTimer at
// 1 ms runs the same load for comparison. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "board_bench_main.hpp"
#include "platform/qt/qt_timer.hpp"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using Clock = std::chrono::steady_clock;
using vinkerpo::qt::QtBoard;
using vinkerpo::qt::QtTimer;
namespace board = vinkerpo::board;

namespace {

struct Result {
    const char *timer;
    int interval;
    double seconds;
    std::size_t ticks;
    double per_second;
    double median_ms;
    double p99_ms;
    double max_ms;
    double paints_per_second;
};

// The tick's work: the head moves on one cell and is painted red, the cell it left turns black.
class Load {
public:
    explicit Load(QtBoard &board)
        : board_(board)
    { }
    void tick()
    {
        stamps.push_back(Clock::now());
        board_.set_fill(cell_, vinkerpo::colour::black);
        cell_ = cell_ >= board::last_cell ? board::first_cell : cell_ + 1;
        board_.set_fill(cell_, vinkerpo::colour::red);
    }
    std::vector<Clock::time_point> stamps;

private:
    QtBoard &board_;
    int cell_ = 700;
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

Result measure(const char *name, int interval, double seconds, QtBoard &board,
    const std::function<void(std::function<void()>)> &run)
{
    Load load(board);
    load.stamps.reserve(static_cast<std::size_t>(seconds * 1000 / interval) + 16);
    board.reset_paint_record();
    const auto start = Clock::now();
    run([&] { load.tick(); });
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> gaps;
    for (std::size_t i = 1; i < load.stamps.size(); ++i)
        gaps.push_back(ms(load.stamps[i] - load.stamps[i - 1]));
    std::sort(gaps.begin(), gaps.end());
    auto at = [&](double q) {
        if (gaps.empty())
            return 0.0;
        return gaps[std::min(
            gaps.size() - 1, static_cast<std::size_t>(q * static_cast<double>(gaps.size())))];
    };
    return Result { name, interval, elapsed, load.stamps.size(),
        static_cast<double>(load.stamps.size()) / elapsed, at(0.5), at(0.99),
        gaps.empty() ? 0.0 : gaps.back(),
        static_cast<double>(board.paint_record().events) / elapsed };
}

// Runs `tick` on a QtTimer for the given time.
Result with_qt_timer(int interval, double seconds, QtBoard &board)
{
    return measure("QtTimer", interval, seconds, board, [&](std::function<void()> tick) {
        QEventLoop loop;
        QtTimer timer(interval, false);
        const auto end = Clock::now()
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        timer.on_tick([&] {
            tick();
            if (Clock::now() >= end) {
                timer.set_enabled(false);
                loop.quit();
            }
        });
        timer.set_enabled(true);
        loop.exec();
    });
}

// The same with a plain QTimer(Qt::PreciseTimer).
Result with_plain_qtimer(int interval, double seconds, QtBoard &board)
{
    return measure("QTimer precise", interval, seconds, board, [&](std::function<void()> tick) {
        QEventLoop loop;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(interval);
        const auto end = Clock::now()
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        QObject::connect(&timer, &QTimer::timeout, [&] {
            tick();
            if (Clock::now() >= end) {
                timer.stop();
                loop.quit();
            }
        });
        timer.start();
        loop.exec();
    });
}

} // namespace

int run_bench(QtBoard &board)
{
    struct Run {
        bool plain;
        int interval;
        double seconds;
    };
    const Run runs[] = { { false, 1, 4.0 }, { false, 2, 3.0 }, { false, 5, 3.0 },
        { false, 10, 3.0 }, { false, 50, 3.0 }, { false, 200, 4.0 }, { true, 1, 4.0 } };

    std::printf("Movement-timer pacing, one cell repainted per tick (platform %s)\n\n",
        qPrintable(QGuiApplication::platformName()));
    std::printf("%-15s %8s %7s %7s %9s %9s %11s %9s %9s %9s\n", "timer", "interval", "seconds",
        "ticks", "ticks/s", "ideal/s", "gap median", "gap p99", "gap max", "paints/s");
    for (const Run &run : runs) {
        const Result r = run.plain ? with_plain_qtimer(run.interval, run.seconds, board)
                                   : with_qt_timer(run.interval, run.seconds, board);
        std::printf("%-15s %6d ms %7.2f %7zu %9.1f %9.1f %8.3f ms %6.3f ms %6.3f ms %9.1f\n",
            r.timer, r.interval, r.seconds, r.ticks, r.per_second, 1000.0 / r.interval, r.median_ms,
            r.p99_ms, r.max_ms, r.paints_per_second);
        std::fflush(stdout);
    }
    return 0;
}
