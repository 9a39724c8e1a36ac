// SPDX-License-Identifier: GPL-3.0-or-later
// Cells, their four-digit texts, and clearing the board.
#include "core/form1.h"

#include <cstdio>

namespace vinkerpo {

std::string four_digit_text(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d", n);
    return text;
}

int cell_number(std::string_view four_digits)
{
    int n = 0;
    for (char ch : four_digits) {
        if (ch < '0' || ch > '9')
            break;
        n = n * 10 + (ch - '0');
    }
    return n;
}

std::string last_characters(const std::string &text, std::size_t n)
{
    std::size_t start = text.size();
    while (n > 0 && start > 0) {
        --start;
        // Step over UTF-8 continuation bytes to the first byte of the character.
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        --n;
    }
    return text.substr(start);
}

void Form1::putsaa()
{
    for (int n = board::first_cell; n <= board::last_cell; ++n) {
        c_.Shape1.set_fill(n, colour::black);
        c_.Shape1.set_border(n, colour::black);
    }
}

} // namespace vinkerpo
