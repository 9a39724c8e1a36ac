// SPDX-License-Identifier: GPL-3.0-or-later
// The one main() of the Qt benchmarks: it starts Qt (offscreen unless QT_QPA_PLATFORM says
// otherwise), shows a board of plain cells, lets its first paints settle and hands it to the
// benchmark's own run_bench(), whose return is the program's status.
#pragma once

#include "platform/qt/qt_board.hpp"

int run_bench(vinkerpo::qt::QtBoard &board);
