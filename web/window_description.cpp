// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/window_description.h"

#include "core/window_design.h"
#include "platform/board_geometry.h"
#include "platform/key_codes.h"
#include "platform/toolkit.h"

#include <cstdio>
#include <string_view>

namespace vinkerpo::web {

namespace {

// A JSON writer for the few shapes the description has: objects, arrays, numbers, texts, truth
// values. Commas are written before every member but an object's or array's first.
class Json {
public:
    // A value like any other to its container, so it takes a comma when it follows a sibling; the
    // new container then starts with none written.
    Json &open(char bracket)
    {
        comma();
        out_ += bracket;
        first_ = true;
        return *this;
    }
    // Writes no comma first, so an empty array comes out as []. Clearing first_ is what gives the
    // next sibling its comma, and one flag is enough for any depth: a container that has just held
    // a nested one is no longer empty. The caller passes the bracket that matches the latest one
    // still open.
    Json &close(char bracket)
    {
        out_ += bracket;
        first_ = false;
        return *this;
    }
    Json &key(std::string_view name)
    {
        comma();
        text(name);
        out_ += ':';
        // The value belongs to this key, so the comma() it calls must write nothing; that call
        // clears the flag again, and the next key gets its comma.
        // key("a").value(1).key("b").value(2) gives "a":1,"b":2.
        first_ = true;
        return *this;
    }
    Json &value(std::string_view s)
    {
        comma();
        text(s);
        return *this;
    }
    // Without this overload a string literal would pick value(bool), since pointer to bool is a
    // built-in conversion and beats the one to string_view, and every literal would be written as
    // true.
    Json &value(const char *s) { return value(std::string_view(s)); }
    Json &value(double n)
    {
        comma();
        char buffer[32];
        // Ten significant digits write any 32-bit int exactly and without an exponent, which
        // value(int) relies on.
        std::snprintf(buffer, sizeof buffer, "%.10g", n);
        out_ += buffer;
        return *this;
    }
    // Needed because an int converts equally well to double and to bool, and the call would be
    // ambiguous.
    Json &value(int n) { return value(static_cast<double>(n)); }
    Json &value(bool b)
    {
        comma();
        out_ += b ? "true" : "false";
        return *this;
    }
    template<class T> Json &member(std::string_view name, T v) { return key(name).value(v); }
    // Moves the text out, so it is the last call on a writer.
    std::string take() { return std::move(out_); }

private:
    void comma()
    {
        if (!first_)
            out_ += ',';
        first_ = false;
    }
    // The texts are UTF-8 already; only quotes, backslashes and control characters need escapes.
    void text(std::string_view s)
    {
        out_ += '"';
        for (const char c : s) {
            if (c == '"' || c == '\\') {
                out_ += '\\';
                // The cast matters where char is signed: the bytes of a UTF-8 letter such as ä are
                // negative there, and would be taken for control characters.
                out_ += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(c));
                out_ += buffer;
            } else {
                out_ += c;
            }
        }
        out_ += '"';
    }

    std::string out_;
    // True where the next thing written needs no comma: at the very start, after an opening
    // bracket and after a key.
    bool first_ = true;
};

// The mask keeps the number to six digits, so that '#', the digits and the final null fill the
// eight bytes exactly. Leading zeros are kept: 0xFF gives #0000ff.
std::string css_colour(design::Rgb rgb)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return buffer;
}

// An array read by position: left, top, width, height.
void rect(Json &j, const design::Rect &r)
{
    j.key("rect").open('[').value(r.left).value(r.top).value(r.width).value(r.height).close(']');
}

void font(Json &j, std::string_view name, const design::Font &f)
{
    j.key(name).open('{');
    j.member("points", f.points).member("bold", f.bold);
    j.member("letter_spacing", f.letter_spacing).member("word_spacing", f.word_spacing);
    j.close('}');
}

const char *align_name(design::Align a)
{
    switch (a) {
    case design::Align::left:
        return "left";
    case design::Align::centre:
        return "center";
    case design::Align::right:
        return "right";
    }
    // Reached only by a value that is none of the enumerators.
    return "left";
}

void menus(Json &j, std::span<const design::MenuDesign> items)
{
    j.open('[');
    for (const design::MenuDesign &m : items) {
        j.open('{').member("name", m.name).member("caption", m.caption);
        j.member("checkable", m.checkable);
        // A plain item has no "items" key at all, rather than an empty array; an item with a
        // submenu recurses, to any depth.
        if (!m.items.empty()) {
            j.key("items");
            menus(j, m.items);
        }
        j.close('}');
    }
    j.close(']');
}

