// SPDX-License-Identifier: GPL-3.0-or-later
// A setting's scroll bar on its QScrollBar.
#pragma once

#include "platform/toolkit.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QScrollBar;

namespace vinkerpo::qt {

// The change handler runs when the value has changed: after an arrow or track click, a keyboard
// step, or the release of a dragged thumb, but not while the thumb is dragged.
class QtScrollBar final : public QObject, public ScrollBar {
public:
    explicit QtScrollBar(QScrollBar *bar);
    int value() const override;
    void set_value(int v) override;
    void on_change(std::function<void()> handler) override;
    QScrollBar *widget() const;

private:
    QPointer<QScrollBar> bar_;
    std::function<void()> handler_;
};

} // namespace vinkerpo::qt
