// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition's storage beside read_file and update_file (safe_file.h): the tabs' own
// record entries (tab_records.h) and what the page asks of the record file's entry.
#pragma once

#include "records/tab_records.h"

#include <string>
#include <string_view>
#include <vector>

namespace vinkerpo::records::web {

// From now on every update of a file keeps the record that this entry of the file holds after
// it (section and key as profile_int reads them) in the tab's own entry too, before the file is
// written; an update that leaves no such entry (the record reset) removes every tab's entry.
void keep_tab_records(std::string_view section, std::string_view key);

// The name of this tab's own entry beside the file at `path`.
std::string own_tab_entry(const std::string &path);
// Every tab's entry beside the file at `path` (none when there is no storage).
std::vector<tabs::Entry> tab_entries(const std::string &path);
// Removes these entries.
void remove_entries(const std::vector<std::string> &names);
// Whether another tab reset the record since this tab last looked at the file at `path` or
// wrote it: its record entry gone, or a value that was not ours removed. Only the record reset
// does either. Then the tab's own entry, when it has one, holds 0.
bool reset_elsewhere(const std::string &path);
// The tab has ended: its entry, when it has one, says so, and other tabs may take its record
// over and remove it.
void end_own_tab_record(const std::string &path);

// Whether the entry of the file at `path` holds characters that are not bytes: a value that
// something else of the site put there, which no update replaces, except one that would leave a
// missing file as it is (the removal of an entry: the record reset), which removes it.
bool holds_foreign_value(const std::string &path);

} // namespace vinkerpo::records::web
