// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the windows' description as the page's script that hands it to the page, at build time:
// the page then carries it, and the game's module none of the code that writes it.
#include "web/window_description.h"

#include <cstdio>

int main()
{
    const std::string json = vinkerpo::web::window_description();
    std::printf("// The windows' description (core/window_design.h), written at build time.\n"
                "Bridge.describe(%s);\n",
        json.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
