// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_toolkit.hpp"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace vinkerpo::qt {

namespace {

// The frame the window system puts around a window, as far as it is known by now.
QMargins frame_of(const QWidget *w)
{
    const QWindow *handle = w->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Places a window so that its outer frame, client area and margins together, is centred on the
// screen.
void centre(QWidget *w, const QMargins &frame)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect outer(QPoint(), w->size().grownBy(frame));
    outer.moveCenter(screen->availableGeometry().center());
    const QPoint client = outer.topLeft() + QPoint(frame.left(), frame.top());
    if (QWindow *handle = w->windowHandle(); handle && w->isVisible())
        handle->setPosition(client);
    else
        w->move(outer.topLeft());
}

// Runs `place` once, when the window first shows on screen after this show, with its frame
// known by then.
class OnFirstExpose final : public QObject {
public:
    OnFirstExpose(QWidget *w, std::function<void(QWidget *)> place)
        : QObject(w->windowHandle())
        , widget_(w)
        , place_(std::move(place))
    {
        w->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || done_ || !widget_ || !widget_->windowHandle()
            || !widget_->windowHandle()->isExposed())
            return false;
        done_ = true;
        place_(widget_);
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> widget_;
    std::function<void(QWidget *)> place_;
    bool done_ = false;
};

// Centres the outer frame once more when the frame the window manager put around the window
// turns out other than assumed at load. The frame becomes known on the first expose or a little
// later (KWin tells its size after mapping), so this watches the window's first moves and
// exposes for a second, and centres once.
class FrameCentring final : public QObject {
public:
    FrameCentring(QWidget *w, QMargins assumed)
        : QObject(w->windowHandle())
        , widget_(w)
        , assumed_(assumed)
    {
        w->windowHandle()->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() != QEvent::Expose && event->type() != QEvent::Move) || done_ || !widget_
            || !widget_->windowHandle() || !widget_->windowHandle()->isExposed())
            return false;
        const QMargins frame = frame_of(widget_);
        if (frame != assumed_) {
            done_ = true;
            centre(widget_, frame);
        }
        return false;
    }

private:
    QPointer<QWidget> widget_;
    QMargins assumed_;
    bool done_ = false;
};

} // namespace

QtMenuItem::QtMenuItem(QAction *action, bool check_mark)
    : action_(action)
{
    if (action)
        action->setCheckable(check_mark);
}

void QtMenuItem::on_click(std::function<void()> handler)
{
    if (!action_)
        return;
    QAction *action = action_;
    QObject::connect(action, &QAction::triggered, action, [action, handler](bool on) {
        // Qt has already toggled a checkable item. The handler sets the check marks itself and
        // must find them as they were before the click, so the toggle is undone first.
        if (action->isCheckable())
            action->setChecked(!on);
        if (handler)
            handler();
    });
}

void QtButton::click() const
{
    if (handler_)
        handler_();
}

bool QtMenuItem::checked() const
{
    return action_ && action_->isChecked();
}

void QtMenuItem::set_checked(bool on)
{
    if (action_)
        action_->setChecked(on);
}

QtScrollBar::QtScrollBar(QScrollBar *bar)
    : bar_(bar)
{
    if (!bar)
        return;
    // Without tracking the value follows a dragged thumb only when it is let go, so valueChanged
    // comes once per release, and at once for arrows, track clicks, keys and set_value.
    bar->setTracking(false);
    // Right and Up step towards the maximum, as arrow keys on a scroll bar always have.
    bar->setInvertedControls(false);
    connect(bar, &QAbstractSlider::valueChanged, this, [this] {
        if (handler_)
            handler_();
    });
}

int QtScrollBar::value() const
{
    return bar_ ? bar_->value() : 0;
}

void QtScrollBar::set_value(int v)
{
    if (bar_)
        bar_->setValue(std::clamp(v, bar_->minimum(), bar_->maximum()));
}

void QtScrollBar::on_change(std::function<void()> handler)
{
    handler_ = std::move(handler);
}

QScrollBar *QtScrollBar::widget() const
{
    return bar_;
}

