// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit in memory: every control a plain member. Tests and benchmarks build the game on it,
// fire timer ticks and answer message boxes by hand, and read back what the game did.
#pragma once

#include "platform/mixing_random.h"
#include "platform/scroll_ranges.h"
#include "platform/toolkit.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace vinkerpo::memory {

class MemoryCells final : public Cells {
public:
    MemoryCells();
    Colour fill(int n) const override;
    void set_fill(int n, Colour c) override;
    void set_border(int n, Colour c) override;
    void make_plain(int n) override;

    Colour border(int n) const;
    bool plain(int n) const;
    long long fill_writes = 0; // how many fill writes have happened, for the repaint figures

private:
    static std::size_t at(int n);
    std::array<Colour, board::slot_count> fill_ {};
    std::array<Colour, board::slot_count> border_ {};
    std::array<bool, board::slot_count> plain_ {};
};

class MemoryLabel final : public Label {
public:
    const std::string &caption() const override { return caption_; }
    void set_caption(std::string text) override { caption_ = std::move(text); }
    void append_caption(std::string_view text) override { caption_.append(text); }
    bool visible() const override { return visible_; }
    void set_visible(bool shown) override { visible_ = shown; }
    void refresh() override { ++refreshes; }

    int refreshes = 0;

private:
    std::string caption_;
    bool visible_ = true;
};

class MemoryTimer final : public Timer {
public:
    int interval() const override { return interval_; }
    void set_interval(int ms) override { interval_ = ms; }
    bool enabled() const override { return enabled_; }
    void set_enabled(bool on) override { enabled_ = on; }
    void on_tick(std::function<void()> handler) override { handler_ = std::move(handler); }

    // One tick, as the toolkit would deliver it: nothing while disabled or after the program ended.
    // Returns whether the handler ran.
    bool tick();
    bool *program_ended = nullptr;

private:
    int interval_ = 0;
    bool enabled_ = false;
    std::function<void()> handler_;
};

class MemoryMenuItem final : public MenuItem {
public:
    bool checked() const override { return checked_; }
    void set_checked(bool on) override { checked_ = on; }
    void on_click(std::function<void()> handler) override { handler_ = std::move(handler); }
    // Clicks the item as the player would; returns whether a handler ran.
    bool click() const;

private:
    bool checked_ = false;
    std::function<void()> handler_;
};

class MemoryButton final : public Button {
public:
    void on_click(std::function<void()> handler) override { handler_ = std::move(handler); }
    bool click() const; // returns whether a handler ran

private:
    std::function<void()> handler_;
};

class MemoryScrollBar final : public ScrollBar {
public:
    MemoryScrollBar(int min, int max);
    int value() const override { return value_; }
    void set_value(int v) override;
    void on_change(std::function<void()> handler) override { handler_ = std::move(handler); }
    int minimum() const { return min_; }
    int maximum() const { return max_; }

private:
    int min_, max_, value_;
    std::function<void()> handler_;
};

class MemoryWindow final : public Window {
public:
    bool loaded() const override { return loaded_; }
    void load() override;
    void show() override;
    void hide() override { visible_ = false; }
    void unload() override;
    bool visible() const override { return visible_; }
    void set_visible(bool shown) override;
    std::string title() const override { return title_; }
    void set_title(std::string text) override { title_ = std::move(text); }
    int height() const override { return height_; }
    void set_height(int twips) override;
    void on_key_down(std::function<void(int, int)> handler) override
    {
        key_down_ = std::move(handler);
    }
    void on_got_focus(std::function<void()> handler) override { got_focus_ = std::move(handler); }
    void on_unload(std::function<void()> handler) override { unload_ = std::move(handler); }

    // The window system's events, as the player or the desktop makes them; each returns whether
    // a handler ran.
    bool press_key(int keycode, int shift = 0) const;
    bool activate() const;
    bool close() const;

    int loads = 0; // times created
    int unloads = 0; // times destroyed
    int pixel = 1; // heights are kept in whole multiples of this many twips, as a screen would
    std::string design_title;
    int design_height = 0;

private:
    bool loaded_ = false;
    bool visible_ = false;
    std::string title_;
    int height_ = 0;
    std::function<void(int, int)> key_down_;
    std::function<void()> got_focus_, unload_;
};

struct ShownBox {
    std::string text;
    int flags;
    std::string title;
};

class MemoryServices final : public Services {
public:
    int message_box(std::string_view text, int flags, std::string_view title) override;
    void beep() override { ++beeps; }
    void randomize() override;
    double rnd() override;
    std::string current_directory() override { return cwd; }
    void end_program() override { ended = true; }
    std::string decimal_separator() override { return separator; }

    // Answers for the coming message boxes, first first; with none left a box answers OK (or No).
    std::deque<int> answers;
    std::vector<ShownBox> boxes;
    // Called while a box is open, before it is answered: what the player could see at that moment.
    std::function<void(const ShownBox &)> while_box_open;
    int beeps = 0;
    bool ended = false;
    std::string cwd = "/tmp";
    std::string separator = ".";
    // Draws to hand out before the generator's own, first first.
    std::deque<double> scripted;
    std::uint64_t clock = 0; // the clock reading a re-seed mixes in
    long long reseeds = 0;
    long long draws = 0;

private:
    MixingRandom random_;
};

// Every window of the game, with the controls the game touches, under the names the wiring list
// (platform/wiring.h) reads. The controls start empty; design values come from the game's own
// design table (core/design.h).
class MemoryToolkit {
public:
    MemoryToolkit();
    MemoryToolkit(const MemoryToolkit &) = delete;
    MemoryToolkit &operator=(const MemoryToolkit &) = delete;

    Toolkit toolkit();

    MemoryServices services;
    MemoryWindow form1, form2, form3, form4, splash;
    MemoryCells Shape1;
    MemoryLabel Label1, Label2, Label6, Label7, Label8, Label10, Label11;
    MemoryTimer Timer1, Timer2, Timer3, Timer4;
    MemoryMenuItem Mii_na, Velmon_malli, Vai_keustaso, Turbo_asetus, Ennätyksen_nollaus, Lo_petus,
        Vinkerpon_ohje, Oh_jelmasta;
    MemoryButton form2_Command1;
    MemoryScrollBar form3_HScroll1 { scroll_range::form3_min, scroll_range::form3_max };
    MemoryLabel form3_Label1;
    MemoryButton form3_Command1;
    MemoryScrollBar form4_HScroll1 { scroll_range::form4_min, scroll_range::form4_max };
    MemoryLabel form4_Label1;
    MemoryButton form4_Command1;
    MemoryTimer splash_Timer1;
};

} // namespace vinkerpo::memory
