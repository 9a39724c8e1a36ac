// SPDX-License-Identifier: GPL-3.0-or-later
// What every window of the game looks like, the one description of it: its client size, colour
// and font, its labels (rectangle in twips, colours, border, alignment, font, visibility), its
// other controls, and the main window's menu tree. The desktop's windows (ui/) are built from it,
// and so is the web page, which the web program hands it to at start. Fonts are given in points;
// each binding turns them into pixels in one place.
#pragma once

#include "core/design.h"
#include "platform/board_geometry.h"
#include "platform/scroll_ranges.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vinkerpo::design {

using Rgb = std::uint32_t; // 0xRRGGBB

// The system colours the windows use, fixed at their values under the default scheme, so that a
// dark desktop palette cannot turn the game's black panels white under white text.
namespace syscolour {
inline constexpr Rgb menu_text = 0x000000; // 0x80000007
inline constexpr Rgb window_text = 0x000000; // 0x80000008
inline constexpr Rgb active_title_text = 0xFFFFFF; // 0x80000009
inline constexpr Rgb highlighted_text = 0xFFFFFF; // 0x8000000E
inline constexpr Rgb button_text = 0x000000; // 0x80000012, a label's default text
// A label's default background (0x8000000F, button face); only the hidden trail label keeps it.
inline constexpr Rgb button_face = 0xC0C0C0;
} // namespace syscolour

inline constexpr Rgb plain_black = 0x000000;
inline constexpr Rgb plain_red = 0xFF0000;

enum class Align { left, centre, right };

// DejaVu Sans at a size in points (96 dpi: 3 points are 4 pixels), with its spacing in pixels.
struct Font {
    double points;
    bool bold;
    double letter_spacing; // added after each letter
    double word_spacing; // added to each blank
};

namespace font {
// The windows' default font, standing in for "MS Sans Serif" 8 pt. DejaVu Sans is wider than the
// old bitmap font: at 10 pixels, letters drawn a third of a pixel closer and blanks a quarter of
// a pixel wider break the blank-laid texts (the instructions, the help window's key list) into
// the lines they were laid out for, with about 3 pixels to spare either way.
inline constexpr Font standard { 7.5, false, -0.35, 0.25 };
// The value labels of the settings windows, standing in for "MS Sans Serif" 12 pt.
inline constexpr Font value { 12, false, 0, 0 };
// The splash texts, standing in for "Arial" 27.75 pt bold, 15.75 pt bold and 8.25 pt. DejaVu Sans
// Bold runs wider than Arial Bold, so the two headings are a size smaller than the old point
// sizes, which keeps them at the widths they had (2265 and 1485 twips) and inside the frame.
inline constexpr Font product_name { 22.5, true, 0, 0 };
inline constexpr Font platform { 12.75, true, 0, 0 };
inline constexpr Font credit { 7.5, false, 0, 0 };
} // namespace font

// A rectangle in twips in its container's client area. A label of width 0 sizes itself to its
// text, on one line.
struct Rect {
    int left, top, width, height;
};

// A label: plain text that wraps at the label's width, drawn from the top.
struct LabelDesign {
    std::string_view name; // "Label6"
    std::string_view caption; // at design; the game's labels get theirs again from apply()
    Rect rect;
    Rgb back, text;
    bool border; // a single line around the label, in its text colour
    Align align;
    bool visible;
    const Font *font = nullptr; // null: the window's
    std::string_view parent = {}; // the frame it lies in; empty: the client area
    bool above_board = false; // drawn over the board's cells
};

// A frame: an etched line around its controls, with an optional caption set into the top line.
struct FrameDesign {
    std::string_view name;
    std::string_view caption;
    Rect rect;
    Rgb back, caption_colour;
};

struct ButtonDesign {
    std::string_view name;
    std::string_view caption;
    Rect rect;
    std::string_view parent = {};
};

// A horizontal scroll bar; each click on an arrow or on the track moves the value by one.
struct ScrollBarDesign {
    std::string_view name;
    Rect rect;
    int minimum, maximum;
    std::string_view parent = {};
};

// A picture stretched over its rectangle: a file of the program's pictures (ui/resources).
struct PictureDesign {
    std::string_view name;
    std::string_view file;
    Rect rect;
    std::string_view parent = {};
};

struct WindowDesign {
    std::string_view name; // "Form1"
    std::string_view title; // at design
    int client_width, client_height; // twips
    Rgb background;
    const Font &font;
    // The frame the window draws itself, in pixels; 0: the desktop's frame and title bar.
    int own_frame;
    std::span<const LabelDesign> labels;
    std::span<const FrameDesign> frames = {};
    std::span<const ButtonDesign> buttons = {};
    std::span<const ScrollBarDesign> scroll_bars = {};
    std::span<const PictureDesign> pictures = {};
};

