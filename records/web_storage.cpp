// SPDX-License-Identifier: GPL-3.0-or-later
// The record file of the web edition: an entry of the page's localStorage under the file's name
// ("vinkerpo.ini"), its value the file's bytes one character per byte. The profile format
// (records/profile_file.cpp) reads and writes it through these two functions, as it reads and
// writes the file on the desktop.
//
// Tabs of one browser share the storage, and nothing makes a read and the write after it one
// step between tabs: each tab's view of the storage is its own, brought up to date by the
// browser some time after another tab's write, and of two writes of one entry the later one
// stays. So every update also keeps the record in the tab's own entry (tab_records.h), which no
// other tab writes: a write there is never lost, and the highest record of all the entries is
// the one that the next load shows and writes to the file. Web Locks would order the writes that
// may wait, but not the one at page hide, which may not; and with a lock held a tab's view of
// the storage may still lag behind the last tab's write.
#include "records/web_storage.h"

#include "records/profile_file.h"
#include "records/safe_file.h"

#include <cstdlib>
#include <emscripten.h>
#include <string>

namespace {

// The stored value into a buffer of its bytes: 1 read, 0 no entry, -1 no storage (refused or
// missing), -2 a character above 0xFF (written by something else: not a file's bytes).
// clang-format off
EM_JS(int, js_storage_read, (const char *key, char **bytes, int *length), {
    let value;
    try {
        value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        return -1;
    }
    if (value === null)
        return 0;
    const n = value.length;
    const buffer = _malloc(n + 1);
    for (let i = 0; i < n; ++i) {
        const c = value.charCodeAt(i);
        if (c > 255) {
            _free(buffer);
            return -2;
        }
        HEAPU8[buffer + i] = c;
    }
    HEAPU8[buffer + n] = 0;
    HEAPU32[bytes >> 2] = buffer;
    HEAP32[length >> 2] = n;
    return 1;
});

// Stores the bytes as the entry's value: 0 stored, 1 quota full, 2 storage refused or missing.
EM_JS(int, js_storage_write, (const char *key, const char *bytes, int length), {
    let value = "";
    for (let i = 0; i < length; i += 4096)
        value += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(length, i + 4096)));
    try {
        window.localStorage.setItem(UTF8ToString(key), value);
    } catch (e) {
        if (e && (e.name === "QuotaExceededError" || e.code === 22))
            return 1;
        return 2;
    }
    return 0;
});

// Removes the entry; 0 when done, 2 when the storage refused.
EM_JS(int, js_storage_remove, (const char *key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
        return 2;
    }
    return 0;
});

// The names of the entries that start with the prefix, each ended by a NUL, in one buffer that
// the caller frees (or null when there are none or no storage). Names that are not bytes are
// no tab's.
EM_JS(char *, js_storage_names, (const char *prefix), {
    const start = UTF8ToString(prefix);
    const names = [];
    try {
        const storage = window.localStorage;
        for (let i = 0; i < storage.length; ++i) {
            const name = storage.key(i);
            let bytes = name !== null && name.startsWith(start);
            for (let j = 0; bytes && j < name.length; ++j)
                bytes = name.charCodeAt(j) > 0 && name.charCodeAt(j) < 256;
            if (bytes)
                names.push(name);
        }
    } catch (e) {
        return 0;
    }
    if (!names.length)
        return 0;
    const end = String.fromCharCode(0);
    const text = names.join(end) + end;
    const buffer = _malloc(text.length + 1);
    for (let i = 0; i < text.length; ++i)
        HEAPU8[buffer + i] = text.charCodeAt(i);
    HEAPU8[buffer + text.length] = 0;
    return buffer;
});

// A name for this document among the tabs, new at each call: ASCII, in a buffer the caller frees.
EM_JS(char *, js_tab_name, (), {
    const name = Date.now().toString(36) + "-" + Math.random().toString(36).slice(2, 10);
    const buffer = _malloc(name.length + 1);
    for (let i = 0; i < name.length; ++i)
        HEAPU8[buffer + i] = name.charCodeAt(i);
    HEAPU8[buffer + name.length] = 0;
    return buffer;
});
// clang-format on

using namespace vinkerpo::records;

