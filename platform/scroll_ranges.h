// SPDX-License-Identifier: GPL-3.0-or-later
// The limits of the settings windows' scroll bars, which both bindings build the bars with: the
// difficulty level of Form3 and the turbo interval of Form4.
#pragma once

namespace vinkerpo::scroll_range {

inline constexpr int form3_min = 1, form3_max = 20; // difficulty level
inline constexpr int form4_min = 1, form4_max = 5; // turbo interval, ms

} // namespace vinkerpo::scroll_range
