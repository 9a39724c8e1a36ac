// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splash_window.hpp"

#include "platform/qt/qt_desktop.hpp"
#include "ui/appearance.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace vinkerpo::ui {

// A window without any decoration from the window manager, which draws its own fixed dialog
// frame: no title bar, the same outer size under every window manager (some give a window that
// asks for a border only no border at all, others a title bar), so the height the animation
// shrinks is always the client height plus this frame. No title, no task bar entry, and no focus:
// nothing in it answers a key.
SplashWindow::SplashWindow()
    : FixedWindow(design::splash.background,
        Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    const design::WindowDesign &d = design::splash;
    setObjectName(text(d.name));
    setFont(font_of(d.font));
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    const QSize client_size = twips(0, 0, d.client_width, d.client_height).size();
    // A fixed size, so that a tiling window manager floats the window at it rather than tiling
    // it over the screen. The animation makes the window lower and lower, each height fixed in
    // turn (QtWindow::set_height).
    setFixedSize(client_size + QSize(2 * border, 2 * border));
    client_->setGeometry(QRect(QPoint(border, border), client_size));

    build_controls(client_, d);
    Frame1 = client_->findChild<Frame *>(QStringLiteral("Frame1"));
    imgLogo = client_->findChild<QLabel *>(QStringLiteral("imgLogo"));
    lblProductName = child_label(client_, "lblProductName");
    lblPlatform = child_label(client_, "lblPlatform");
    lblCopyright = child_label(client_, "lblCopyright");
}

// Before the window is mapped: the window manager reads these when it takes the window on.
void SplashWindow::showEvent(QShowEvent *)
{
    qt::desktop::no_decorations(this);
    qt::desktop::clear_window_name(this);
    qt::desktop::keep_out_of_taskbar(this);
}

// A raised dialog frame, three lines deep, as the desktop's classic dialogs draw it: light above
// and left, dark below and right, the face colour innermost.
void SplashWindow::paintEvent(QPaintEvent *event)
{
    FixedWindow::paintEvent(event);
    QPainter p(this);
    const QColor face(0xC0, 0xC0, 0xC0), light(0xFF, 0xFF, 0xFF), shadow(0x80, 0x80, 0x80),
        dark(0x00, 0x00, 0x00);
    const auto ring = [&p](const QRect &r, const QColor &top_left, const QColor &bottom_right) {
        p.setPen(bottom_right);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(top_left);
        p.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
        p.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    };
    ring(rect(), face, dark);
    ring(rect().adjusted(1, 1, -1, -1), light, shadow);
    ring(rect().adjusted(2, 2, -2, -2), face, face);
}

// The client area keeps its place below the top edge; as the window gets lower, the frame's
// bottom edge moves up with the window's and the client area is cut off above it.
void SplashWindow::resizeEvent(QResizeEvent *)
{
    client_->setGeometry(
        border, border, std::max(0, width() - 2 * border), std::max(0, height() - 2 * border));
}

} // namespace vinkerpo::ui
