// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit.h"

namespace vinkerpo {

// For n = 1401, what() reads "no cell 1401" and number() returns 1401.
NoSuchCell::NoSuchCell(int n)
    : std::out_of_range("no cell " + std::to_string(n))
    , number_(n)
{ }

} // namespace vinkerpo
