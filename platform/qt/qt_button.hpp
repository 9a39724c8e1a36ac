// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/toolkit.h"

#include <functional>

namespace vinkerpo::qt {

// A dialog's OK. The dialog widgets are made anew at times (Form2 at every load), so the widget
// reports its click here rather than the adapter watching one button.
class QtButton final : public Button {
public:
    void on_click(std::function<void()> handler) override { handler_ = std::move(handler); }
    void click() const; // the widget's OK was pressed

private:
    std::function<void()> handler_;
};

} // namespace vinkerpo::qt
