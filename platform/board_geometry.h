// SPDX-License-Identifier: GPL-3.0-or-later
// Where the cells of Shape1 and the line under the board lie in the main window's client area,
// in twips: every binding draws the board from these.
#pragma once

#include "platform/cell_numbers.h"

namespace vinkerpo::unit {

// Twips, the unit of every position and size of the windows: 15 to a pixel at 96 dpi.
inline constexpr int twips_per_pixel = 15;

} // namespace vinkerpo::unit

namespace vinkerpo::board {

inline constexpr int cell_twips = 135; // width and height of every cell
inline constexpr int pitch_twips = 120; // distance between neighbouring cells
// The client area: exactly the board's width (40 columns at the pitch, and the overlap of the
// last cell), and the row of displays below it.
inline constexpr int client_width_twips = 4815;
inline constexpr int client_height_twips = 5040;
// Line1 runs across the bottom edge of the last row, in the active title text colour (white).
inline constexpr int line_top_twips = 4080;
inline constexpr int line_right_twips = 4800;
// The legend squares, left of their captions below the board.
inline constexpr int legend_left_twips = 120;
inline constexpr int food_legend_top_twips = 4320, mine_legend_top_twips = 4680;

struct Place {
    int left;
    int top;
};

// The top-left corner of cell n, which must name a cell.
constexpr Place place(int n)
{
    if (n == food_legend)
        return { legend_left_twips, food_legend_top_twips };
    if (n == mine_legend)
        return { legend_left_twips, mine_legend_top_twips };
    // Row r counts from the legend's row 0, column c from the right.
    const int r = (n - 1) / columns;
    const int c = (n - 1) % columns;
    return { (columns - 1 - c) * pitch_twips, (r - 1) * pitch_twips };
}

static_assert(place(first_cell).left + cell_twips == client_width_twips,
    "the client area is as wide as the board");
static_assert(
    place(last_cell).left == 0 && place(last_cell).top + cell_twips == line_top_twips + unit::twips_per_pixel,
    "Line1 lies on the bottom edge of the last row");

} // namespace vinkerpo::board
