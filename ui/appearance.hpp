// SPDX-License-Identifier: GPL-3.0-or-later
// What the game's windows look like: units, the system colours of the default scheme, the fonts
// standing in for the old ones, and the labels made from the layout tables.
#pragma once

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

// The system colours the windows use, fixed at their values under the default scheme, so that a
// dark desktop palette cannot turn the game's black panels white under white text.
namespace syscolour {
inline constexpr QRgb menu_text = 0xFF000000; // 0x80000007
inline constexpr QRgb window_text = 0xFF000000; // 0x80000008
inline constexpr QRgb active_title_text = 0xFFFFFFFF; // 0x80000009
inline constexpr QRgb highlighted_text = 0xFFFFFFFF; // 0x8000000E
inline constexpr QRgb button_text = 0xFF000000; // 0x80000012, a label's default text
// A label's default background (0x8000000F, button face); only the hidden trail label keeps it.
inline constexpr QRgb button_face = 0xFFC0C0C0;
} // namespace syscolour

inline constexpr QRgb plain_black = 0xFF000000;
inline constexpr QRgb plain_red = 0xFFFF0000;

// The windows' default font, standing in for "MS Sans Serif" 8 pt. At this size the runs of
// blanks in the instructions and in the help window's key list break the texts into the lines
// they were laid out for.
QFont default_font();
// The value labels of the settings windows, standing in for "MS Sans Serif" 12 pt.
QFont value_font();
// The splash window's fonts, standing in for "Arial" 27.75 pt bold, 15.75 pt bold and 8.25 pt.
QFont product_name_font();
QFont platform_font();
QFont credit_font();

struct LabelLook {
    QRgb back;
    QRgb text;
    bool border; // a single line around the label, in its text colour
    Qt::Alignment align;
};

// A label of a layout table: plain text that wraps at the label's width, drawn from the top.
QLabel *make_label(
    QWidget *parent, std::string_view caption, const QRect &geometry, const LabelLook &look);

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
    Frame(QWidget *parent, std::string_view caption, QRgb back, QRgb caption_colour);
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

// The program's icon (32 x 32, 16 colours) and the splash window's picture.
QIcon program_icon();
QPixmap splash_logo();

} // namespace vinkerpo::ui
