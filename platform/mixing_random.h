// SPDX-License-Identifier: GPL-3.0-or-later
// The game's random source: xoshiro256** whose re-seed mixes a clock reading into the state.
//
// Food placement re-seeds before every retry, many times within one clock reading. A re-seed that
// replaced the state with a function of the clock alone would then draw the rejected cell again
// and again; mixing keeps the sequence moving.
#pragma once

#include <cstdint>

namespace vinkerpo {

class MixingRandom {
public:
    MixingRandom();
    void mix(std::uint64_t clock_reading);
    double next(); // uniform in [0, 1), 53 bits

private:
    std::uint64_t next_bits();
    std::uint64_t s_[4];
};

} // namespace vinkerpo
