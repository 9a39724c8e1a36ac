// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fixed_window.hpp"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace vinkerpo::ui {

// The null parent makes this a top-level window, so no parent widget deletes it.
FixedWindow::FixedWindow(QRgb background, Qt::WindowFlags flags)
    : QWidget(nullptr, flags)
    , background_(background)
{ }

void FixedWindow::closeEvent(QCloseEvent *event)
{
    // An ignored event makes close() leave the window shown; hide() and delete bypass this
    // handler.
    event->ignore();
}

void FixedWindow::paintEvent(QPaintEvent *)
{
    background_.paint(this);
}

void OkDialog::make_ok_button(QWidget *parent, const QRect &geometry, std::function<void()> clicked)
{
    Command1 = new QPushButton(QStringLiteral("OK"), parent);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(geometry);
    Command1->setDefault(true);
    // With Command1 as context, the connection ends with the button.
    QObject::connect(Command1, &QPushButton::clicked, Command1, [clicked = std::move(clicked)] {
        if (clicked)
            clicked();
    });
}

void OkDialog::keyPressEvent(QKeyEvent *event)
{
    // The default-button key handling belongs to QDialog, not QWidget, so keys the focused child
    // leaves unhandled are caught here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Command1->click();
    else
        QWidget::keyPressEvent(event);
}

} // namespace vinkerpo::ui
