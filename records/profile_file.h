// SPDX-License-Identifier: GPL-3.0-or-later
// Reader and writer of the profile (INI) file format, behaving as the Windows profile functions
// do. Texts are the file's own 8-bit bytes (Windows-1252): the game's key is "Enn\xE4tys".
#pragma once

#include "records/safe_file.h"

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
// The file after setting the entry to `value`, unless the entry already holds a higher number (as
// profile_int reads it): then nullopt, and the file stays as it is. An equal number is written, so
// that a hand-written 007 becomes 7.
std::optional<std::string> profile_write_higher(std::string_view file, bool exists,
    std::string_view section, std::string_view key, std::string_view value);
// Whether an entry with these names and this value, once written, is read back under the same
// names: no line break anywhere, no `]` in the section, no `=` in the key, no blank or tab
// around either name, and a key that does not start as a comment or a section header would.
bool profile_storable(
    std::string_view section, std::string_view key, std::optional<std::string_view> value);

// On a file by its path.

// An integer entry read from a file, and how the reading went: `missing` only when there is no
// file, `failed` (with `error`) when there is one that could not be read. The value is the
// default unless the file was read.
struct ProfileInt {
    int value = 0;
    ReadResult result = ReadResult::missing;
    std::string error;
};
ProfileInt read_profile_int(
    std::string_view section, std::string_view key, int default_value, const std::string &path);

int GetPrivateProfileIntA(
    std::string_view section, std::string_view key, int default_value, const std::string &path);
// Returns whether the file now holds what was asked; on failure `error` (when given) says why.
bool WritePrivateProfileStringA(std::string_view section, std::string_view key,
    std::optional<std::string_view> value, const std::string &path, std::string *error = nullptr);
// As WritePrivateProfileStringA with a value, but a higher number already in the file stays
// (profile_write_higher). The file is read and replaced under update_file's lock, so that of two
// programs writing at once the higher number is the one kept. True when the file holds the value
// or a higher one.
bool write_higher_profile_value(std::string_view section, std::string_view key,
    std::string_view value, const std::string &path, std::string *error = nullptr);

} // namespace vinkerpo::records