QtWindow::QtWindow(std::function<QWidget *()> factory)
    : factory_(std::move(factory))
{ }

bool QtWindow::loaded() const
{
    return !widget_.isNull();
}

void QtWindow::load()
{
    if (loaded())
        return;
    QWidget *w = factory_();
    if (!w)
        return;
    ++loads_;
    widget_ = w;
    w->setVisible(false);
    if (!w->testAttribute(Qt::WA_Resized))
        w->adjustSize();
    assumed_frame_ = frame_of(w);
    centre(w, assumed_frame_);
    centre_pending_ = true;
}

void QtWindow::show()
{
    load();
    if (!widget_)
        return;
    QWidget *w = widget_;
    // A window shown again comes back where it was hidden. Some window managers (Mutter) put a
    // window they give up back where its frame was, a title bar's height higher, and take that
    // place when it is mapped again; so the place is asked for before the show and once more
    // when the window is on screen.
    const std::optional<QPoint> back_at = std::exchange(hidden_at_, std::nullopt);
    if (back_at && w->windowHandle())
        w->windowHandle()->setPosition(*back_at);
    // A window minimised by the user comes back as it was: without this the window system would
    // map it minimised again, and it could not be found.
    if (w->windowState() & Qt::WindowMinimized)
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    if (!(w->windowFlags() & Qt::WindowDoesNotAcceptFocus))
        w->activateWindow();
    if (centre_pending_ && w->windowHandle()) {
        // Centred at load, before the window manager put its frame around it. If the frame
        // turned out other than assumed, the outer frame is centred once more. Later moves are
        // the user's and stay.
        centre_pending_ = false;
        new FrameCentring(w, assumed_frame_);
    } else if (back_at && w->windowHandle()) {
        new OnFirstExpose(w, [at = *back_at](QWidget *shown) {
            if (shown->windowHandle()->position() != at)
                shown->windowHandle()->setPosition(at);
        });
    }
}

void QtWindow::hide()
{
    if (!widget_)
        return;
    if (widget_->isVisible() && widget_->windowHandle())
        hidden_at_ = widget_->windowHandle()->position();
    widget_->hide();
}

void QtWindow::unload()
{
    if (!widget_)
        return;
    QWidget *w = widget_;
    widget_ = nullptr;
    hidden_at_.reset(); // made anew, centred, at the next load
    w->hide();
    // Later, not now: unload may be called from a slot of this very window.
    w->deleteLater();
}

bool QtWindow::visible() const
{
    return widget_ && widget_->isVisible();
}

void QtWindow::set_visible(bool shown)
{
    if (shown)
        show();
    else
        hide();
}

std::string QtWindow::title() const
{
    return widget_ ? widget_->windowTitle().toStdString() : std::string();
}

void QtWindow::set_title(std::string text)
{
    load();
    if (widget_)
        widget_->setWindowTitle(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int QtWindow::height() const
{
    return widget_ ? widget_->frameGeometry().height() * twips_per_pixel : 0;
}

// The top edge stays where it is: a top-level window keeps its position when resized.
void QtWindow::set_height(int twips)
{
    load();
    if (!widget_)
        return;
    QWidget *w = widget_;
    const int frame = w->frameGeometry().height() - w->height();
    // To the nearest whole pixel: the splash then closes on the same tick as with exact heights.
    const int pixels = (std::max(0, twips) + twips_per_pixel / 2) / twips_per_pixel;
    const int client = std::max(0, pixels - frame);
    if (w->minimumHeight() == w->maximumHeight()) {
        w->setFixedHeight(client);
    } else {
        if (client < w->minimumHeight())
            w->setMinimumHeight(client);
        w->resize(w->width(), client);
    }
}

void QtWindow::key_down(int keycode, int shift) const
{
    if (key_down_)
        key_down_(keycode, shift);
}

void QtWindow::got_focus() const
{
    if (got_focus_)
        got_focus_();
}

void QtWindow::unload_requested() const
{
    if (unload_)
        unload_();
}

QWidget *QtWindow::widget() const
{
    return widget_;
}

} // namespace vinkerpo::qt
