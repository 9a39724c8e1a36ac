// SPDX-License-Identifier: GPL-3.0-or-later
// What the dialogs and the splash share: windows that only the program puts away, painted in one
// fixed colour, and for the dialogs an OK button that Return presses.
#pragma once

#include "ui/appearance.hpp"

#include <QWidget>

class QPushButton;

namespace vinkerpo::ui {

// Every close request (Alt+F4, a window manager's button, anyone else's) is refused: the program
// hides or destroys these windows itself.
class FixedWindow : public QWidget {
public:
    FixedWindow(design::Rgb background, Qt::WindowFlags flags);

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Background background_;
};

// A dialog left with its OK. Return and keypad Enter press OK wherever the focus is in it, as on
// every desktop; the button is drawn as the default one.
class OkDialog : public FixedWindow {
public:
    using FixedWindow::FixedWindow;

    QPushButton *Command1 = nullptr; // OK

protected:
    // Makes the controls of the window's description in it; its button is Command1, whose
    // click runs `clicked`.
    void build_controls(
        QWidget *client, const design::WindowDesign &w, std::function<void()> clicked);
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vinkerpo::ui
