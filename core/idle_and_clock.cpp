// SPDX-License-Identifier: GPL-3.0-or-later
// The idle decoration and the game clock in the title.
#include "core/design.h"
#include "core/form1.h"

#include <cstdio>
#include <limits>

namespace vinkerpo {

void Form1::Timer3_Timer()
{
    // Compared with 300 only, but it must never wrap back to a small number.
    if (jouto < std::numeric_limits<std::int32_t>::max())
        ++jouto;
    s_.randomize();
    if (jouto <= 300)
        return;
    const int cell = board::random_cell(s_.rnd());
    const int colour_index = 1 + static_cast<int>(s_.rnd() * 5);
    static constexpr Colour colours[]
        = { colour::blue, colour::yellow, colour::red, colour::green, colour::magenta };
    c_.Shape1.set_fill(cell, colours[colour_index - 1]);
}

void Form1::Timer4_Timer()
{
    sekunnit = static_cast<std::int16_t>(sekunnit + 1);
    if (sekunnit > 59) {
        minuutit = static_cast<std::int16_t>(minuutit + 1);
        sekunnit = 0;
    }
    if (minuutit > 59) {
        tunnit = static_cast<std::int16_t>(tunnit + 1);
        minuutit = 0;
    }
    // Hours run from 00 to 24; the wrap comes when the count reaches 25.
    if (tunnit > 24)
        tunnit = 0;
    char clock_text[32];
    std::snprintf(clock_text, sizeof clock_text, "%02d:%02d.%02d", tunnit, minuutit, sekunnit);
    c_.form.set_title(std::string(design::product_title) + std::string(31, ' ') + clock_text);
}

} // namespace vinkerpo
