// SPDX-License-Identifier: GPL-3.0-or-later
// frmSplash, the window the player sees first. Its animation timer and tick handler belong to
// the game; this is only the picture.
#pragma once

#include "ui/fixed_window.hpp"

class QLabel;

namespace vinkerpo::ui {

class SplashWindow final : public FixedWindow {
public:
    SplashWindow();

    Frame *Frame1 = nullptr;
    QLabel *imgLogo = nullptr; // the picture, stretched to fill its box
    QLabel *lblProductName = nullptr; // "Vinkerpo"
    QLabel *lblPlatform = nullptr; // "Versio" and the version
    QLabel *lblCopyright = nullptr; // the credit line

protected:
    // Keys and clicks do nothing, and the splash cannot be closed early.
    void showEvent(QShowEvent *event) override;
};

} // namespace vinkerpo::ui
