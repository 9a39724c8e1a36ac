// SPDX-License-Identifier: GPL-3.0-or-later
// Putting new bytes in a file's place: a temporary file in the same directory, whole and on disk,
// renamed over the old one.
#pragma once

#include "records/link_walk.h"

#include <string>
#include <string_view>

namespace vinkerpo::records::detail {

enum class Replaced { done, failed, created_meanwhile };

// Replaces the target (or creates it) with `bytes`. `had_old` tells that a file was there, whose
// owner and permission bits (in `target.status`) go over to the new one. Where there was none,
// the new file never replaces one that appeared meanwhile (another update created it): that
// gives `created_meanwhile`, nothing is changed and nothing is left behind.
// A new file gets the permission bits `new_mode`, less the umask.
Replaced replace(const Target &target, bool had_old, std::string_view bytes, std::string &error,
    mode_t new_mode = 0666);

} // namespace vinkerpo::records::detail
