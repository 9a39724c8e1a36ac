// SPDX-License-Identifier: GPL-3.0-or-later
// An hour of turbo play at 1 ms a tick, 3,600,000 ticks, steered round a closed loop. Prints the
// tick cost at the start and at the end and the process's peak memory: the cost stays flat and
// memory grows by the trail alone.
#include "looping_game.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

long peak_kib()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    const long total = argc > 1 ? std::atol(argv[1]) : 3'600'000;
    constexpr long window = 100'000;
    using clock = std::chrono::steady_clock;

    vinkerpo::bench::LoopingGame game;
    const long start_kib = peak_kib();
    std::printf("%12s %14s %12s %14s\n", "ticks", "ns per tick", "peak KiB", "trail bytes");
    auto mark = clock::now();
    for (long t = 1; t <= total; ++t) {
        game.step();
        if (game.over()) {
            std::printf("the worm died at tick %ld\n", t);
            return 1;
        }
        if (t % window == 0 && (t == window || t % (window * 6) == 0 || t == total)) {
            const auto now = clock::now();
            const double ns = std::chrono::duration<double, std::nano>(now - mark).count() / window;
            std::printf("%12ld %14.1f %12ld %14zu\n", t, ns, peak_kib(), game.trail().capacity());
        }
        if (t % window == 0)
            mark = clock::now();
    }
    const double grown = static_cast<double>(peak_kib() - start_kib) * 1024.0;
    std::printf("peak memory grew by %.1f MiB, %.2f bytes a tick; the trail holds %zu bytes\n",
        grown / (1024 * 1024), grown / static_cast<double>(total), game.trail().size());
    return 0;
}
