// SPDX-License-Identifier: GPL-3.0-or-later
// Form1, the main window: the board with its labels below the menu bar.
#pragma once

#include "core/window_design.h"

#include <QMainWindow>

#include <functional>
#include <string_view>

class QAction;
class QLabel;
class QMenu;

namespace vinkerpo::qt {
class QtBoard;
}

namespace vinkerpo::ui {

class MainWindow final : public QMainWindow {
public:
    MainWindow();

    qt::QtBoard *board() const { return board_; }
    // The label of that number (Label1 .. Label11), found by its name among the board's
    // children; null for a number no row of the label table has.
    QLabel *label(int number) const;

    // The menu bar's menus and submenus and their items, built from the windows' description and
    // found by the names it gives them; each stops the program, naming it, for a name the
    // description does not have.
    QMenu *menu(std::string_view name) const;
    QAction *action(std::string_view name) const;

    // Window events for the game: every key press (game key code, shift mask 1 Shift, 2 Ctrl,
    // 4 Alt), the window becoming the active window, and the user closing it.
    std::function<void(int keycode, int shift)> key_down;
    std::function<void()> got_focus;
    std::function<void()> unload;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build_labels();
    void build_menus();
    void build_menu(QWidget *parent, const design::MenuDesign &m);

    qt::QtBoard *board_ = nullptr;
};

} // namespace vinkerpo::ui
