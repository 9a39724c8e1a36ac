// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the file a path names: its directory held open, links followed only where that is safe.
#pragma once

#include "records/descriptor.h"

#include <string>
#include <sys/stat.h>

namespace vinkerpo::records::detail {

// The file an update goes to: a name in a directory held open, and the file there, if any.
struct Target {
    Fd directory;
    // The directory as text, "" or ending in its separator: for the test seam.
    std::string directory_text;
    std::string name;
    Fd file; // open for reading; not valid when nothing is there yet
    struct stat status { };
    // Set on failure when a directory on the way does not exist: for a reader, no file either.
    bool directory_missing = false;
};

// Opened as a path only: working in a directory needs no right to list it.
Fd open_directory(int at, const std::string &directory);

// Finds the file that `path` names, following links as the kernel's protected_symlinks would.
// Each step looks at the name in a directory held open without following it (O_NOFOLLOW) and
// acts on what that look found, so a link swapped in meanwhile is not followed on the strength
// of the earlier look. Nothing there is no failure: `target.file` is then not valid.
//
// The file's type is known before it is opened, and the open never blocks. A lease that another
// program holds on the file (as Samba and NFS servers take them) is asked to let go, and the open
// is tried again for a moment before it fails.
//
// Without `follow_links`, a symbolic link in the file's place fails the search.
bool find_target(
    const std::string &path, Target &target, std::string &error, bool follow_links = true);

} // namespace vinkerpo::records::detail
