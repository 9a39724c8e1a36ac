// SPDX-License-Identifier: GPL-3.0-or-later
// The game's random source; the algorithm and the reason for its re-seed are in the header.
#include "platform/mixing_random.h"

namespace vinkerpo {

namespace {
std::uint64_t splitmix(std::uint64_t &x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}
} // namespace

MixingRandom::MixingRandom()
{
    std::uint64_t seed = 0x5EED0F4E11AB1E5ull;
    for (auto &word : s_)
        word = splitmix(seed);
}

void MixingRandom::mix(std::uint64_t clock_reading)
{
    // Fold the reading into every word, then step once so that equal readings still move on.
    std::uint64_t x = clock_reading ^ s_[0];
    for (auto &word : s_)
        word ^= splitmix(x);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0)
        s_[0] = 1;
    next_bits();
}

std::uint64_t MixingRandom::next_bits()
{
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double MixingRandom::next()
{
    return static_cast<double>(next_bits() >> 11) * 0x1.0p-53;
}

} // namespace vinkerpo
