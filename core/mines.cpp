// SPDX-License-Identifier: GPL-3.0-or-later
// The mine game: the countdown beside the board and the waves of yellow mines.
#include "core/design.h"
#include "core/form1.h"

namespace vinkerpo {

void Form1::Mii_na_Click()
{
    c_.Mii_na.set_checked(true);
    c_.Velmon_malli.set_checked(false);
    c_.Label1.set_visible(true);
    c_.Label10.set_visible(true);
}

void Form1::Velmon_malli_Click()
{
    c_.Timer2.set_enabled(false);
    c_.Mii_na.set_checked(false);
    c_.Velmon_malli.set_checked(true);
    c_.Label1.set_visible(false);
    c_.Label10.set_visible(false);
}

void Form1::Timer2_Timer()
{
    miina_aika = static_cast<std::int16_t>(miina_aika - 1);
    if (miina_aika == -1) {
        miina_aika = design::mine_countdown_start;
        arvo_miina();
    }
    c_.Label1.set_caption(std::to_string(miina_aika));
}

void Form1::arvo_miina()
{
    miinoja = static_cast<std::int16_t>(miinoja + 1);
    s_.randomize();
    const int count = miinoja;
    for (int i = 0; i < count; ++i) {
        const int candidate = board::random_cell(s_.rnd());
        const Colour colour_index = c_.Shape1.fill(candidate);
        // A draw on the food or the worm ends the whole wave.
        if (colour_index == colour::blue || colour_index == colour::red)
            break;
        c_.Shape1.set_fill(candidate, colour::yellow);
    }
}

} // namespace vinkerpo
