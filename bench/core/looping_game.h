// SPDX-License-Identifier: GPL-3.0-or-later
// A plain game on the in-memory toolkit whose worm circles a square for ever: the food lies off
// its path, so it never grows and never dies, and the trail grows by one entry a tick.
#pragma once

#include "core/forms.h"
#include "platform/memory/memory_toolkit.h"

#include <filesystem>
#include <memory>

namespace vinkerpo::bench {

class LoopingGame {
public:
    LoopingGame();
    ~LoopingGame();
    // One movement tick, with the arrow key that keeps the worm on its square.
    void step();
    std::int32_t ticks() const { return game_->form1.askel / 4; }
    bool over() const { return !toolkit_.services.boxes.empty(); }
    const std::string &trail() const { return toolkit_.Label7.caption(); }

private:
    static constexpr int side = 9; // cells along each side of the square
    memory::MemoryToolkit toolkit_;
    std::filesystem::path dir_;
    std::unique_ptr<Forms> game_;
    int leg_ = 0;
};

} // namespace vinkerpo::bench
