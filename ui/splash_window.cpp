// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splash_window.hpp"

#include "core/design.h"
#include "platform/qt/qt_desktop.hpp"
#include "ui/appearance.hpp"

#include <QCloseEvent>
#include <QLabel>

namespace vinkerpo::ui {

using namespace syscolour;

// A fixed dialog frame without a title bar, an empty title and no task bar entry. Its outer
// height, which the animation shrinks, is the client height and the frame's. It takes no focus:
// nothing in it answers a key.
SplashWindow::SplashWindow()
    : FixedWindow(window_text, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Not a fixed size: the animation makes the window lower and lower.
    resize(twips(0, 0, design::splash_client_width, design::splash_client_height).size());
    setFont(default_font());

    Frame1 = new Frame(this, "", window_text, highlighted_text);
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
    qt::desktop::border_without_title(this);
    qt::desktop::clear_window_name(this);
    qt::desktop::skip_taskbar(this);
}

} // namespace vinkerpo::ui
