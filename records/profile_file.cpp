// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/profile_file.h"

#include <cstdint>

namespace vinkerpo::records {

namespace {

constexpr std::string_view line_break = "\r\n";

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Lower case of a Windows-1252 letter; any other byte stays.
unsigned char folded(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
        return static_cast<unsigned char>(u + 0x20);
    switch (u) {
    case 0x8A: // S caron
    case 0x8C: // OE
    case 0x8E: // Z caron
        return static_cast<unsigned char>(u + 0x10);
    case 0x9F: // Y diaeresis
        return 0xFF;
    default:
        return u;
    }
}

bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (folded(a[i]) != folded(b[i]))
            return false;
    }
    return true;
}

// One line of the file as offsets into it: its text is [begin, end), its line break (CR LF, LF
// or a lone CR; none on an unfinished last line) is [end, next).
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

// What a line means. A header's name is between the brackets; an entry's key is before its
// first `=`, its value [value_begin, value_end) after it, both without the blanks around them.
struct Meaning {
    enum Kind { other, header, entry } kind = other;
    std::string_view name;
    std::size_t value_begin = 0;
    std::size_t value_end = 0;
};

class Lines {
public:
    explicit Lines(std::string_view file)
        : file_(file)
    { }

    bool next(Line &line)
    {
        if (pos_ >= file_.size())
            return false;
        line.begin = pos_;
        // A plain loop: find_first_of tests each byte against the set one call at a time.
        line.end = pos_;
        while (line.end < file_.size() && file_[line.end] != '\r' && file_[line.end] != '\n')
            ++line.end;
        if (line.end == file_.size()) {
            line.next = line.end;
        } else {
            line.next = line.end + 1;
            if (file_[line.end] == '\r' && line.next < file_.size() && file_[line.next] == '\n')
                ++line.next;
        }
        pos_ = line.next;
        return true;
    }

private:
    std::string_view file_;
    std::size_t pos_ = 0;
};

std::size_t skip_blanks(std::string_view s, std::size_t from, std::size_t to)
{
    while (from < to && is_blank(s[from]))
        ++from;
    return from;
}

std::size_t trim_blanks(std::string_view s, std::size_t from, std::size_t to)
{
    while (to > from && is_blank(s[to - 1]))
        --to;
    return to;
}

Meaning meaning(std::string_view file, const Line &line)
{
    Meaning m;
    const std::size_t first = skip_blanks(file, line.begin, line.end);
    if (first == line.end || file[first] == ';')
        return m;
    const std::string_view text = file.substr(first, line.end - first);
    if (text.front() == '[') {
        // Text after the first `]` is ignored; a `[` without one starts no section.
        const std::size_t close = text.find(']');
        if (close != std::string_view::npos) {
            const std::size_t b = skip_blanks(text, 1, close);
            m.kind = Meaning::header;
            m.name = text.substr(b, trim_blanks(text, b, close) - b);
            return m;
        }
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return m;
    m.kind = Meaning::entry;
    m.name = text.substr(0, trim_blanks(text, 0, equals));
    m.value_begin = skip_blanks(file, first + equals + 1, line.end);
    m.value_end = trim_blanks(file, m.value_begin, line.end);
    return m;
}

// Where the section and the entry are in the file: the first section of that name and the
// first entry of that key in it.
struct Place {
    bool section_found = false;
    Line header;
    bool entry_found = false;
    Line entry;
    Meaning entry_meaning;
    // Before the entry is found, the last entry line of the section so far.
    bool has_entries = false;
    Line last_entry;
};

Place find(std::string_view file, std::string_view section, std::string_view key)
{
    Place place;
    Lines lines(file);
    Line line;
    while (lines.next(line)) {
        const Meaning m = meaning(file, line);
        if (!place.section_found) {
            if (m.kind == Meaning::header && same_name(m.name, section)) {
                place.section_found = true;
                place.header = line;
            }
            continue;
        }
        if (m.kind == Meaning::header)
            break;
        if (m.kind != Meaning::entry)
            continue;
        if (!place.entry_found && same_name(m.name, key)) {
            place.entry_found = true;
            place.entry = line;
            place.entry_meaning = m;
            break;
        }
        place.has_entries = true;
        place.last_entry = line;
    }
    return place;
}

// Blanks, one sign, then decimal digits up to the first other byte, kept to their low 32 bits.
int decimal_value(std::string_view text)
{
    std::size_t i = skip_blanks(text, 0, text.size());
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

std::string entry_line(std::string_view key, std::string_view value)
{
    std::string line;
    line.reserve(key.size() + value.size() + 3);
    line.append(key).append("=").append(value).append(line_break);
    return line;
}

} // namespace

int profile_int(
    std::string_view file, std::string_view section, std::string_view key, int default_value)
{
    const Place place = find(file, section, key);
    if (!place.entry_found)
        return default_value;
    const Meaning &m = place.entry_meaning;
    std::string_view value = file.substr(m.value_begin, m.value_end - m.value_begin);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.empty())
        return default_value;
    return decimal_value(value);
}

