// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs.hpp"

#include "core/design.h"
#include "platform/qt/qt_desktop.hpp"
#include "ui/appearance.hpp"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>

namespace vinkerpo::ui {

namespace {

// Title bar without any button: the window is left with its OK or by clicking the main window.
constexpr Qt::WindowFlags no_buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The dialogs have no icon of their own. Without one Qt would give them the program's icon, so
// they get an empty picture instead.
QIcon no_icon()
{
    QPixmap empty(16, 16);
    empty.fill(Qt::transparent);
    return QIcon(empty);
}

} // namespace

// A dialog window without a task bar entry of its own. To the window manager it is a normal
// window, as the difficulty and turbo windows are: Mutter decides the task bar entry of a dialog
// window itself and drops the one it asks for.
HelpWindow::HelpWindow(std::function<void()> ok_clicked)
    : OkDialog(design::form2.background, Qt::Window | no_buttons)
{
    const design::WindowDesign &d = design::form2;
    setObjectName(text(d.name));
    setWindowTitle(text(d.title));
    setWindowIcon(no_icon());
    setFixedSize(twips(0, 0, d.client_width, d.client_height).size());
    setFont(font_of(d.font));
    build_controls(this, d, std::move(ok_clicked));
    Label1 = child_label(this, "Label1");
    Label2 = child_label(this, "Label2");
    Label3 = child_label(this, "Label3");
    Label4 = child_label(this, "Label4");
    Label5 = child_label(this, "Label5");
    Label6 = child_label(this, "Label6");
    Command1->setFocus();
}

// Before every map: the window manager forgets the state each time the window is hidden.
void HelpWindow::showEvent(QShowEvent *)
{
    qt::desktop::keep_out_of_taskbar(this);
}

SettingWindow::SettingWindow(const design::WindowDesign &d, std::function<void()> ok_clicked)
    : OkDialog(d.background, Qt::Window | no_buttons)
{
    setObjectName(text(d.name));
    setWindowTitle(text(d.title));
    setWindowIcon(no_icon());
    setFixedSize(twips(0, 0, d.client_width, d.client_height).size());
    setFont(font_of(d.font));
    build_controls(this, d, std::move(ok_clicked));
    Frame1 = findChild<Frame *>(QStringLiteral("Frame1"));
    Label1 = child_label(this, "Label1");
    HScroll1 = findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    if (!Frame1 || !HScroll1)
        qFatal("vinkerpo: %s needs Frame1 and HScroll1", qPrintable(objectName()));
    HScroll1->setFocus();
}

} // namespace vinkerpo::ui
