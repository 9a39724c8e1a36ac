// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the window tests: pixels of a grabbed widget, the lines a wrapping label shows, and
// a game whose main window is on screen without waiting for the splash.
#pragma once

#include "ui/game_windows.hpp"
#include "ui/main_window.hpp"

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTextLayout>
#include <QWidget>

#include <cstdlib>

namespace vinkerpo::uitest {

// The offscreen platform cannot raise a window or grab the keyboard for a menu, and says so each
// time; nothing else is silenced. Called from initTestCase, once the test library has its own
// handler in place.
inline void silence_raise_warning()
{
    static QtMessageHandler next = nullptr;
    next = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (message == QLatin1String("This plugin does not support raise()")
                || message == QLatin1String("This plugin does not support grabbing the keyboard"))
                return;
            if (next)
                next(type, context, message);
        });
}

// A grab in logical pixels, whatever the screen's scale factor.
inline QImage grab_image(QWidget *widget)
{
    QImage image = widget->grab().toImage();
    if (image.devicePixelRatio() != 1.0)
        image = image.scaled(widget->size());
    return image.convertToFormat(QImage::Format_RGB32);
}

inline QRgb pixel(const QImage &image, QPoint p)
{
    return image.pixel(p) | 0xFF000000u;
}

inline int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
        + std::abs(qBlue(a) - qBlue(b));
}

// Whether the area shows some ink of the colour on the background: a pixel nearer the ink than
// the background, as the strokes of antialiased text have wherever they fall.
inline bool has_ink(const QImage &image, const QRect &area, QRgb ink, QRgb background)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = pixel(image, { x, y });
            if (distance(p, ink) < distance(p, background))
                return true;
        }
    return false;
}

// The rows of the area that show ink (anything far from the background), grouped into bands.
inline int ink_bands(const QImage &image, const QRect &area, QRgb background)
{
    int bands = 0;
    bool in_band = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = distance(pixel(image, { x, y }), background) > 200;
        if (ink && !in_band)
            ++bands;
        in_band = ink;
    }
    return bands;
}

// The lines a word-wrapping label breaks its text into at its own width and font, trimmed.
inline QStringList wrapped_lines(const QLabel *label)
{
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        lines << label->text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The windows of a run after the load sequence, with the main window shown at once: the splash
// is put away without its animation.
inline void show_main_window_now(ui::GameWindows &windows)
{
    windows.splash_Timer1().set_enabled(false);
    windows.splash_window_adapter().unload();
    windows.form1_window().show();
    QVERIFY(QTest::qWaitForWindowExposed(windows.main_window()));
}

} // namespace vinkerpo::uitest