std::optional<std::string> profile_write(std::string_view file, bool exists,
    std::string_view section, std::string_view key, std::optional<std::string_view> value)
{
    if (!value && !exists)
        return std::nullopt;
    const Place place = find(file, section, key);
    std::string out;
    if (!value) {
        if (!place.entry_found)
            return std::nullopt;
        out.reserve(file.size());
        out.append(file.substr(0, place.entry.begin)).append(file.substr(place.entry.next));
        return out;
    }
    out.reserve(file.size() + section.size() + key.size() + value->size() + 8);
    if (place.entry_found) {
        // The line keeps its own spelling of the key and the blanks around the value.
        const Meaning &m = place.entry_meaning;
        out.append(file.substr(0, m.value_begin)).append(*value).append(file.substr(m.value_end));
    } else if (place.section_found) {
        // After the section's last entry, so that comments and blank lines closing the section
        // stay below it.
        const Line &after = place.has_entries ? place.last_entry : place.header;
        out.append(file.substr(0, after.next));
        if (after.next == after.end)
            out.append(line_break);
        out.append(entry_line(key, *value)).append(file.substr(after.next));
    } else {
        out.append(file);
        if (!file.empty() && file.back() != '\n' && file.back() != '\r')
            out.append(line_break);
        out.append("[").append(section).append("]").append(line_break);
        out.append(entry_line(key, *value));
    }
    return out;
}

std::optional<std::string> profile_write_higher(std::string_view file, bool exists,
    std::string_view section, std::string_view key, std::string_view value)
{
    if (exists) {
        const Place place = find(file, section, key);
        if (place.entry_found) {
            const long long on_disk = profile_int(file, section, key, 0);
            if (on_disk > static_cast<long long>(decimal_value(value)))
                return std::nullopt;
        }
    }
    return profile_write(file, exists, section, key, value);
}

bool profile_storable(
    std::string_view section, std::string_view key, std::optional<std::string_view> value)
{
    const auto has_break
        = [](std::string_view s) { return s.find_first_of(line_break) != std::string_view::npos; };
    const auto padded = [](std::string_view s) {
        return !s.empty() && (is_blank(s.front()) || is_blank(s.back()));
    };
    if (has_break(section) || padded(section) || section.find(']') != std::string_view::npos)
        return false;
    if (has_break(key) || padded(key) || key.find('=') != std::string_view::npos
        || (!key.empty() && (key.front() == ';' || key.front() == '[')))
        return false;
    return !value || !has_break(*value);
}

ProfileInt read_profile_int(
    std::string_view section, std::string_view key, int default_value, const std::string &path)
{
    ProfileInt out;
    out.value = default_value;
    std::string contents;
    out.result = read_file(path, contents, out.error);
    if (out.result == ReadResult::read)
        out.value = profile_int(contents, section, key, default_value);
    return out;
}

int GetPrivateProfileIntA(
    std::string_view section, std::string_view key, int default_value, const std::string &path)
{
    return read_profile_int(section, key, default_value, path).value;
}

namespace {

// Puts `write`'s file in place of the one at `path`, unless it gives nullopt or the same bytes.
template<class Write>
bool write_entry(std::string_view section, std::string_view key,
    std::optional<std::string_view> value, const std::string &path, std::string *error,
    const Write &write)
{
    std::string reason;
    const auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    if (!profile_storable(section, key, value))
        return fail("nimi tai arvo ei sovi tiedostoon");
    const auto change = [&](std::string_view contents, bool exists) {
        std::optional<std::string> changed = write(contents, exists);
        if (changed && exists && *changed == contents)
            changed.reset();
        return changed;
    };
    if (!update_file(path, change, reason))
        return fail(reason);
    return true;
}

} // namespace

bool WritePrivateProfileStringA(std::string_view section, std::string_view key,
    std::optional<std::string_view> value, const std::string &path, std::string *error)
{
    return write_entry(section, key, value, path, error, [&](std::string_view file, bool exists) {
        return profile_write(file, exists, section, key, value);
    });
}

bool write_higher_profile_value(std::string_view section, std::string_view key,
    std::string_view value, const std::string &path, std::string *error)
{
    return write_entry(section, key, value, path, error, [&](std::string_view file, bool exists) {
        return profile_write_higher(file, exists, section, key, value);
    });
}

} // namespace vinkerpo::records
