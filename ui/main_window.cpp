// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.hpp"

#include "core/design.h"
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

namespace {

using namespace syscolour;

constexpr Qt::Alignment left = Qt::AlignLeft;
constexpr Qt::Alignment centre = Qt::AlignHCenter;

struct LabelRow {
    int number;
    std::string_view caption;
    int left, top, width, height; // twips
    LabelLook look;
    bool visible;
};

// The labels of the main window as designed, the one list of them: each is made from its row
// and named by its number, and MainWindow::label finds it by that name. Captions of the labels
// the game changes come again from the design table when it is applied; the others keep these
// for the whole run.
const LabelRow label_rows[] = {
    // Label6: instructions, over the middle of the board; visible while no game is in progress.
    { 6, design::label6_caption, 1200, 1680, 2295, 1095,
        { button_text, highlighted_text, true, left }, true },
    // Label9: caption of the record display.
    { 9, design::label9_caption, 2520, 4200, 615, 255,
        { button_text, highlighted_text, false, left }, true },
    // Label8: record display.
    { 8, design::label8_caption, 2520, 4440, 615, 255,
        { active_title_text, button_text, true, centre }, true },
    // Label3: caption of the score display.
    { 3, design::label3_caption, 3240, 4200, 615, 255,
        { window_text, highlighted_text, false, left }, true },
    // Label2: score display.
    { 2, design::label2_caption, 3240, 4440, 615, 255,
        { active_title_text, button_text, true, centre }, true },
    // Label10: caption of the mine countdown, mine game only.
    { 10, design::label10_caption, 4080, 4200, 615, 255,
        { window_text, highlighted_text, false, centre }, true },
    // Label1: mine countdown display.
    { 1, design::label1_caption, 3960, 4440, 615, 255,
        { active_title_text, button_text, true, centre }, true },
    // Label5: legend text beside the blue square.
    { 5, design::label5_caption, 360, 4320, 495, 255,
        { plain_black, highlighted_text, false, left }, true },
    // Label4: legend text beside the yellow square.
    { 4, design::label4_caption, 360, 4680, 495, 255,
        { plain_black, highlighted_text, false, left }, true },
    // Label11: the red turbo indicator.
    { 11, design::label11_caption, 1680, 4440, 855, 255, { button_text, plain_red, false, centre },
        false },
    // Label7: holder of the trail text, never shown.
    { 7, design::label7_caption, 840, 4440, 735, 255, { button_face, button_text, false, left },
        false },
};

} // namespace

MainWindow::MainWindow()
    : QMainWindow(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(text(design::form1_title));
    setWindowIcon(program_icon());

    // The board is the whole client area below the menu bar, and the window keeps its size.
    board_ = new qt::QtBoard(this);
    board_->setObjectName(QStringLiteral("Shape1"));
    board_->setFont(default_font());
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
    for (const LabelRow &row : label_rows) {
        QLabel *label = make_label(
            board_, row.caption, twips(row.left, row.top, row.width, row.height), row.look);
        label->setObjectName(QStringLiteral("Label%1").arg(row.number));
        label->setVisible(row.visible);
    }
    // The instructions lie over the board's cells; the labels below the board do not overlap
    // anything, so their order does not matter.
    label(6)->raise();
}

void MainWindow::build_menus()
{
    QMenuBar *bar = menuBar();
    bar->setFocusPolicy(Qt::NoFocus);

    Ase_tukset = bar->addMenu(QStringLiteral("&Asetukset"));
    peli_tyyli = Ase_tukset->addMenu(QStringLiteral("Pelityyli"));
    Mii_na = peli_tyyli->addAction(QStringLiteral("Miina Mato"));
    Velmon_malli = peli_tyyli->addAction(QStringLiteral("Velmo Mato"));
    Vai_keustaso = Ase_tukset->addAction(QStringLiteral("Vaikeustaso"));
    Turbo_asetus = Ase_tukset->addAction(QStringLiteral("Turbo"));
    Ennätyksen_nollaus = Ase_tukset->addAction(QStringLiteral("Ennätyksen nollaus"));
    Lo_petus = Ase_tukset->addAction(QStringLiteral("Lopetus"));

    Oh_je = bar->addMenu(QStringLiteral("&Ohje"));
    Vinkerpon_ohje = Oh_je->addAction(QStringLiteral("Ohje"));
    Oh_jelmasta = Oh_je->addAction(QStringLiteral("Ohjelmasta"));

    // The two game styles carry check marks, which their handlers set themselves.
    Mii_na->setCheckable(true);
    Mii_na->setChecked(true);
    Velmon_malli->setCheckable(true);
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
