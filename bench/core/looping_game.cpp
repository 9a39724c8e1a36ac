// SPDX-License-Identifier: GPL-3.0-or-later
#include "looping_game.h"

#include "core/design.h"

#include <unistd.h>

namespace vinkerpo::bench {

// Sets the game up in a temporary folder named after the process id, starts it with Ctrl and
// leaves one food cell in the corner; step() then turns the worm when due and fires Timer1 once by
// hand.
LoopingGame::LoopingGame()
    : dir_(std::filesystem::temp_directory_path() / ("vinkerpo-bench-" + std::to_string(getpid())))
{
    std::filesystem::create_directories(dir_);
    toolkit_.services.cwd = dir_.string();
    toolkit_.form1.load();
    const Toolkit tk = toolkit_.toolkit();
    design::apply(tk);
    game_ = std::make_unique<Forms>(tk);
    Form1 &f = game_->form1;
    f.Form_Load();
    f.Velmon_malli_Click();
    f.Form_KeyDown(key::ctrl, 0);
    // The square runs left from 700, up, right and down again: rows 8..17, columns 19..28. Keep
    // the food well away from it.
    for (int n = board::first_cell; n <= board::last_cell; ++n)
        if (toolkit_.Shape1.fill(n) == colour::blue)
            toolkit_.Shape1.set_fill(n, colour::black);
    // Placed after the loop, which would have blackened it too.
    toolkit_.Shape1.set_fill(board::first_cell, colour::blue);
}

LoopingGame::~LoopingGame()
{
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void LoopingGame::step()
{
    static constexpr int turns[] = { key::up, key::right, key::down, key::left };
    Form1 &f = game_->form1;
    // Tick 0 is left out because 0 % 9 is also 0 and would turn the worm at once; the keys go at
    // ticks 9, 18, 27 and 36, then leg_ wraps to up.
    if (ticks() > 0 && ticks() % side == 0) {
        f.Form_KeyDown(turns[leg_], 0);
        leg_ = (leg_ + 1) % 4;
    }
    toolkit_.Timer1.tick();
}

} // namespace vinkerpo::bench
