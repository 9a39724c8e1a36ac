// SPDX-License-Identifier: GPL-3.0-or-later
// frmSplash, the window the player sees first. Its animation timer and tick handler belong to
// the game; this is only the picture.
#pragma once

#include "ui/appearance.h"

#include <QWidget>

class QLabel;

namespace vinkerpo::ui {

class SplashWindow final : public QWidget {
public:
    SplashWindow();

    Frame *Frame1 = nullptr;
    QLabel *imgLogo = nullptr; // the picture, stretched to fill its box
    QLabel *lblProductName = nullptr; // "Vinkerpo"
    QLabel *lblPlatform = nullptr; // "Versio" and the version
    QLabel *lblCopyright = nullptr; // the credit line

protected:
    // Keys and clicks do nothing, and the splash cannot be closed early.
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Background background_;
};

} // namespace vinkerpo::ui
