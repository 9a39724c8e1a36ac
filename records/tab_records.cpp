// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/tab_records.h"

#include <algorithm>
#include <charconv>

namespace vinkerpo::records::tabs {

namespace {
// The leading space is part of the word, so cutting it off "120 ended" leaves just "120" to parse.
constexpr std::string_view ended_word = " ended";
} // namespace

std::string tab_value(const TabRecord &tab)
{
    std::string value = std::to_string(tab.record);
    if (tab.ended)
        value.append(ended_word);
    return value;
}

std::optional<TabRecord> read_tab_value(std::string_view value)
{
    TabRecord tab;
    if (value.ends_with(ended_word)) {
        tab.ended = true;
        value.remove_suffix(ended_word.size());
    }
    // from_chars would accept "-5", so the first character must be a digit. A bare " ended" is
    // empty by now and fails too.
    if (value.empty() || value.front() < '0' || value.front() > '9')
        return std::nullopt;
    const char *end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, tab.record);
    // "12x" stops short of the end and a number too big for int gives an error; both are refused.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return tab;
}

Merge merge(int held, std::span<const Entry> entries, std::string_view own_name)
{
    Merge out;
    // Starting from `held` keeps the result from falling below it, even with no entries.
    out.highest = held;
    for (const Entry &e : entries) {
        const std::optional<TabRecord> tab = read_tab_value(e.value);
        if (!tab)
            continue;
        out.highest = std::max(out.highest, tab->record);
        // The tab's own entry counts towards the highest but is never listed for removal.
        if (tab->ended && e.name != own_name)
            out.ended.push_back(e.name);
    }
    return out;
}

} // namespace vinkerpo::records::tabs
