// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/no_maximise.hpp"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vinkerpo::ui {

namespace {

constexpr Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;

// Watches the window's QWindow, which hears of a new state first whoever asked for it (the
// widget's own state follows only once the window system has answered).
class MaximiseRefusal final : public QObject {
public:
    explicit MaximiseRefusal(QWidget *window)
        : QObject(window)
        , window_(window)
    {
        window->installEventFilter(this);
        watch();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // A native window made anew (Qt does so on some changes of the flags) is watched too.
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
            watch();
        return false;
    }

private:
    void watch()
    {
        QWindow *handle = window_ ? window_->windowHandle() : nullptr;
        if (!handle || handle == watched_)
            return;
        watched_ = handle;
        connect(handle, &QWindow::windowStateChanged, this, [handle](Qt::WindowState) {
            if (!(handle->windowStates() & refused))
                return;
            // After the change has been delivered everywhere; the window may be gone by then.
            QMetaObject::invokeMethod(
                handle,
                [handle] {
                    if (handle->windowStates() & refused)
                        handle->setWindowStates(handle->windowStates() & ~refused);
                },
                Qt::QueuedConnection);
        });
    }

    QPointer<QWidget> window_;
    QPointer<QWindow> watched_;
};

} // namespace

void refuse_maximise(QWidget *window)
{
    if (window)
        new MaximiseRefusal(window);
}

} // namespace vinkerpo::ui
