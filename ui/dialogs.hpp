// SPDX-License-Identifier: GPL-3.0-or-later
// The help window Form2 and the two settings windows Form3 (difficulty) and Form4 (turbo).
#pragma once

#include "core/window_design.h"
#include "ui/fixed_window.hpp"

#include <functional>
#include <string_view>

class QLabel;
class QPushButton;
class QScrollBar;

namespace vinkerpo::ui {

// Form2: how both game styles are played and which keys do what. Its OK destroys it; the next
// "Ohje" makes a new one.
class HelpWindow final : public OkDialog {
public:
    explicit HelpWindow(std::function<void()> ok_clicked);

    QLabel *Label1 = nullptr; // the plain-game text
    QLabel *Label2 = nullptr; // the mine-game text
    QLabel *Label3 = nullptr; // heading "VELMO MATO"
    QLabel *Label4 = nullptr; // heading "MIINA MATO"
    QLabel *Label5 = nullptr; // heading "NÄPPÄIMET"
    QLabel *Label6 = nullptr; // the key list, a four-line table

protected:
    void showEvent(QShowEvent *event) override;
};

// Form3 and Form4 look alike: a value label, a scroll bar and OK in a frame. They hold the
// difficulty level and the turbo interval for the whole run, so they are only ever hidden.
class SettingWindow final : public OkDialog {
public:
    // Form3 or Form4 of the windows' description.
    SettingWindow(const design::WindowDesign &design, std::function<void()> ok_clicked);

    Frame *Frame1 = nullptr;
    QLabel *Label1 = nullptr; // the value as text
    QScrollBar *HScroll1 = nullptr; // the setting itself
};

} // namespace vinkerpo::ui
