// SPDX-License-Identifier: GPL-3.0-or-later
// The window toolkit as the game sees it: a handful of small interfaces.
//
// The game keeps no model beside its controls. Cell colours, label captions, timer flags, menu
// check marks and scroll bar values are the state, so every one of them is reached through these
// interfaces. platform/memory binds them to plain members for tests and benchmarks,
// platform/qt binds them to real widgets.
//
// Texts are UTF-8. Positions and sizes are twips (1440 to the inch, 15 to a pixel at 96 dpi).
#pragma once

#include "platform/cell_numbers.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vinkerpo {

// 0xRRGGBB, compared by exact value.
using Colour = std::uint32_t;

namespace colour {
inline constexpr Colour black = 0x000000;
inline constexpr Colour red = 0xFF0000;
inline constexpr Colour blue = 0x0000FF;
inline constexpr Colour yellow = 0xFFFF00;
inline constexpr Colour green = 0x00FF00;
inline constexpr Colour magenta = 0xFF00FF;
} // namespace colour

// Touching a number that names no cell. The movement tick relies on it reaching the caller: it
// is how the top and bottom edges end a game.
class NoSuchCell : public std::out_of_range {
public:
    explicit NoSuchCell(int n);
    int number() const { return number_; }

private:
    int number_;
};

// The cell array Shape1: board cells 41..1400 and the legend squares 0 and 1.
class Cells {
public:
    virtual ~Cells() = default;
    static bool names_cell(int n) { return board::names_cell(n); }
    // Each throws NoSuchCell when n names no cell.
    virtual Colour fill(int n) const = 0;
    virtual void set_fill(int n, Colour c) = 0;
    virtual void set_border(int n, Colour c) = 0;
    virtual void make_plain(int n) = 0; // outline from circle to plain rectangle
};

class Label {
public:
    virtual ~Label() = default;
    virtual const std::string &caption() const = 0;
    virtual void set_caption(std::string text) = 0;
    // Adds to the caption in amortised constant time: the trail label grows by one entry a tick
    // for the whole game and must never be copied whole.
    virtual void append_caption(std::string_view text) = 0;
    virtual bool visible() const = 0;
    virtual void set_visible(bool shown) = 0;
    // Show the caption now, inside the running handler.
    virtual void refresh() = 0;
};

// A periodic timer. While enabled its tick handler runs about once per interval; disabling stops
// ticks at once; a new interval applies to the next ticks.
class Timer {
public:
    virtual ~Timer() = default;
    virtual int interval() const = 0; // ms
    virtual void set_interval(int ms) = 0;
    virtual bool enabled() const = 0;
    virtual void set_enabled(bool on) = 0;
    virtual void on_tick(std::function<void()> handler) = 0;
};

class MenuItem {
public:
    virtual ~MenuItem() = default;
    virtual bool checked() const = 0;
    virtual void set_checked(bool on) = 0;
    // A click runs the handler, which finds the check mark as it was before the click.
    virtual void on_click(std::function<void()> handler) = 0;
};

// A push button: a dialog's OK.
class Button {
public:
    virtual ~Button() = default;
    virtual void on_click(std::function<void()> handler) = 0;
};

class ScrollBar {
public:
    virtual ~ScrollBar() = default;
    virtual int value() const = 0;
    virtual void set_value(int v)
        = 0; // clamped to the bar's limits; a change runs the change handler
    virtual void on_change(std::function<void()> handler) = 0;
};

class Window {
public:
    virtual ~Window() = default;
    virtual bool loaded() const = 0;
    virtual void load() = 0; // create hidden; nothing when already loaded
    virtual void show() = 0; // load if needed and show without waiting
    virtual void hide() = 0; // keeps the window and its controls as they are
    virtual void unload() = 0; // close and destroy; the next load creates it anew
    virtual bool visible() const = 0;
    virtual void set_visible(bool shown) = 0;
    virtual std::string title() const = 0;
    virtual void set_title(std::string text) = 0;
    // Outer height, frame included, in twips. The toolkit may round a height it is given (to
    // whole pixels); reading it back gives what the window really has.
    virtual int height() const = 0;
    virtual void set_height(int twips) = 0;

