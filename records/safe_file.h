// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reading and crash-safe updating of a small file on a POSIX system.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vinkerpo::records {

enum class ReadResult { read, missing, failed };

// Reads the regular file at `path` whole into `contents`. Gives `missing` when nothing is there
// and `failed` (with `error` set) when something is there that cannot be read as a file.
ReadResult read_file(const std::string &path, std::string &contents, std::string &error);

// What an update makes of a file: its new bytes from the old ones (`exists` tells a missing file
// from an empty one), or nullopt to leave it as it is.
using Change = std::function<std::optional<std::string>(std::string_view contents, bool exists)>;

// Reads the file at `path` and puts `change`'s bytes in its place (or creates it).
//
// A symbolic link in the file's place is followed, and stays a link: its target is replaced. In a
// directory that everybody may write and that keeps entries to their owners (sticky, as /tmp),
// only a link of the running user or of the directory's owner is followed; another user's link
// there refuses the update. The links are walked relative to directories held open, so a link
// swapped in meanwhile is never followed on the strength of an earlier look.
//
// A file whose permission bits deny the running user writing (root: no write bit at all) refuses
// the update and stays as it is.
//
// The new bytes go to a temporary file in the same directory, flushed to disk and renamed over the
// old file, so that a crash at any moment leaves either the old file or the new one whole; the old
// file's permission bits and owner go over to the new one. The temporary file has no name until
// it is whole and on disk, where the file system allows that; otherwise it is named
// ".NAME.XXXXXXXX" from the start. Such files that a killed update left behind, of the running
// user and locked by no running update, are removed by the next update of the same file.
bool update_file(const std::string &path, const Change &change, std::string &error);

namespace test_seam {
// Runs between flushing the temporary file and renaming it; a returned reason makes the
// replacement fail there. An empty function removes the seam.
using BeforeRename = std::function<std::optional<std::string>(const std::string &temp_path)>;
void set_before_rename(BeforeRename hook);
// Off: temporary files are named from the start, as where the file system has no unnamed ones.
void set_unnamed_temporary_files(bool allowed);
} // namespace test_seam

} // namespace vinkerpo::records
