// SPDX-License-Identifier: GPL-3.0-or-later
#include "board_bench_main.hpp"

#include <QApplication>

// Picks the platform before QApplication reads it, then builds the board, a widget that needs the
// application to exist.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    vinkerpo::qt::QtBoard board;
    for (int n = vinkerpo::board::first_cell; n <= vinkerpo::board::last_cell; ++n)
        board.make_plain(n);
    board.show();
    // Up to 50 rounds of about 10 ms, so roughly half a second at most.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return run_bench(board);
}
