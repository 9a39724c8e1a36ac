// SPDX-License-Identifier: GPL-3.0-or-later
// The movement tick. The worm's body is never listed: every head position is appended to the
// trail text in Label7 as a four-digit entry, and the tail cell to erase is read back from that
// text at a computed position.
#include "core/design.h"
#include "core/form1.h"

#include <limits>
#include <stdexcept>

namespace vinkerpo {

namespace {
// Scores are 16-bit; running past the top is a failure like any other in the tick.
std::int16_t plus_one(std::int16_t v)
{
    if (v == std::numeric_limits<std::int16_t>::max())
        throw std::overflow_error("score overflow");
    return static_cast<std::int16_t>(v + 1);
}
} // namespace

void Form1::Timer1_Timer()
{
    askel += 4;
    paikka = static_cast<std::int16_t>(paikka + suunta);
    // From here on any failure ends the game. Leaving the board at the top or bottom (and at two
    // corners the wall test cannot see) is such a failure: the first colour read below touches a
    // number that names no cell.
    try {
        if (katso_seinä())
            return;

        Cells &cells = c_.Shape1;
        if (cells.fill(paikka) == colour::blue) {
            s_.beep();
            pisteet = plus_one(pisteet);
            arvo_uusi(paikka);
            // One above the start: the countdown's next tick shows the start again.
            miina_aika = design::mine_countdown_start + 1;
            kasvu = plus_one(kasvu);
        }
        // Each test reads the cell afresh, and sees the colour it had before the head: a cell
        // just eaten still reads blue, so eating never ends the game.
        if (cells.fill(paikka) == colour::yellow) {
            loppu();
            return;
        }
        if (cells.fill(paikka) == colour::red) {
            loppu();
            return;
        }
        cells.set_fill(paikka, colour::red);
        c_.Label7.append_caption(four_digit_text(paikka));

        // The tail follows once the worm has 5 + kasvu cells. In a tick that eats, kasvu has just
        // grown, so this cuts the same entry as the tick before: the tail stays put and the worm
        // is one longer.
        if (askel > 16 + 4 * kasvu) {
            const std::size_t s = static_cast<std::size_t>(askel - 19 - 4 * kasvu);
            hanta = c_.Label7.caption().substr(s - 1, 4);
            const int tail_cell = cell_number(hanta);
            cells.set_fill(tail_cell, colour::black);
            cells.set_border(tail_cell, colour::black);
        }
    } catch (const std::exception &) {
        loppu();
    }
}

bool Form1::katso_seinä()
{
    // Out of the left column to the right, or out of the right column to the left: the numbering
    // wraps into the next row, so only the direction tells a wall from a step.
    const int left_column = board::first_cell + board::columns - 1; // 80, 120, ... 1400
    for (int i = left_column; i <= board::last_cell; i += board::columns) {
        if (suunta == -1 && paikka == i) {
            loppu();
            return true;
        }
    }
    const int right_column_end = board::last_cell - board::columns + 1; // 41, 81, ... 1361
    for (int i = board::first_cell; i <= right_column_end; i += board::columns) {
        if (suunta == 1 && paikka == i) {
            loppu();
            return true;
        }
    }
    return false;
}

} // namespace vinkerpo
