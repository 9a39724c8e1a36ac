// SPDX-License-Identifier: GPL-3.0-or-later
// frmSplash, the window the player sees first. Its animation timer and tick handler belong to
// the game; this is only the picture.
#pragma once

#include "ui/fixed_window.hpp"

class QLabel;

namespace vinkerpo::ui {

class SplashWindow final : public FixedWindow {
public:
    // The dialog frame the splash draws around its client area itself, in pixels on each side.
    static constexpr int border = design::splash.own_frame;

    SplashWindow();

    Frame *Frame1 = nullptr;
    QLabel *imgLogo = nullptr; // the picture, stretched to fill its box
    QLabel *lblProductName = nullptr; // "Vinkerpo"
    QLabel *lblPlatform = nullptr; // "Versio" and the version
    QLabel *lblCopyright = nullptr; // the credit line

    // The client area inside the frame: Frame1's parent.
    QWidget *client() const { return client_; }

protected:
    // Keys and clicks do nothing, and the splash cannot be closed early.
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *client_ = nullptr;
};

} // namespace vinkerpo::ui