    // The window's own events: a key pressed in it or in any of its controls (the key code and
    // the shift mask, 1 Shift, 2 Ctrl, 4 Alt), the window becoming the active one, and its
    // closing, by the user or by the program being ended from outside. The game wires them for
    // the main window only.
    virtual void on_key_down(std::function<void(int keycode, int shift)> handler) = 0;
    virtual void on_got_focus(std::function<void()> handler) = 0;
    virtual void on_unload(std::function<void()> handler) = 0;
};

// Message box flags and answers, with the values the game's texts were written for.
namespace msgbox {
inline constexpr int buttons = 7; // the bits that choose the buttons
inline constexpr int ok_only = 0;
inline constexpr int yes_no = 4;
inline constexpr int stop_icon = 16;
inline constexpr int default_button2 = 256;
inline constexpr int answer_ok = 1;
inline constexpr int answer_yes = 6;
inline constexpr int answer_no = 7;
} // namespace msgbox

// Everything that is not a control.
class Services {
public:
    virtual ~Services() = default;
    // Modal: returns once answered. Lines break at a lone carriage return. An empty title shows
    // the program's title, "Vinkerpo".
    virtual int message_box(std::string_view text, int flags, std::string_view title) = 0;
    virtual void beep() = 0;
    // Mixes the clock into the generator's state; never replaces the state with the clock alone.
    virtual void randomize() = 0;
    virtual double rnd() = 0; // uniform in [0, 1)
    // The working directory; it ends in a separator only when it is a root directory.
    virtual std::string current_directory() = 0;
    // Ends the program at once: no further handler runs.
    virtual void end_program() = 0;
    // The decimal separator of the user's number format ("," on a Finnish desktop).
    virtual std::string decimal_separator() = 0;
};

// The controls of each window that the game's procedures touch.
struct Form1Controls {
    Window &form;
    Cells &Shape1;
    Label &Label1; // mine countdown display
    Label &Label2; // score display
    Label &Label6; // instructions; visible while no game is in progress
    Label &Label7; // hidden holder of the trail text
    Label &Label8; // record display
    Label &Label10; // caption of the mine countdown, "Aika"
    Label &Label11; // red "Turbo" indicator
    Timer &Timer1; // movement tick
    Timer &Timer2; // mine countdown, 1 s
    Timer &Timer3; // idle decoration, 100 ms
    Timer &Timer4; // game clock, 1 s
    MenuItem &Mii_na; // "Miina Mato": the mine game
    MenuItem &Velmon_malli; // "Velmo Mato": the plain game
    MenuItem &Vai_keustaso; // "Vaikeustaso": opens Form3
    MenuItem &Turbo_asetus; // "Turbo": opens Form4
    MenuItem &Ennätyksen_nollaus; // "Ennätyksen nollaus": the record reset
    MenuItem &Lo_petus; // "Lopetus": quit
    MenuItem &Vinkerpon_ohje; // "Ohje": opens Form2
    MenuItem &Oh_jelmasta; // "Ohjelmasta": the About box
};

struct Form2Controls {
    Window &form; // the help window
    Button &Command1; // OK
};

// The difficulty window Form3 and the turbo window Form4 look alike.
struct SettingControls {
    Window &form;
    ScrollBar &HScroll1; // the setting itself
    Label &Label1; // its value as text
    Button &Command1; // OK
};

struct SplashControls {
    Window &form;
    Timer &Timer1; // the shrinking animation, 15 ms
};

// One binding of everything: the memory binding for tests, the Qt binding for the real game.
struct Toolkit {
    Services &services;
    Form1Controls form1;
    Form2Controls form2;
    SettingControls form3;
    SettingControls form4;
    SplashControls splash;
};

} // namespace vinkerpo
