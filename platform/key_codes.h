// SPDX-License-Identifier: GPL-3.0-or-later
// The key codes the game's handlers receive: the codes its key table was written for. The Qt
// binding maps Qt's keys onto these; the in-memory binding's tests press them directly.
#pragma once

namespace vinkerpo::key {

inline constexpr int enter = 13, shift = 16, ctrl = 17, alt = 18, escape = 27, space = 32;
inline constexpr int left = 37, up = 38, right = 39, down = 40;
inline constexpr int digit_0 = 48; // the digits run 48..57
inline constexpr int letter_a = 65; // the letters run 65..90, by their capital
inline constexpr int p = 80;
inline constexpr int f1 = 112; // F1..F12 run 112..123
inline constexpr int f7 = 118;

} // namespace vinkerpo::key

// The shift mask the key handlers receive beside the key code: one bit a modifier held.
namespace vinkerpo::modifier {

inline constexpr int shift = 1, ctrl = 2, alt = 4;

} // namespace vinkerpo::modifier
