// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fixed_window.hpp"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace vinkerpo::ui {

// Gives parentless windows a fixed background and a refusal to close, and lets a dialog build its
// described controls plus one button, whose click, by mouse or Return, runs the caller's function.
FixedWindow::FixedWindow(design::Rgb background, Qt::WindowFlags flags)
    : QWidget(nullptr, flags)
    , background_(colour(background).rgb())
{ }

void FixedWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void FixedWindow::paintEvent(QPaintEvent *)
{
    background_.paint(this);
}

void OkDialog::build_controls(
    QWidget *client, const design::WindowDesign &w, std::function<void()> clicked)
{
    // Comes before the button, whose parent may be a frame made here; the ui:: is needed because
    // the member of the same name hides the free function.
    ui::build_controls(client, w);
    if (w.buttons.size() != 1)
        qFatal("vinkerpo: %s has one button, its OK", qPrintable(objectName()));
    const design::ButtonDesign &row = w.buttons.front();
    Command1 = new QPushButton(text(row.caption), container(client, row.parent));
    Command1->setObjectName(text(row.name));
    Command1->setGeometry(twips(row.rect));
    Command1->setDefault(true);
    QObject::connect(Command1, &QPushButton::clicked, Command1, [clicked = std::move(clicked)] {
        if (clicked)
            clicked();
    });
}

void OkDialog::keyPressEvent(QKeyEvent *event)
{
    // Command1 is null until build_controls has run, so no key may arrive earlier.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Command1->click();
    else
        QWidget::keyPressEvent(event);
}

} // namespace vinkerpo::ui
