// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splash_window.hpp"

#include "core/design.h"
#include "platform/qt/qt_desktop.hpp"
#include "ui/appearance.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace vinkerpo::ui {

using namespace syscolour;

// A window without any decoration from the window manager, which draws its own fixed dialog
// frame: no title bar, the same outer size under every window manager (some give a window that
// asks for a border only no border at all, others a title bar), so the height the animation
// shrinks is always the client height plus this frame. No title, no task bar entry, and no focus:
// nothing in it answers a key.
SplashWindow::SplashWindow()
    : FixedWindow(window_text, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFont(default_font());
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    const QSize client_size
        = twips(0, 0, design::splash_client_width, design::splash_client_height).size();
    // A fixed size, so that a tiling window manager floats the window at it rather than tiling
    // it over the screen. The animation makes the window lower and lower, each height fixed in
    // turn (QtWindow::set_height).
    setFixedSize(client_size + QSize(2 * border, 2 * border));
    client_->setGeometry(QRect(QPoint(border, border), client_size));

    Frame1 = new Frame(client_, "", window_text, highlighted_text);
    Frame1->setGeometry(twips(150, 60, 4545, 3075));

    imgLogo = new QLabel(Frame1);
    imgLogo->setGeometry(twips(240, 480, 1815, 2385));
    imgLogo->setPixmap(splash_logo());
    imgLogo->setScaledContents(true);

    // The product name and the version size themselves to their text.
    lblProductName = make_label(Frame1, design::splash_product, QRect(),
        { menu_text, highlighted_text, false, Qt::AlignLeft });
    lblProductName->setFont(product_name_font());
    lblProductName->setWordWrap(false);
    lblProductName->adjustSize();
    lblProductName->move(twips(2160, 600, 0, 0).topLeft());

    lblPlatform = make_label(Frame1, design::splash_platform, QRect(),
        { plain_black, highlighted_text, false, Qt::AlignRight });
    lblPlatform->setFont(platform_font());
    lblPlatform->setWordWrap(false);
    lblPlatform->adjustSize();
    lblPlatform->move(twips(2520, 1440, 0, 0).topLeft());

    lblCopyright = make_label(Frame1, design::splash_credit, twips(2280, 2040, 1935, 255),
        { button_text, highlighted_text, false, Qt::AlignHCenter });
    lblCopyright->setFont(credit_font());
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
