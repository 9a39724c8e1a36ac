// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs.hpp"

#include "core/design.h"
#include "platform/qt/qt_desktop.hpp"
#include "platform/scroll_ranges.h"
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

using namespace syscolour;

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
    : OkDialog(button_text, Qt::Window | no_buttons)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(text(design::form2_title));
    setWindowIcon(no_icon());
    setFixedSize(twips(0, 0, 4635, 4410).size());
    setFont(default_font());

    const LabelLook look { button_text, highlighted_text, false, Qt::AlignLeft };
    Label3 = make_label(this, design::form2_label3, twips(360, 120, 1335, 255), look);
    Label1 = make_label(this, design::form2_label1, twips(360, 480, 3375, 975), look);
    Label4 = make_label(this, design::form2_label4, twips(360, 1560, 1095, 255), look);
    Label2 = make_label(this, design::form2_label2, twips(360, 1800, 3855, 615), look);
    Label5 = make_label(this, design::form2_label5, twips(360, 2520, 1095, 255), look);
    Label6 = make_label(this, design::form2_label6, twips(360, 2880, 2055, 855), look);
    make_ok_button(this, twips(1680, 3840, 1215, 375), std::move(ok_clicked));
    Command1->setFocus();
}

// Before every map: the window manager forgets the state each time the window is hidden.
void HelpWindow::showEvent(QShowEvent *)
{
    qt::desktop::keep_out_of_taskbar(this);
}

const SettingWindow::Design SettingWindow::difficulty { design::form3_title, window_text, "",
    highlighted_text, scroll_range::form3_min, scroll_range::form3_max, false };
const SettingWindow::Design SettingWindow::turbo { design::form4_title, menu_text, "Turbon säätö",
    active_title_text, scroll_range::form4_min, scroll_range::form4_max, true };

SettingWindow::SettingWindow(const Design &d, std::function<void()> ok_clicked)
    : OkDialog(d.background, Qt::Window | no_buttons)
{
    setWindowTitle(text(d.title));
    setWindowIcon(no_icon());
    setFixedSize(twips(0, 0, 2640, 840).size());
    setFont(default_font());

    Frame1 = new Frame(this, d.frame_caption, window_text, highlighted_text);
    Frame1->setGeometry(twips(120, 0, 2415, 735));

    Label1 = make_label(Frame1, "", twips(240, 240, 735, 375),
        { d.label_background, button_text, true, Qt::AlignHCenter });
    Label1->setFont(value_font());

    // Each click on an arrow or on the track moves the value by one.
    HScroll1 = new QScrollBar(Qt::Horizontal,
        d.bar_on_window ? static_cast<QWidget *>(this) : static_cast<QWidget *>(Frame1));
    HScroll1->setGeometry(
        d.bar_on_window ? twips(1200, 240, 495, 375) : twips(1080, 240, 495, 375));
    HScroll1->setRange(d.minimum, d.maximum);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->setFocusPolicy(Qt::StrongFocus);
    if (d.bar_on_window)
        HScroll1->raise();

    make_ok_button(Frame1, twips(1680, 240, 615, 375), std::move(ok_clicked));
    HScroll1->setFocus();
}

} // namespace vinkerpo::ui
