// SPDX-License-Identifier: GPL-3.0-or-later
// What the game's windows look like on the desktop: twips, colours and fonts of the windows'
// description (core/window_design.h) as Qt has them, and the labels made from it.
#pragma once

#include "core/window_design.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <string_view>

class QLabel;

namespace vinkerpo::ui {

// A rectangle given in twips, in pixels at 96 dpi (15 twips a pixel).
QRect twips(int left, int top, int width, int height);
QRect twips(const design::Rect &r);

// A colour of the windows' description.
QColor colour(design::Rgb rgb);

// A font of the description: its points turned into pixels at 96 dpi, the one place the desktop
// does so.
QFont font_of(const design::Font &f);

// A label of a window's description, named by it, in parent: plain text that wraps at the
// label's width (or sizes itself to its text when the description gives it no width), drawn
// from the top, in its own font or the window's.
QLabel *make_label(
    QWidget *parent, const design::LabelDesign &row, const design::Font &window_font);

// The child of that name a window's description gives a control: its client area for none.
QWidget *container(QWidget *client, std::string_view parent);

// The controls of a window's description other than its buttons, made in its client area:
// frames, then labels, pictures and scroll bars, each named as the description names it.
void build_controls(QWidget *client, const design::WindowDesign &w);

// The window's label of that name; the program stops, naming it, when there is none.
QLabel *child_label(QWidget *client, std::string_view name);

// A window's own background in a fixed colour. Nothing of it reaches the window's buttons and
// scroll bars, which keep the desktop's look.
class Background {
public:
    explicit Background(QRgb colour)
        : colour_(colour)
    { }
    void paint(QWidget *widget) const;

private:
    QRgb colour_;
};

// A frame: an etched line around its controls, with an optional caption set into the top line.
// Its background is fixed like a window's.
class Frame final : public QWidget {
public:
    Frame(QWidget *parent, const design::FrameDesign &row);
    QString caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString caption_;
    QRgb back_;
    QRgb caption_colour_;
};

// Qt's text for a design text.
QString text(std::string_view utf8);

// The program's icon (32 x 32, 16 colours).
QIcon program_icon();

} // namespace vinkerpo::ui