void window(Json &j, const design::WindowDesign &w)
{
    // The window's name is its key in the "windows" object, so two windows must not share one.
    j.key(w.name).open('{');
    j.member("title", w.title);
    j.key("client").open('[').value(w.client_width).value(w.client_height).close(']');
    j.member("background", css_colour(w.background));
    font(j, "font", w.font);
    // In pixels, unlike the client size above, which is in twips.
    j.member("own_frame", w.own_frame);
    // Told by address, not by name: it holds only while the list of windows points at form1 itself
    // and not at a copy.
    j.member("main", &w == &design::form1);
    j.key("labels").open('[');
    for (const design::LabelDesign &l : w.labels) {
        j.open('{').member("name", l.name).member("caption", l.caption);
        rect(j, l.rect);
        j.member("back", css_colour(l.back)).member("text", css_colour(l.text));
        j.member("border", l.border).member("align", align_name(l.align));
        j.member("visible", l.visible).member("parent", l.parent);
        j.member("above_board", l.above_board);
        // A label without a font of its own is written with the window's, so the reader finds a
        // complete font in every label.
        font(j, "font", l.font ? *l.font : w.font);
        j.close('}');
    }
    j.close(']');
    j.key("frames").open('[');
    for (const design::FrameDesign &f : w.frames) {
        j.open('{').member("name", f.name).member("caption", f.caption);
        rect(j, f.rect);
        j.member("back", css_colour(f.back)).member("caption_colour", css_colour(f.caption_colour));
        j.close('}');
    }
    j.close(']');
    j.key("buttons").open('[');
    for (const design::ButtonDesign &b : w.buttons) {
        j.open('{').member("name", b.name).member("caption", b.caption);
        rect(j, b.rect);
        j.member("parent", b.parent).close('}');
    }
    j.close(']');
    j.key("scroll_bars").open('[');
    for (const design::ScrollBarDesign &s : w.scroll_bars) {
        j.open('{').member("name", s.name);
        rect(j, s.rect);
        j.member("minimum", s.minimum).member("maximum", s.maximum).member("parent", s.parent);
        j.close('}');
    }
    j.close(']');
    j.key("pictures").open('[');
    for (const design::PictureDesign &p : w.pictures) {
        j.open('{').member("name", p.name).member("file", p.file);
        rect(j, p.rect);
        j.member("parent", p.parent).close('}');
    }
    j.close(']');
    if (&w == &design::form1) {
        j.key("menus");
        menus(j, design::form1_menus);
    }
    j.close('}');
}

} // namespace

// The result is a single line, as control characters inside texts are escaped, and
// describe_main.cpp puts it unquoted into a script as the argument of a call.
std::string window_description()
{
    Json j;
    j.open('{');
    j.key("windows").open('{');
    for (const design::WindowDesign *w : design::windows)
        window(j, *w);
    j.close('}');

    j.member("twips_per_pixel", unit::twips_per_pixel);
    j.key("board").open('{');
    j.member("cell", board::cell_twips).member("pitch", board::pitch_twips);
    j.member("columns", board::columns).member("rows", board::rows);
    j.member("first_cell", board::first_cell).member("last_cell", board::last_cell);
    j.member("line_top", board::line_top_twips).member("line_right", board::line_right_twips);
    j.member("legend_left", board::legend_left_twips);
    j.member("food_legend_top", board::food_legend_top_twips);
    j.member("mine_legend_top", board::mine_legend_top_twips);
    j.member("line_colour", css_colour(design::syscolour::active_title_text));
    j.close('}');

    // The page hands key codes and shift masks back through vk_key, which passes them on
    // unchanged, so both sides must use these same numbers.
    j.key("keys").open('{');
    j.member("enter", key::enter).member("shift", key::shift).member("ctrl", key::ctrl);
    j.member("alt", key::alt).member("escape", key::escape).member("space", key::space);
    j.member("left", key::left).member("up", key::up).member("right", key::right);
    j.member("down", key::down).member("digit_0", key::digit_0);
    j.member("letter_a", key::letter_a).member("f1", key::f1);
    j.close('}');
    j.key("modifiers").open('{');
    j.member("shift", modifier::shift).member("ctrl", modifier::ctrl);
    j.member("alt", modifier::alt);
    j.close('}');

    j.key("msgbox").open('{');
    j.member("buttons", msgbox::buttons).member("yes_no", msgbox::yes_no);
    j.member("stop_icon", msgbox::stop_icon).member("default_button2", msgbox::default_button2);
    j.member("answer_ok", msgbox::answer_ok).member("answer_yes", msgbox::answer_yes);
    j.member("answer_no", msgbox::answer_no);
    j.close('}');
    j.close('}');
    return j.take();
}

} // namespace vinkerpo::web
