// SPDX-License-Identifier: GPL-3.0-or-later
// Placing a food, and with it showing the score and raising the record.
#include "core/form1.h"

#include <cstdlib>

namespace vinkerpo {

namespace {
// A caption read as a number, as the game reads its displays: the leading number, else 0.
double number_in(const std::string &caption)
{
    return std::strtod(caption.c_str(), nullptr);
}
} // namespace

void Form1::arvo_uusi(int skip_cell)
{
    c_.Label2.set_caption(std::to_string(pisteet));
    if (number_in(c_.Label8.caption()) < pisteet) {
        c_.Label8.set_caption(std::to_string(pisteet));
        record_unsaved_ = true;
    }
    c_.Label8.refresh();
    c_.Label2.refresh();

    for (;;) {
        s_.randomize();
        const int candidate = board::random_cell(s_.rnd());
        // The cell the latest tail step cut is black, but in a tick that eats the tail step cuts
        // it once more: a food there would vanish before the tick ends.
        if (four_digit_text(candidate) == hanta)
            continue;
        if (c_.Shape1.fill(candidate) == colour::red)
            continue;
        // The head's new cell still reads blue while the tick eats; a food there would vanish
        // under the head. Refuse it too, unless it is the only cell left.
        if (candidate == skip_cell && another_cell_free(skip_cell))
            continue;
        c_.Shape1.set_fill(candidate, colour::blue);
        return;
    }
}

bool Form1::another_cell_free(int skip_cell) const
{
    for (int n = board::first_cell; n <= board::last_cell; ++n) {
        if (n != skip_cell && four_digit_text(n) != hanta && c_.Shape1.fill(n) != colour::red)
            return true;
    }
    return false;
}

} // namespace vinkerpo
