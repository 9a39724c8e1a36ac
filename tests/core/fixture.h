// SPDX-License-Identifier: GPL-3.0-or-later
// A whole game on the in-memory toolkit, loaded as the program loads it, in a working directory
// of its own.
#pragma once

#include "core/design.h"
#include "core/forms.h"
#include "platform/memory/memory_toolkit.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vinkerpo::testing {

class Game {
public:
    // `load` runs the main window's load sequence; without it the windows hold their design.
    explicit Game(bool load = true);
    ~Game();
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;

    void key(int code) { f.Form_KeyDown(code, 0); }
    void tick(int n = 1); // movement ticks, as Timer1 delivers them
    void countdown(int n = 1); // Timer2 ticks
    void clock(int n = 1); // Timer4 ticks
    void idle(int n = 1); // Timer3 ticks

    // The next food or mine draw lands on cell n.
    void draw_next(int n);
    // The Ctrl start with the first food on cell `food`.
    void start(int food);
    void paint(int n, Colour c) { mt.Shape1.set_fill(n, c); }
    Colour at(int n) const { return mt.Shape1.fill(n); }
    std::vector<int> cells_of(Colour c) const;
    std::string trail() const { return mt.Label7.caption(); }
    bool game_over_shown() const { return !mt.services.boxes.empty(); }

    std::filesystem::path dir; // the working directory
    std::string ini() const; // the settings file's bytes, "" when missing
    void write_ini(const std::string &bytes) const;

    memory::MemoryToolkit mt;
    Toolkit tk;
    std::unique_ptr<Forms> forms;
    Form1 &f;
};

// The draw that gives cell n: 41 + int(r * 1360).
double draw_for(int n);

namespace {
// Rows of case tables print by their name. GoogleTest would otherwise dump a row's bytes,
// padding included, which valgrind rightly reports as uninitialised reads. (Every unnamed
// namespace of one translation unit is the same one, so the row types in each test file find
// this by argument-dependent lookup.)
template<class Row>
requires requires(const Row &r)
{
    r.name;
}
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}
} // namespace

// Names a row of a case table by its `name`.
struct ByName {
    template<class Info> std::string operator()(const Info &row) const { return row.param.name; }
};

} // namespace vinkerpo::testing
