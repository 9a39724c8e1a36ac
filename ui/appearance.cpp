// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/appearance.hpp"

#include "platform/qt/qt_twips.hpp"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPalette>

// The resources live in this static library; naming them here keeps the linker from dropping
// them.
static void load_resources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(vinkerpo);
        return true;
    }();
    (void)loaded;
}

namespace vinkerpo::ui {

QRect twips(int left, int top, int width, int height)
{
    return QRect(qt::px(left), qt::px(top), qt::px(width), qt::px(height));
}

namespace {

QFont dejavu(int pixels, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    // Unhinted, on every screen: widths in fractions of a pixel as the font is designed, so the
    // line breaks of the blank-laid texts do not depend on the desktop's hinting settings; and
    // at 10 pixels the hinted capitals lose their umlaut dots ("NÄPPÄIMET").
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

QFont default_font()
{
    // DejaVu Sans is wider than the old bitmap font. At 10 pixels, letters drawn a third of a
    // pixel closer and blanks a quarter of a pixel wider give the instructions their five lines
    // and the key list its four, with about 3 pixels to spare either way.
    QFont f = dejavu(10, false);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.35);
    f.setWordSpacing(0.25);
    return f;
}

QFont value_font()
{
    return dejavu(16, false);
}

// The splash texts size themselves to their text. DejaVu Sans Bold runs wider than Arial Bold,
// so the two headings are a size smaller than the old point sizes, which keeps them at the
// widths they had (2265 and 1485 twips) and inside the frame.
QFont product_name_font()
{
    return dejavu(30, true);
}
QFont platform_font()
{
    return dejavu(17, true);
}
QFont credit_font()
{
    return dejavu(10, false);
}

void Background::paint(QWidget *widget) const
{
    QPainter(widget).fillRect(widget->rect(), QColor::fromRgb(colour_));
}

Frame::Frame(QWidget *parent, std::string_view caption, QRgb back, QRgb caption_colour)
    : QWidget(parent)
    , caption_(text(caption))
    , back_(back)
    , caption_colour_(caption_colour)
{ }

void Frame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(back_));
    // The line runs through the middle of the caption, or along the top without one.
    const QFontMetrics fm(font());
    const int top = caption_.isEmpty() ? 0 : fm.height() / 2;
    const QRect box = rect().adjusted(0, top, 0, 0);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(box.adjusted(0, 0, -2, -2));
    p.setPen(QColor(0xFF, 0xFF, 0xFF));
    p.drawRect(box.adjusted(1, 1, -1, -1));
    if (caption_.isEmpty())
        return;
    const QRect caption_box(8, 0, fm.horizontalAdvance(caption_) + 4, fm.height());
    p.fillRect(caption_box, QColor::fromRgb(back_));
    p.setPen(QColor::fromRgb(caption_colour_));
    p.drawText(caption_box, Qt::AlignCenter, caption_);
}

QLabel *make_label(
    QWidget *parent, std::string_view caption, const QRect &geometry, const LabelLook &look)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text(caption));
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setAlignment(look.align | Qt::AlignTop);
    label->setMargin(0);
    label->setIndent(0);
    label->setFocusPolicy(Qt::NoFocus);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(look.back));
    p.setColor(QPalette::WindowText, QColor::fromRgb(look.text));
    label->setPalette(p);
    label->setAutoFillBackground(true);
    if (look.border) {
        label->setFrameShape(QFrame::Box);
        label->setFrameShadow(QFrame::Plain);
        label->setLineWidth(1);
    }
    return label;
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QIcon program_icon()
{
    load_resources();
    return QIcon(QStringLiteral(":/vinkerpo/vinkerpo.png"));
}

QPixmap splash_logo()
{
    load_resources();
    return QPixmap(QStringLiteral(":/vinkerpo/logo.png"));
}

} // namespace vinkerpo::ui
