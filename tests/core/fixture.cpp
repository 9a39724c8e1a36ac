// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace vinkerpo::testing {

namespace {
// Builds a game on in-memory windows, gives it a directory of its own, and drives it by single
// timer ticks, keys and scripted random draws. Construction follows the member order in the
// header: the directory, the toolkit with its design titles, the forms wired to it, then the
// reference to the main form. Loading comes last, once the working directory is set.
memory::MemoryToolkit &with_design_windows(memory::MemoryToolkit &mt)
{
    mt.form1.design_title = std::string(design::form1_title);
    mt.form2.design_title = std::string(design::form2_title);
    mt.form3.design_title = std::string(design::form3_title);
    mt.form4.design_title = std::string(design::form4_title);
    mt.splash.design_height = design::splash_client_height;
    mt.form1.load();
    return mt;
}

// The windows get their design values before the game is wired to them, as at program start.
std::unique_ptr<Forms> designed(const Toolkit &tk)
{
    design::apply(tk);
    return std::make_unique<Forms>(tk);
}

std::filesystem::path fresh_dir()
{
    // The process id keeps test programs running side by side apart, and the serial keeps games
    // within one program apart.
    static std::atomic<int> serial { 0 };
    auto d = std::filesystem::temp_directory_path()
        / ("vinkerpo-core-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    // A killed run may have left a directory under a process id that is now in use again.
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}
} // namespace

double draw_for(int n)
{
    // The half aims at the middle of the cell's share, so rounding cannot slip into a neighbour:
    // 1400 gives 1359.5 / 1360, which leads back to 1359 + 41.
    return (n - 41 + 0.5) / 1360.0;
}

Game::Game(bool load)
    : dir(fresh_dir())
    , tk(with_design_windows(mt).toolkit())
    , forms(designed(tk))
    , f(forms->form1)
{
    mt.services.cwd = dir.string();
    if (load)
        f.Form_Load();
}

Game::~Game()
{
    // A throw from a destructor would end the whole test program, so a failed removal is ignored.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void Game::tick(int n)
{
    for (int i = 0; i < n; ++i)
        mt.Timer1.tick();
}
void Game::countdown(int n)
{
    for (int i = 0; i < n; ++i)
        mt.Timer2.tick();
}
void Game::clock(int n)
{
    for (int i = 0; i < n; ++i)
        mt.Timer4.tick();
}
void Game::idle(int n)
{
    for (int i = 0; i < n; ++i)
        mt.Timer3.tick();
}

void Game::draw_next(int n)
{
    mt.services.scripted.push_back(draw_for(n));
}

void Game::start(int food)
{
    // Draws queue up in order, so one still waiting from earlier would be used before this food's.
    draw_next(food);
    key(key::ctrl);
}

std::vector<int> Game::cells_of(Colour c) const
{
    std::vector<int> out;
    for (int n = board::first_cell; n <= board::last_cell; ++n)
        if (mt.Shape1.fill(n) == c)
            out.push_back(n);
    return out;
}

std::string Game::ini() const
{
    std::ifstream in(dir / "vinkerpo.ini", std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

void Game::write_ini(const std::string &bytes) const
{
    std::ofstream(dir / "vinkerpo.ini", std::ios::binary) << bytes;
}

} // namespace vinkerpo::testing
