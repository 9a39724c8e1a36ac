// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.hpp"

#include "platform/qt/qt_board.hpp"
#include "platform/qt/qt_keys.hpp"
#include "ui/appearance.hpp"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>

namespace vinkerpo::ui {

MainWindow::MainWindow()
    : QMainWindow(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(text(design::form1.name));
    setWindowTitle(text(design::form1.title));
    setWindowIcon(program_icon());

    // The board is the whole client area below the menu bar, and the window keeps its size.
    board_ = new qt::QtBoard(this);
    board_->setObjectName(QStringLiteral("Shape1"));
    board_->setFont(font_of(design::form1.font));
    board_->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(board_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Keys go to the window itself, never to a control.
    setFocusPolicy(Qt::StrongFocus);

    build_labels();
    build_menus();
}

void MainWindow::build_labels()
{
    // The labels below the board do not overlap anything, so their order does not matter; the
    // instructions lie over the board's cells.
    for (const design::LabelDesign &row : design::form1.labels) {
        QLabel *label = make_label(board_, row, design::form1.font);
        if (row.above_board)
            label->raise();
    }
}

void MainWindow::build_menus()
{
    QMenuBar *bar = menuBar();
    bar->setFocusPolicy(Qt::NoFocus);
    for (const design::MenuDesign &m : design::form1_menus)
        build_menu(bar, m);
}

void MainWindow::build_menu(QWidget *parent, const design::MenuDesign &m)
{
    if (m.items.empty()) {
        auto *item = new QAction(text(m.caption), parent);
        item->setObjectName(text(m.name));
        // The game styles carry check marks, which their handlers set themselves.
        item->setCheckable(m.checkable);
        parent->addAction(item);
        return;
    }
    auto *menu = new QMenu(text(m.caption), parent);
    menu->setObjectName(text(m.name));
    if (auto *bar = qobject_cast<QMenuBar *>(parent))
        bar->addMenu(menu);
    else
        static_cast<QMenu *>(parent)->addMenu(menu);
    for (const design::MenuDesign &item : m.items)
        build_menu(menu, item);
}

QMenu *MainWindow::menu(std::string_view name) const
{
    auto *m = menuBar()->findChild<QMenu *>(text(name));
    if (!m)
        qFatal("vinkerpo: Form1 has no menu %.*s", int(name.size()), name.data());
    return m;
}

QAction *MainWindow::action(std::string_view name) const
{
    auto *a = menuBar()->findChild<QAction *>(text(name));
    if (!a)
        qFatal("vinkerpo: Form1 has no menu item %.*s", int(name.size()), name.data());
    return a;
}

QLabel *MainWindow::label(int number) const
{
    return board_->findChild<QLabel *>(
        QStringLiteral("Label%1").arg(number), Qt::FindDirectChildrenOnly);
}

bool MainWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Key preview: the game hears every key before any control could. Menu accelerators
        // (Alt+A, Alt+O) are shortcuts and open their menus before a key press is delivered.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key_down)
            key_down(qt::key_code(key->key()), qt::shift_mask(key->modifiers()));
        key->accept();
        return true;
    }
    case QEvent::WindowActivate:
        if (got_focus)
            got_focus();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (unload)
        unload();
    event->accept();
}

} // namespace vinkerpo::ui
