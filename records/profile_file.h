// SPDX-License-Identifier: GPL-3.0-or-later
// Reader and writer of the profile (INI) file format, behaving as the Windows profile functions
// do. Texts are the file's own 8-bit bytes (Windows-1252): the game's key is "Enn\xE4tys".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vinkerpo::records {

// On a file's bytes.
int profile_int(
    std::string_view file, std::string_view section, std::string_view key, int default_value);
// The file after setting the entry (value) or removing it (nullopt). `exists` tells a missing
// file from an empty one.
// Gives nullopt when the file is to stay as it is: removing an entry that is not there, or
// removing anything from a missing file (which is then not created).
std::optional<std::string> profile_write(std::string_view file, bool exists,
    std::string_view section, std::string_view key, std::optional<std::string_view> value);
// Whether an entry with these names and this value, once written, is read back under the same
// names: no line break anywhere, no `]` in the section, no `=` in the key, no blank or tab
// around either name, and a key that does not start as a comment or a section header would.
bool profile_storable(
    std::string_view section, std::string_view key, std::optional<std::string_view> value);

// On a file by its path.
int GetPrivateProfileIntA(
    std::string_view section, std::string_view key, int default_value, const std::string &path);
// Returns whether the file now holds what was asked; on failure `error` (when given) says why.
bool WritePrivateProfileStringA(std::string_view section, std::string_view key,
    std::optional<std::string_view> value, const std::string &path, std::string *error = nullptr);

} // namespace vinkerpo::records
