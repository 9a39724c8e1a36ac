// SPDX-License-Identifier: GPL-3.0-or-later
// Twips, the unit of the design's positions and sizes, as pixels at 96 dpi.
#pragma once

#include "platform/board_geometry.h"

namespace vinkerpo::qt {

using unit::twips_per_pixel;
inline int px(int twips)
{
    return twips / twips_per_pixel;
}

} // namespace vinkerpo::qt
