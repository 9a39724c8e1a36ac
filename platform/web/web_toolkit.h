// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit on a web page: the game's windows are elements of the page, the board a canvas.
//
// The controls keep their state here, as the game reads it back at once; what the page shows is
// handed to the page's script (page.js) as it changes: captions, visibility, titles, check marks,
// scroll values. The board's cells are read by the page straight from this binding's arrays at
// each animation frame, together with the list of the cells changed since the last one. Timers
// are run here too, by the game's one scheduler (platform/tick_scheduler.h) on the page's clock;
// the page only wakes it when it asks.
#pragma once

#include "platform/mixing_random.h"
#include "platform/scroll_ranges.h"
#include "platform/tick_scheduler.h"
#include "platform/toolkit.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vinkerpo::web {

class WebCells final : public Cells {
public:
    WebCells();
    Colour fill(int n) const override;
    void set_fill(int n, Colour c) override;
    void set_border(int n, Colour c) override;
    void make_plain(int n) override;

    // For the page: the arrays by cell number, and the cells changed since the last call.
    const Colour *fills() const { return fill_.data(); }
    const Colour *borders() const { return border_.data(); }
    const std::uint8_t *plains() const { return plain_.data(); }
    const int *changed() const { return painted_.data(); }
    int take_changed(); // moves the changed cells to changed(), gives their count

private:
    static std::size_t at(int n);
    void mark(std::size_t i);
    std::array<Colour, board::slot_count> fill_ {};
    std::array<Colour, board::slot_count> border_ {};
    std::array<std::uint8_t, board::slot_count> plain_ {};
    std::array<std::uint8_t, board::slot_count> waiting_ {};
    std::vector<int> changed_, painted_;
};

class WebLabel final : public Label {
public:
    // A label with an element on the page under window and name; the trail's holder has none.
    WebLabel(const char *window, const char *name, bool on_page = true);
    const std::string &caption() const override { return caption_; }
    void set_caption(std::string text) override;
    void append_caption(std::string_view text) override;
    bool visible() const override { return visible_; }
    void set_visible(bool shown) override;
    void refresh() override { } // the page shows every caption with its next frame

private:
    const char *window_, *name_;
    bool on_page_;
    std::string caption_;
    bool visible_ = true;
};

// The scheduler of every timer of the page. Its clock is the page's (performance.now), its frame
// a 60 Hz one, and each wake-up it wants goes to the page: a timeout for the next tick of a timer
// at a frame or longer, animation frames while a faster one runs.
TickScheduler &page_timers();

class WebMenuItem final : public MenuItem {
public:
    explicit WebMenuItem(const char *name);
    bool checked() const override { return checked_; }
    void set_checked(bool on) override;
    void on_click(std::function<void()> handler) override { handler_ = std::move(handler); }
    void click() const;

private:
    const char *name_;
    bool checked_ = false;
    std::function<void()> handler_;
};

class WebButton final : public Button {
public:
    void on_click(std::function<void()> handler) override { handler_ = std::move(handler); }
    void click() const;

private:
    std::function<void()> handler_;
};

class WebScrollBar final : public ScrollBar {
public:
    WebScrollBar(const char *window, int min, int max);
    int value() const override { return value_; }
    void set_value(int v) override;
    void on_change(std::function<void()> handler) override { handler_ = std::move(handler); }

private:
    const char *window_;
    int min_, max_, value_;
    std::function<void()> handler_;
};

class WebWindow final : public Window {
public:
    explicit WebWindow(const char *name);
    std::string_view name() const { return name_; } // the page's and the description's
    bool loaded() const override { return loaded_; }
    void load() override;
    void show() override;
    void hide() override;
    void unload() override;
    bool visible() const override { return visible_; }
    void set_visible(bool shown) override;
    std::string title() const override { return title_; }
    void set_title(std::string text) override;
    int height() const override; // outer height in twips, as the page has it
    void set_height(int twips) override;
    void on_key_down(std::function<void(int, int)> handler) override
    {
        key_down_ = std::move(handler);
    }
    void on_got_focus(std::function<void()> handler) override { got_focus_ = std::move(handler); }
    void on_unload(std::function<void()> handler) override { unload_ = std::move(handler); }

    // The page's events.
    void key_down(int keycode, int shift) const;
    void got_focus() const;
    void unload_requested() const;

private:
    const char *name_;
    bool loaded_ = false;
    bool visible_ = false;
    std::string title_;
    std::function<void(int, int)> key_down_;
    std::function<void()> got_focus_, unload_;
};

class WebServices final : public Services {
public:
    int message_box(std::string_view text, int flags, std::string_view title) override;
    void beep() override;
    void randomize() override;
    double rnd() override;
    std::string current_directory() override { return "/"; }
    void end_program() override;
    std::string decimal_separator() override;

private:
    MixingRandom random_;
};

// Every control of the game under the names the wiring list (platform/wiring.h) reads.
class WebToolkit {
public:
    WebToolkit() = default;
    WebToolkit(const WebToolkit &) = delete;
    WebToolkit &operator=(const WebToolkit &) = delete;

    Toolkit toolkit();

    WebServices services;
    WebWindow form1 { "Form1" }, form2 { "Form2" }, form3 { "Form3" }, form4 { "Form4" },
        splash { "frmSplash" };
    WebCells Shape1;
    WebLabel Label1 { "Form1", "Label1" }, Label2 { "Form1", "Label2" },
        Label6 { "Form1", "Label6" }, Label7 { "Form1", "Label7", false },
        Label8 { "Form1", "Label8" }, Label10 { "Form1", "Label10" },
        Label11 { "Form1", "Label11" };
    ScheduledTimer Timer1 { page_timers() }, Timer2 { page_timers() }, Timer3 { page_timers() },
        Timer4 { page_timers() };
    WebMenuItem Mii_na { "Mii_na" }, Velmon_malli { "Velmon_malli" },
        Vai_keustaso { "Vai_keustaso" }, Turbo_asetus { "Turbo_asetus" },
        Ennätyksen_nollaus { "Ennätyksen_nollaus" }, Lo_petus { "Lo_petus" },
        Vinkerpon_ohje { "Vinkerpon_ohje" }, Oh_jelmasta { "Oh_jelmasta" };
    WebButton form2_Command1;
    WebScrollBar form3_HScroll1 { "Form3", scroll_range::form3_min, scroll_range::form3_max };
    WebLabel form3_Label1 { "Form3", "Label1" };
    WebButton form3_Command1;
    WebScrollBar form4_HScroll1 { "Form4", scroll_range::form4_min, scroll_range::form4_max };
    WebLabel form4_Label1 { "Form4", "Label1" };
    WebButton form4_Command1;
    ScheduledTimer splash_Timer1 { page_timers() };
};

} // namespace vinkerpo::web
