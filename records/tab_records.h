// SPDX-License-Identifier: GPL-3.0-or-later
// The records that the web edition's tabs keep beside the record file, one entry a tab, and
// how they are merged into the file. Plain logic on texts: the storage itself is
// web_storage.cpp's.
//
// Tabs of one browser share one storage, and a tab's read of the record file and its write after
// it are not one step: another tab's write can fall between, and the lower record is the one
// kept. So each tab also keeps the record it holds under a name of its own ("vinkerpo.ini#<tab>"),
// written in one step with nothing read before it, which no other tab ever writes. A record held
// by a tab is always in its own entry, in the file, or both. Every load and every change another
// tab makes takes the highest of them all, writes it to the file and removes the entries of tabs
// that have ended, but only once the record they held is shown and kept in the tab's own entry:
// a record is never in the entry of an ended tab alone when that entry goes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vinkerpo::records::tabs {

// A tab's entry is the file's name, this mark and the tab's name.
inline constexpr std::string_view mark = "#";

// What a tab's entry holds: the record, and whether the tab has ended (it writes nothing more).
struct TabRecord {
    int record = 0;
    bool ended = false;
};

// The entry's value: the record in decimal digits, followed by " ended" once the tab has ended.
std::string tab_value(const TabRecord &tab);
// The record of an entry's value; nullopt for a value that no tab wrote.
std::optional<TabRecord> read_tab_value(std::string_view value);

// One entry of the storage beside the record file: its name and value.
struct Entry {
    std::string name;
    std::string value;
};

// The record to show and keep, from the one the tab holds (its own and the file's, the higher)
// and the tab entries found; and the entries of ended tabs, other than `own_name`, that may go
// once the highest is kept in the tab's own entry. Entries no tab wrote are left alone.
struct Merge {
    int highest = 0;
    std::vector<std::string> ended;
};
Merge merge(int held, std::span<const Entry> entries, std::string_view own_name);

} // namespace vinkerpo::records::tabs
