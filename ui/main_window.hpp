// SPDX-License-Identifier: GPL-3.0-or-later
// Form1, the main window: the board with its labels below the menu bar.
#pragma once

#include <QMainWindow>

#include <functional>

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

    // The menu tree, by the items' names.
    QMenu *Ase_tukset = nullptr; // "&Asetukset"
    QMenu *peli_tyyli = nullptr; // "Pelityyli"
    QAction *Mii_na = nullptr; // "Miina Mato", the mine game
    QAction *Velmon_malli = nullptr; // "Velmo Mato", the plain game
    QAction *Vai_keustaso = nullptr; // "Vaikeustaso", opens Form3
    QAction *Turbo_asetus = nullptr; // "Turbo", opens Form4
    QAction *Ennätyksen_nollaus = nullptr; // "Ennätyksen nollaus"
    QAction *Lo_petus = nullptr; // "Lopetus"
    QMenu *Oh_je = nullptr; // "&Ohje"
    QAction *Vinkerpon_ohje = nullptr; // "Ohje", opens Form2
    QAction *Oh_jelmasta = nullptr; // "Ohjelmasta", the About box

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

    qt::QtBoard *board_ = nullptr;
};

} // namespace vinkerpo::ui
