// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's keys and modifiers as the game's key handler receives them (platform/key_codes.h).
#pragma once

#include <QtCore/qnamespace.h>

namespace vinkerpo::qt {

// The game's key code for a Qt key: arrows 37..40, Ctrl 17, Space 32, letters by their upper-case
// code, digits 48..57, F1..F12 112..123; 0 for keys the game has no code for.
int key_code(int qt_key);

// The shift mask of the game's key handler for Qt's modifiers: 1 Shift, 2 Ctrl, 4 Alt.
int shift_mask(Qt::KeyboardModifiers modifiers);

} // namespace vinkerpo::qt
