// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/appearance.hpp"

#include "platform/qt/qt_twips.hpp"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

#include <cmath>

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

QRect twips(const design::Rect &r)
{
    return twips(r.left, r.top, r.width, r.height);
}

QColor colour(design::Rgb rgb)
{
    return QColor::fromRgb(0xFF000000 | rgb);
}

QFont font_of(const design::Font &d)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(static_cast<int>(std::lround(d.points * 96 / 72)));
    f.setBold(d.bold);
    // Unhinted, on every screen: widths in fractions of a pixel as the font is designed, so the
    // line breaks of the blank-laid texts do not depend on the desktop's hinting settings; and
    // at 10 pixels the hinted capitals lose their umlaut dots ("NÄPPÄIMET").
    f.setHintingPreference(QFont::PreferNoHinting);
    if (d.letter_spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, d.letter_spacing);
    if (d.word_spacing != 0)
        f.setWordSpacing(d.word_spacing);
    return f;
}

void Background::paint(QWidget *widget) const
{
    QPainter(widget).fillRect(widget->rect(), QColor::fromRgb(colour_));
}

Frame::Frame(QWidget *parent, const design::FrameDesign &row)
    : QWidget(parent)
    , caption_(text(row.caption))
    , back_(colour(row.back).rgb())
    , caption_colour_(colour(row.caption_colour).rgb())
{
    setObjectName(text(row.name));
    setGeometry(twips(row.rect));
}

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

QLabel *make_label(QWidget *parent, const design::LabelDesign &row, const design::Font &window_font)
{
    auto *label = new QLabel(parent);
    label->setObjectName(text(row.name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text(row.caption));
    label->setFont(font_of(row.font ? *row.font : window_font));
    const Qt::Alignment align = row.align == design::Align::left ? Qt::AlignLeft
        : row.align == design::Align::centre                     ? Qt::AlignHCenter
                                                                 : Qt::AlignRight;
    label->setAlignment(align | Qt::AlignTop);
    label->setMargin(0);
    label->setIndent(0);
    label->setFocusPolicy(Qt::NoFocus);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour(row.back));
    p.setColor(QPalette::WindowText, colour(row.text));
    label->setPalette(p);
    label->setAutoFillBackground(true);
    if (row.border) {
        label->setFrameShape(QFrame::Box);
        label->setFrameShadow(QFrame::Plain);
        label->setLineWidth(1);
    }
    if (row.rect.width > 0) {
        label->setWordWrap(true);
        label->setGeometry(twips(row.rect));
    } else {
        label->adjustSize();
        label->move(twips(row.rect.left, row.rect.top, 0, 0).topLeft());
    }
    label->setVisible(row.visible);
    return label;
}

QWidget *container(QWidget *client, std::string_view parent)
{
    if (parent.empty())
        return client;
    auto *w = client->findChild<QWidget *>(text(parent));
    if (!w)
        qFatal(
            "vinkerpo: no control %.*s for a control to lie in", int(parent.size()), parent.data());
    return w;
}

void build_controls(QWidget *client, const design::WindowDesign &w)
{
    for (const design::FrameDesign &row : w.frames)
        new Frame(client, row);
    for (const design::LabelDesign &row : w.labels)
        make_label(container(client, row.parent), row, w.font);
    for (const design::PictureDesign &row : w.pictures) {
        auto *picture = new QLabel(container(client, row.parent));
        picture->setObjectName(text(row.name));
        picture->setGeometry(twips(row.rect));
        load_resources();
        picture->setPixmap(QPixmap(QStringLiteral(":/vinkerpo/") + text(row.file)));
        picture->setScaledContents(true);
    }
    for (const design::ScrollBarDesign &row : w.scroll_bars) {
        auto *bar = new QScrollBar(Qt::Horizontal, container(client, row.parent));
        bar->setObjectName(text(row.name));
        bar->setGeometry(twips(row.rect));
        // Each click on an arrow or on the track moves the value by one.
        bar->setRange(row.minimum, row.maximum);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setFocusPolicy(Qt::StrongFocus);
    }
}

QLabel *child_label(QWidget *client, std::string_view name)
{
    auto *label = client->findChild<QLabel *>(text(name));
    if (!label)
        qFatal("vinkerpo: %s has no label %.*s", qPrintable(client->objectName()), int(name.size()),
            name.data());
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

} // namespace vinkerpo::ui