// A menu of the menu bar, a submenu or an item. An "&" marks the letter that opens the menu
// together with Alt. A menu or submenu has items; an item has a click handler (core/forms.cpp)
// and a control of that name in every binding.
struct MenuDesign {
    std::string_view name;
    std::string_view caption;
    bool checkable = false;
    std::span<const MenuDesign> items = {};
};

using namespace syscolour;

// ---- Form1, the main window ---------------------------------------------------------------

// The labels of the main window. Captions of the labels the game changes come again from
// apply(); the others keep these for the whole run.
inline constexpr LabelDesign form1_labels[] = {
    // Label6: instructions, over the middle of the board; visible while no game is in progress.
    { "Label6", label6_caption, { 1200, 1680, 2295, 1095 }, button_text, highlighted_text, true,
        Align::left, true, nullptr, {}, true },
    // Label9: caption of the record display.
    { "Label9", label9_caption, { 2520, 4200, 615, 255 }, button_text, highlighted_text, false,
        Align::left, true },
    // Label8: record display.
    { "Label8", label8_caption, { 2520, 4440, 615, 255 }, active_title_text, button_text, true,
        Align::centre, true },
    // Label3: caption of the score display.
    { "Label3", label3_caption, { 3240, 4200, 615, 255 }, window_text, highlighted_text, false,
        Align::left, true },
    // Label2: score display.
    { "Label2", label2_caption, { 3240, 4440, 615, 255 }, active_title_text, button_text, true,
        Align::centre, true },
    // Label10: caption of the mine countdown, mine game only.
    { "Label10", label10_caption, { 4080, 4200, 615, 255 }, window_text, highlighted_text, false,
        Align::centre, true },
    // Label1: mine countdown display.
    { "Label1", label1_caption, { 3960, 4440, 615, 255 }, active_title_text, button_text, true,
        Align::centre, true },
    // Label5: legend text beside the blue square.
    { "Label5", label5_caption, { 360, 4320, 495, 255 }, plain_black, highlighted_text, false,
        Align::left, true },
    // Label4: legend text beside the yellow square.
    { "Label4", label4_caption, { 360, 4680, 495, 255 }, plain_black, highlighted_text, false,
        Align::left, true },
    // Label11: the red turbo indicator.
    { "Label11", label11_caption, { 1680, 4440, 855, 255 }, button_text, plain_red, false,
        Align::centre, false },
    // Label7: holder of the trail text, never shown.
    { "Label7", label7_caption, { 840, 4440, 735, 255 }, button_face, button_text, false,
        Align::left, false },
};

inline constexpr WindowDesign form1 { "Form1", form1_title, board::client_width_twips,
    board::client_height_twips, plain_black, font::standard, 0, form1_labels };

inline constexpr MenuDesign peli_tyyli_items[] = {
    { "Mii_na", "Miina Mato", true },
    { "Velmon_malli", "Velmo Mato", true },
};
inline constexpr MenuDesign ase_tukset_items[] = {
    { "peli_tyyli", "Pelityyli", false, peli_tyyli_items },
    { "Vai_keustaso", "Vaikeustaso" },
    { "Turbo_asetus", "Turbo" },
    { "Ennätyksen_nollaus", "Ennätyksen nollaus" },
    { "Lo_petus", "Lopetus" },
};
inline constexpr MenuDesign oh_je_items[] = {
    { "Vinkerpon_ohje", "Ohje" },
    { "Oh_jelmasta", "Ohjelmasta" },
};
// The main window's menu bar.
inline constexpr MenuDesign form1_menus[] = {
    { "Ase_tukset", "&Asetukset", false, ase_tukset_items },
    { "Oh_je", "&Ohje", false, oh_je_items },
};

// ---- Form2, help --------------------------------------------------------------------------

