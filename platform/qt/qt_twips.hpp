// SPDX-License-Identifier: GPL-3.0-or-later
// Twips, the unit of the design's positions and sizes, as pixels at 96 dpi.
#pragma once

namespace vinkerpo::qt {

inline constexpr int twips_per_pixel = 15;
inline int px(int twips)
{
    return twips / twips_per_pixel;
}

} // namespace vinkerpo::qt
