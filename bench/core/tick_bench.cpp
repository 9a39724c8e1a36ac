// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one movement tick must not grow with the trail: the trail is appended to and read
// at one computed position, never copied whole.
#include "looping_game.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MovementTick(benchmark::State &state)
{
    vinkerpo::bench::LoopingGame game;
    const auto entries = state.range(0);
    while (game.ticks() < entries)
        game.step();
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark's loop
        game.step();
    if (game.over())
        state.SkipWithError("the worm died");
    const std::size_t trail_entries = game.trail().size() / 4; // four digits an entry
    state.counters["trail_entries"] = static_cast<double>(trail_entries);
}
// A fixed number of ticks a run, so that each trail stays near its starting length.
BENCHMARK(BM_MovementTick)
    ->Arg(10)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Iterations(10'000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Memory of the trail after a long turbo game, spare capacity included.
void BM_TrailBytesPerTick(benchmark::State &state)
{
    double per_tick = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark's loop
        vinkerpo::bench::LoopingGame game;
        while (game.ticks() < 1'000'000)
            game.step();
        per_tick = static_cast<double>(game.trail().capacity()) / game.ticks();
    }
    state.counters["bytes_per_tick"] = per_tick;
}
BENCHMARK(BM_TrailBytesPerTick)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
