// SPDX-License-Identifier: GPL-3.0-or-later
// form1_grab [--game] OUT.png [RECORD]: writes a PNG of the main window's client area (the board
// with its labels, below the menu bar) as the desktop edition shows it once the splash is gone:
// the web edition's browser tests compare the page's pixels with it. With RECORD, the game starts
// with that record in its vinkerpo.ini (in a scratch working folder; without it there is no
// file). With --game, a game of "Velmo Mato" at level 20, chosen through the menus and the
// difficulty window, runs ten ticks from Ctrl and is paused with P: the worm's five cells end on
// cell 710. Under QT_QPA_PLATFORM=offscreen it needs no display.
#include "platform/qt/qt_board.hpp"
#include "ui/dialogs.hpp"
#include "ui/game_windows.hpp"
#include "ui/main_window.hpp"
#include "ui_test_support.hpp"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace vinkerpo;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool game = argc > 1 && QByteArray(argv[1]) == "--game";
    if (game) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: form1_grab [--game] OUT.png [RECORD]\n");
        return 2;
    }
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "form1_grab: no scratch folder\n");
        return 1;
    }
    if (argc == 3) {
        QFile ini(QStringLiteral("vinkerpo.ini"));
        if (!ini.open(QIODevice::WriteOnly)
            || ini.write(QByteArray("[Vinkerpo]\r\nEnn\xe4tys=") + argv[2] + "\r\n") < 0) {
            std::fprintf(stderr, "form1_grab: cannot write vinkerpo.ini\n");
            return 1;
        }
    }
    auto windows = std::make_unique<ui::GameWindows>();
    windows->start();
    // The splash is put away without its animation; the main window is as its last tick leaves it.
    windows->splash_Timer1().set_enabled(false);
    windows->splash_window_adapter().unload();
    windows->form1_window().show();
    if (!QTest::qWaitForWindowExposed(windows->main_window())) {
        std::fprintf(stderr, "form1_grab: the main window was not shown\n");
        return 1;
    }
    QTest::qWait(100);
    ui::MainWindow *main = windows->main_window();
    if (game) {
        main->action("Velmon_malli")->trigger();
        main->action("Vai_keustaso")->trigger();
        ui::SettingWindow *level = windows->difficulty_window();
        level->HScroll1->setValue(20);
        QTest::mouseClick(level->findChild<QPushButton *>(), Qt::LeftButton);
        QTest::keyClick(main, Qt::Key_Control);
        // 200 ms a tick: P lands well before the eleventh.
        for (int waited = 0; main->board()->fill(710) != colour::red; waited += 2) {
            if (waited > 20000) {
                std::fprintf(stderr, "form1_grab: the worm did not reach cell 710\n");
                return 1;
            }
            QTest::qWait(2);
        }
        QTest::keyClick(main, Qt::Key_P);
        QTest::qWait(100);
    }
    const QImage image = uitest::grab_image(main->board());
    if (!image.save(out, "PNG")) {
        std::fprintf(stderr, "form1_grab: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
