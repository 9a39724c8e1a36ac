// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/qt_frame_pacer.hpp"
#include "platform/toolkit.h"

#include <QPointer>

#include <memory>
#include <string>
#include <string_view>

class QLabel;

namespace vinkerpo::qt {

// A label whose caption lives here. It reaches the QLabel only while the label is shown, so the
// hidden trail label never re-renders its ever-growing text, and a shown label gets it paced by
// its window's FramePacer like the board. refresh() repaints at once when the window's last
// paint is older than a frame, else with the next frame.
class QtLabel final : public Label, public FrameClient {
public:
    explicit QtLabel(QLabel *label);
    ~QtLabel() override;
    const std::string &caption() const override;
    void set_caption(std::string text) override;
    void append_caption(std::string_view text) override;
    bool visible() const override;
    void set_visible(bool shown) override;
    void refresh() override;
    QLabel *widget() const;
    void present(bool at_once) override;

private:
    class ShowWatcher;
    void publish();
    void ask_for_paint();

    QPointer<QLabel> label_;
    std::unique_ptr<ShowWatcher> watcher_;
    std::string caption_;
    bool stale_ = false; // the QLabel shows an older caption
    bool repaint_ = false; // refresh() has asked for a repaint not done yet
    QPointer<FramePacer> pacer_;
};

} // namespace vinkerpo::qt
