// SPDX-License-Identifier: GPL-3.0-or-later
// The names of an update's temporary files, and the removal of those that a killed update left.
#pragma once

#include "records/link_walk.h"

#include <string>
#include <string_view>

namespace vinkerpo::records::detail {

// A fresh name for a temporary file beside `name`: ".NAME.XXXXXXXX".
std::string temporary_name(const std::string &name);

// Whether `entry` is a name that temporary_name gives for `name`.
bool is_temporary_name(std::string_view entry, std::string_view name);

// Removes the temporary files for the target's name that killed updates left behind: only the
// running user's own regular files, and only those that no running update holds locked.
void remove_left_behind(const Target &target);

} // namespace vinkerpo::records::detail
