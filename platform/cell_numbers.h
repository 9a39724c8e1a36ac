// SPDX-License-Identifier: GPL-3.0-or-later
// How the cells of Shape1 are numbered. The board is 40 columns by 34 rows of cells 41..1400,
// numbered from right to left along each row and rows from the top; the two legend squares
// beside the score boxes are cells 0 and 1. No other number names a cell.
#pragma once

namespace vinkerpo::board {

inline constexpr int columns = 40;
inline constexpr int rows = 34;
inline constexpr int first_cell = 41; // top right
inline constexpr int last_cell = 1400; // bottom left
inline constexpr int cell_count = last_cell - first_cell + 1; // 1360
static_assert(cell_count == columns * rows && first_cell == columns + 1,
    "first_cell and last_cell must agree with columns and rows");
inline constexpr int food_legend = 0, mine_legend = 1;
// Numbers 0..1400: the length of an array indexed by cell number, where 2..40 stay unused.
inline constexpr int slot_count = last_cell + 1;

inline constexpr bool names_cell(int n)
{
    return n == food_legend || n == mine_legend || (n >= first_cell && n <= last_cell);
}

// The board cell a draw r in [0, 1) picks, as every random placement does: 41 + int(r * 1360).
inline int random_cell(double r)
{
    return first_cell + static_cast<int>(r * cell_count);
}

} // namespace vinkerpo::board
