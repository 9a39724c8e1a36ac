// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_keys.hpp"

#include "platform/key_codes.h"

namespace vinkerpo::qt {

// Letters, digits and function keys are mapped by their offset from the first key of the range, so
// the game's codes must run consecutively in Qt's order: F5 gives 112 + 4 = 116.
int key_code(int qt_key)
{
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z)
        return key::letter_a + (qt_key - Qt::Key_A);
    // Qt reports keypad digits with these same values plus a keypad modifier, so both sets of
    // digits give one code.
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9)
        return key::digit_0 + (qt_key - Qt::Key_0);
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12)
        return key::f1 + (qt_key - Qt::Key_F1);
    switch (qt_key) {
    case Qt::Key_Left:
        return key::left;
    case Qt::Key_Up:
        return key::up;
    case Qt::Key_Right:
        return key::right;
    case Qt::Key_Down:
        return key::down;
    case Qt::Key_Control:
        return key::ctrl;
    case Qt::Key_Shift:
        return key::shift;
    case Qt::Key_Alt:
        return key::alt;
    case Qt::Key_Space:
        return key::space;
    // Qt tells the main Return key from the keypad's Enter; the game gets one code for both.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return key::enter;
    case Qt::Key_Escape:
        return key::escape;
    default:
        return 0;
    }
}

int shift_mask(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    // Each modifier sets its own bit, so combinations add up: Ctrl with Alt gives 2 | 4 = 6.
    // Others, such as Meta, leave the mask unchanged.
    if (modifiers & Qt::ShiftModifier)
        mask |= modifier::shift;
    if (modifiers & Qt::ControlModifier)
        mask |= modifier::ctrl;
    if (modifiers & Qt::AltModifier)
        mask |= modifier::alt;
    return mask;
}

} // namespace vinkerpo::qt
