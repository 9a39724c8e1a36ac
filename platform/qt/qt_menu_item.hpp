// SPDX-License-Identifier: GPL-3.0-or-later
// A menu item of the main window on its QAction.
#pragma once

#include "platform/toolkit.h"

#include <QPointer>

#include <functional>

class QAction;

namespace vinkerpo::qt {

class QtMenuItem final : public MenuItem {
public:
    // A game style item carries a check mark; a command item (the other six) does not.
    explicit QtMenuItem(QAction *action, bool check_mark = true);
    bool checked() const override;
    void set_checked(bool on) override;
    void on_click(std::function<void()> handler) override;

private:
    QPointer<QAction> action_;
};

} // namespace vinkerpo::qt
