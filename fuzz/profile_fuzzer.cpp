// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzing the profile format: the input is a settings file's bytes. Every name pair below is read,
// written with several values and removed, and what must hold is checked each time.
#include "records/profile_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using vinkerpo::records::profile_int;
using vinkerpo::records::profile_storable;
using vinkerpo::records::profile_write;
using vinkerpo::records::profile_write_higher;

namespace {

#define VINKERPO_CHECK(condition) \
    do { \
        if (!(condition)) { \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition); \
            std::abort(); \
        } \
    } while (false)

// No two of these are the same name in another letter case, so a write under one must not
// change what another reads.
const std::string_view sections[] = { "Vinkerpo", "muu", "\xC5\xE4" };
const std::string_view keys[] = { "Enn\xE4tys", "x", "#k" };
constexpr int fallback = 1000003;

struct Value {
    std::string_view text;
    std::optional<int> reads_as; // nullopt: the default
};
const Value values[] = {
    { "12", 12 },
    { "-2147483648", -2147483647 - 1 },
    { "", std::nullopt },
    { " ;'8'", 0 },
    { "'8'", 8 },
};

bool has_line_break(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

std::size_t common_prefix(std::string_view a, std::string_view b)
{
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

// Common suffix, not reaching into the first `skip` bytes of either.
std::size_t common_suffix(std::string_view a, std::string_view b, std::size_t skip)
{
    std::size_t n = 0;
    while (n + skip < a.size() && n + skip < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

// The bytes [begin, next) of the line (with its line break) that holds offset `at`.
std::pair<std::size_t, std::size_t> line_around(std::string_view file, std::size_t at)
{
    std::size_t begin = at;
    while (begin > 0 && file[begin - 1] != '\r' && file[begin - 1] != '\n')
        --begin;
    std::size_t next = file.find_first_of("\r\n", at);
    if (next == std::string_view::npos)
        return { begin, file.size() };
    if (file[next] == '\r' && next + 1 < file.size() && file[next + 1] == '\n')
        ++next;
    return { begin, next + 1 };
}

std::string entry_line(std::string_view key, std::string_view value)
{
    return std::string(key) + "=" + std::string(value) + "\r\n";
}

std::string check_write(std::string_view file, std::string_view section, std::string_view key,
    const std::optional<std::string> &removed, const Value &value)
{
    const std::optional<std::string> out = profile_write(file, true, section, key, value.text);
    VINKERPO_CHECK(out.has_value());
    VINKERPO_CHECK(profile_int(*out, section, key, fallback) == value.reads_as.value_or(fallback));

    const std::size_t p = common_prefix(file, *out);
    const std::size_t q = common_suffix(file, *out, p);
    if (removed) {
        // Only the value changed, within the entry's line.
        if (p == file.size() && p == out->size())
            return *out;
        VINKERPO_CHECK(!has_line_break(file.substr(p, file.size() - q - p)));
        VINKERPO_CHECK(!has_line_break(std::string_view(*out).substr(p, out->size() - q - p)));
        const auto [begin, next] = line_around(file, p);
        VINKERPO_CHECK(
            *removed == std::string(file.substr(0, begin)) + std::string(file.substr(next)));
        return *out;
    }
    // Everything of the old file is kept around one inserted piece: the entry, or the section
    // header and the entry, maybe after a line break that finishes the last line.
    VINKERPO_CHECK(p + q == file.size());
    const std::size_t added = out->size() - file.size();
    const std::size_t entry = entry_line(key, value.text).size();
    const std::size_t header = section.size() + 4;
    if (file.empty() || file.back() == '\r' || file.back() == '\n')
        VINKERPO_CHECK(added == entry || added == header + entry);
    else
        VINKERPO_CHECK(added == entry || added == entry + 2 || added == header + entry + 2);
    return *out;
}

void check_names(
    std::string_view file, std::string_view section, std::string_view key, bool fixed_names)
{
    std::vector<int> before;
    if (fixed_names) {
        for (std::string_view s : sections) {
            for (std::string_view k : keys)
                before.push_back(profile_int(file, s, k, fallback));
        }
    }
    const std::optional<std::string> removed
        = profile_write(file, true, section, key, std::nullopt);
    if (removed)
        VINKERPO_CHECK(removed->size() < file.size());
    else
        VINKERPO_CHECK(profile_int(file, section, key, fallback) == fallback);

    for (const Value &value : values) {
        const std::string out = check_write(file, section, key, removed, value);
        // What the other names read is checked after the first value only, to keep runs short.
        if (!fixed_names || &value != &values[0])
            continue;
        std::size_t i = 0;
        for (std::string_view s : sections) {
            for (std::string_view k : keys) {
                const int now = profile_int(out, s, k, fallback);
                VINKERPO_CHECK((s == section && k == key) || now == before[i]);
                ++i;
            }
        }
    }

    // Removing again and again empties the section of that key (checked where the key is not
    // there too often, to keep each run short).
    std::string rest(file);
    for (int removals = 0; removals < 16; ++removals) {
        std::optional<std::string> less = profile_write(rest, true, section, key, std::nullopt);
        if (!less) {
            VINKERPO_CHECK(profile_int(rest, section, key, fallback) == fallback);
            break;
        }
        VINKERPO_CHECK(less->size() < rest.size());
        rest = std::move(*less);
    }

    // A higher number in the file stays; anything else is written as by profile_write.
    const std::optional<std::string> higher = profile_write_higher(file, true, section, key, "12");
    VINKERPO_CHECK(higher.has_value() == (profile_int(file, section, key, 0) <= 12));
    if (higher)
        VINKERPO_CHECK(higher == profile_write(file, true, section, key, "12"));

    VINKERPO_CHECK(!profile_write("", false, section, key, std::nullopt));
    VINKERPO_CHECK(profile_write("", false, section, key, "12")
        == "[" + std::string(section) + "]\r\n" + entry_line(key, "12"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    for (std::string_view section : sections) {
        for (std::string_view key : keys)
            check_names(file, section, key, true);
    }
    // A key taken from the input itself: its first line up to an `=`.
    const std::string_view own_key
        = file.substr(0, std::min(file.find_first_of("=\r\n"), std::size_t { 16 }));
    if (profile_storable(sections[0], own_key, "12"))
        check_names(file, sections[0], own_key, false);
    return 0;
}