std::string key_of(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char *refused = "selain ei anna sivun tallentaa tietoja";
constexpr const char *full = "selaimen tallennustila on täynnä";
constexpr const char *foreign = "tallennettu arvo ei ole tiedoston tavuja";

// The record's entry in the file, once keep_tab_records has named it.
std::string record_section;
std::string record_key;
bool tab_records_kept = false;

// What this tab's entry holds, once it has one.
std::optional<tabs::TabRecord> own_record;

// The file as this tab last saw it: read at a look for another tab's reset, or written.
enum class Seen { nothing_yet, record, no_record, missing, foreign, unreadable };
Seen last_seen = Seen::nothing_yet;

Seen seen_in(std::string_view file)
{
    return profile_int(file, record_section, record_key, -1) < 0 ? Seen::no_record : Seen::record;
}

std::string tab_prefix(const std::string &path)
{
    return key_of(path).append(tabs::mark);
}

const std::string &tab_name()
{
    static const std::string name = [] {
        char *n = js_tab_name();
        std::string out(n);
        std::free(n);
        return out;
    }();
    return name;
}

std::vector<std::string> entry_names(const std::string &prefix)
{
    std::vector<std::string> names;
    char *buffer = js_storage_names(prefix.c_str());
    if (!buffer)
        return names;
    for (const char *p = buffer; *p; p += names.back().size() + 1)
        names.emplace_back(p);
    std::free(buffer);
    return names;
}

void write_own_record(const std::string &path, const tabs::TabRecord &tab)
{
    const std::string value = tabs::tab_value(tab);
    if (js_storage_write(
            web::own_tab_entry(path).c_str(), value.data(), static_cast<int>(value.size()))
        == 0)
        own_record = tab;
}

void remove_every_tab_entry(const std::string &path)
{
    web::remove_entries(entry_names(tab_prefix(path)));
    own_record.reset();
}

// The tab's own entry after an update left `file` in storage: the record it holds, or, when the
// file holds none, no tab's entry at all. Written before the file, so that a write of the file
// that a later one of another tab undoes still leaves the record here.
void keep_in_tab_entry(const std::string &path, std::string_view file, bool exists)
{
    if (!tab_records_kept)
        return;
    last_seen = file.empty() && !exists ? Seen::missing : seen_in(file);
    const int record = profile_int(file, record_section, record_key, -1);
    if (record < 0)
        remove_every_tab_entry(path);
    else
        write_own_record(path, { record, false });
}

} // namespace

namespace vinkerpo::records {

ReadResult read_file(const std::string &path, std::string &contents, std::string &error)
{
    char *bytes = nullptr;
    int length = 0;
    const int got = js_storage_read(key_of(path).c_str(), &bytes, &length);
    if (got == 0)
        return ReadResult::missing;
    if (got < 0) {
        error = got == -1 ? refused : foreign;
        return ReadResult::failed;
    }
    contents.assign(bytes, static_cast<std::size_t>(length));
    std::free(bytes);
    return ReadResult::read;
}

// The page runs on one thread: within the tab nothing falls between the read and the write.
// A stored entry has no permission bits, so `new_mode` has nothing to give.
bool update_file(const std::string &path, const Change &change, std::string &error, mode_t)
{
    std::string contents;
    const ReadResult got = read_file(path, contents, error);
    if (got == ReadResult::failed) {
        // A value that is not a file's bytes is not the game's to lose; only the record reset,
        // which would leave no file as it is, takes it away.
        if (error != foreign || change({}, false))
            return false;
        keep_in_tab_entry(path, {}, false);
        if (js_storage_remove(key_of(path).c_str()) != 0) {
            error = refused;
            return false;
        }
        error.clear();
        return true;
    }
    const std::optional<std::string> changed = change(contents, got == ReadResult::read);
    keep_in_tab_entry(path, changed ? *changed : contents, changed || got == ReadResult::read);
    if (!changed)
        return true;
    const int stored = js_storage_write(
        key_of(path).c_str(), changed->data(), static_cast<int>(changed->size()));
    if (stored != 0) {
        error = stored == 1 ? full : refused;
        return false;
    }
    return true;
}

FilePlace place_of(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return { "selaimen tallennustilaan (",
        path.c_str() + (slash == std::string::npos ? 0 : slash + 1), ")" };
}

namespace web {

void keep_tab_records(std::string_view section, std::string_view key)
{
    record_section = section;
    record_key = key;
    tab_records_kept = true;
}

std::string own_tab_entry(const std::string &path)
{
    return tab_prefix(path).append(tab_name());
}

std::vector<tabs::Entry> tab_entries(const std::string &path)
{
    std::vector<tabs::Entry> entries;
    for (std::string &name : entry_names(tab_prefix(path))) {
        char *bytes = nullptr;
        int length = 0;
        if (js_storage_read(name.c_str(), &bytes, &length) != 1)
            continue;
        entries.push_back(
            { std::move(name), std::string(bytes, static_cast<std::size_t>(length)) });
        std::free(bytes);
    }
    return entries;
}

void remove_entries(const std::vector<std::string> &names)
{
    for (const std::string &name : names)
        js_storage_remove(name.c_str());
}

bool reset_elsewhere(const std::string &path)
{
    std::string contents, error;
    const ReadResult got = read_file(path, contents, error);
    Seen now = Seen::unreadable;
    if (got == ReadResult::read)
        now = seen_in(contents);
    else if (got == ReadResult::missing)
        now = Seen::missing;
    else if (error == foreign)
        now = Seen::foreign;
    const bool reset = (last_seen == Seen::record && now == Seen::no_record)
        || (last_seen == Seen::foreign && now == Seen::missing);
    last_seen = now;
    if (reset && own_record)
        write_own_record(path, { 0, false });
    return reset;
}

void end_own_tab_record(const std::string &path)
{
    if (own_record && !own_record->ended)
        write_own_record(path, { own_record->record, true });
}

bool holds_foreign_value(const std::string &path)
{
    char *bytes = nullptr;
    int length = 0;
    const int got = js_storage_read(key_of(path).c_str(), &bytes, &length);
    if (got == 1)
        std::free(bytes);
    return got == -2;
}

} // namespace web

} // namespace vinkerpo::records