inline constexpr LabelDesign form2_labels[] = {
    { "Label3", form2_label3, { 360, 120, 1335, 255 }, button_text, highlighted_text, false,
        Align::left, true }, // heading "VELMO MATO"
    { "Label1", form2_label1, { 360, 480, 3375, 975 }, button_text, highlighted_text, false,
        Align::left, true }, // the plain game
    { "Label4", form2_label4, { 360, 1560, 1095, 255 }, button_text, highlighted_text, false,
        Align::left, true }, // heading "MIINA MATO"
    { "Label2", form2_label2, { 360, 1800, 3855, 615 }, button_text, highlighted_text, false,
        Align::left, true }, // the mine game
    { "Label5", form2_label5, { 360, 2520, 1095, 255 }, button_text, highlighted_text, false,
        Align::left, true }, // heading "NÄPPÄIMET"
    { "Label6", form2_label6, { 360, 2880, 2055, 855 }, button_text, highlighted_text, false,
        Align::left, true }, // the key list, a four-line table
};
inline constexpr ButtonDesign form2_buttons[] = {
    { "Command1", "OK", { 1680, 3840, 1215, 375 } },
};
inline constexpr WindowDesign form2 { "Form2", form2_title, 4635, 4410, button_text, font::standard,
    0, form2_labels, {}, form2_buttons };

// ---- Form3 and Form4, the difficulty and turbo windows ------------------------------------
// They look alike: a value label, a scroll bar and OK in a frame. Form4's scroll bar lies on
// the window, above the frame, at the place on screen where Form3's lies in the frame.

inline constexpr LabelDesign form3_labels[] = {
    { "Label1", "", { 240, 240, 735, 375 }, highlighted_text, button_text, true, Align::centre,
        true, &font::value, "Frame1" }, // the value as text
};
inline constexpr FrameDesign form3_frames[] = {
    { "Frame1", "", { 120, 0, 2415, 735 }, window_text, highlighted_text },
};
inline constexpr ButtonDesign form3_buttons[] = {
    { "Command1", "OK", { 1680, 240, 615, 375 }, "Frame1" },
};
inline constexpr ScrollBarDesign form3_scroll_bars[] = {
    { "HScroll1", { 1080, 240, 495, 375 }, scroll_range::form3_min, scroll_range::form3_max,
        "Frame1" },
};
inline constexpr WindowDesign form3 { "Form3", form3_title, 2640, 840, window_text, font::standard,
    0, form3_labels, form3_frames, form3_buttons, form3_scroll_bars };

inline constexpr LabelDesign form4_labels[] = {
    { "Label1", "", { 240, 240, 735, 375 }, active_title_text, button_text, true, Align::centre,
        true, &font::value, "Frame1" }, // the value as text
};
inline constexpr FrameDesign form4_frames[] = {
    { "Frame1", "Turbon säätö", { 120, 0, 2415, 735 }, window_text, highlighted_text },
};
inline constexpr ScrollBarDesign form4_scroll_bars[] = {
    { "HScroll1", { 1200, 240, 495, 375 }, scroll_range::form4_min, scroll_range::form4_max },
};
inline constexpr WindowDesign form4 { "Form4", form4_title, 2640, 840, menu_text, font::standard, 0,
    form4_labels, form4_frames, form3_buttons, form4_scroll_bars };

// ---- frmSplash ----------------------------------------------------------------------------

inline constexpr LabelDesign splash_labels[] = {
    // The product name and the version size themselves to their text.
    { "lblProductName", splash_product, { 2160, 600, 0, 0 }, menu_text, highlighted_text, false,
        Align::left, true, &font::product_name, "Frame1" },
    { "lblPlatform", splash_platform, { 2520, 1440, 0, 0 }, plain_black, highlighted_text, false,
        Align::right, true, &font::platform, "Frame1" },
    { "lblCopyright", splash_credit, { 2280, 2040, 1935, 255 }, button_text, highlighted_text,
        false, Align::centre, true, &font::credit, "Frame1" },
};
inline constexpr FrameDesign splash_frames[] = {
    { "Frame1", "", { 150, 60, 4545, 3075 }, window_text, highlighted_text },
};
inline constexpr PictureDesign splash_pictures[] = {
    { "imgLogo", "logo.png", { 240, 480, 1815, 2385 }, "Frame1" },
};
// No title bar: the splash draws its own raised dialog frame, three pixels deep.
inline constexpr WindowDesign splash { "frmSplash", "", splash_client_width, splash_client_height,
    window_text, font::standard, 3, splash_labels, splash_frames, {}, {}, splash_pictures };

// Every window of the game.
inline constexpr const WindowDesign *windows[] = { &form1, &form2, &form3, &form4, &splash };

// Every item of a menu tree with a click handler (not the menus and submenus), in menu order.
template<class Visit>
constexpr void each_menu_item(std::span<const MenuDesign> menus, Visit &&visit)
{
    for (const MenuDesign &m : menus) {
        if (m.items.empty())
            visit(m);
        else
            each_menu_item(m.items, visit);
    }
}

} // namespace vinkerpo::design
