#include "platform/qt/qt_toolkit.hpp"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace vinkerpo::qt {

QtMenuItem::QtMenuItem(QAction *action)
    : action_(action)
{
    if (action)
        action->setCheckable(true);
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
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), w->frameGeometry().size());
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
    }
}

void QtWindow::show()
{
    load();
    if (!widget_)
        return;
    widget_->show();
    widget_->raise();
    widget_->activateWindow();
}

void QtWindow::hide()
{
    if (widget_)
        widget_->hide();
}

void QtWindow::unload()
{
    if (!widget_)
        return;
    QWidget *w = widget_;
    widget_ = nullptr;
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

QWidget *QtWindow::widget() const
{
    return widget_;
}

} // namespace vinkerpo::qt
