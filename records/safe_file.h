// Whole-file reading and crash-safe replacing of a small file on a POSIX system.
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

// The path of the file that `path` finally names, following symbolic links (the last one may
// dangle), so that replacing that file leaves the links in place.
bool resolve_links(const std::string &path, std::string &target, std::string &error);

// Puts `contents` in place of the file at `path` (or creates it): written to a temporary file in
// the same directory, flushed to disk and renamed over the old one, so that a crash at any moment
// leaves either the old file or the new one whole. The old file's permission bits and owner go
// over to the new one. On failure the old file stays and the temporary file is removed.
bool replace_file(const std::string &path, std::string_view contents, std::string &error);

namespace test_seam {
// Runs between flushing the temporary file and renaming it; a returned reason makes the
// replacement fail there. An empty function removes the seam.
using BeforeRename = std::function<std::optional<std::string>(const std::string &temp_path)>;
void set_before_rename(BeforeRename hook);
} // namespace test_seam

} // namespace vinkerpo::records
