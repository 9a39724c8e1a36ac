// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/toolkit.h"

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace vinkerpo::qt {

// A top-level window made by a factory: load() creates it (its outer frame centred on the
// screen), unload() destroys it, and the next load() makes it anew. show() brings a minimised
// window back and raises it. A factory may also hand out a window that
// already exists (the main window); unload() destroys that one as well.
//
// Title and height of a window that is not loaded read as empty and 0; setting them, like
// set_visible(true), loads the window first.
class QtWindow final : public Window {
public:
    explicit QtWindow(std::function<QWidget *()> factory);
    bool loaded() const override;
    void load() override;
    void show() override;
    void hide() override;
    void unload() override;
    bool visible() const override;
    void set_visible(bool shown) override;
    std::string title() const override;
    void set_title(std::string text) override;
    int height() const override; // outer height, frame included, in twips
    void set_height(int twips) override; // keeps the top edge; the bottom edge moves
    void on_key_down(std::function<void(int, int)> handler) override
    {
        key_down_ = std::move(handler);
    }
    void on_got_focus(std::function<void()> handler) override { got_focus_ = std::move(handler); }
    void on_unload(std::function<void()> handler) override { unload_ = std::move(handler); }
    QWidget *widget() const; // nullptr while not loaded

    // The widget's events, reported by the widget (or, for the end, by whoever ends the
    // program) and run by the handlers the game gave. A handler may end the program.
    void key_down(int keycode, int shift) const;
    void got_focus() const;
    void unload_requested() const;

    int loads() const { return loads_; } // windows made by the factory so far

private:
    std::function<QWidget *()> factory_;
    std::function<void(int, int)> key_down_;
    std::function<void()> got_focus_, unload_;
    QPointer<QWidget> widget_;
    int loads_ = 0;
    QMargins assumed_frame_; // the frame the centring at load reckoned with
    bool centre_pending_ = false; // loaded, not shown since
    // Where the client area was when the window was last hidden: it comes back there.
    std::optional<QPoint> hidden_at_;
};

} // namespace vinkerpo::qt
