// SPDX-License-Identifier: GPL-3.0-or-later
// The record file of the web edition: an entry of the page's localStorage under the file's name
// ("vinkerpo.ini"), its value the file's bytes one character per byte. The profile format
// (records/profile_file.cpp) reads and writes it through these two functions, as it reads and
// writes the file on the desktop.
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
// clang-format on

std::string key_of(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char *refused = "selain ei anna sivun tallentaa tietoja";
constexpr const char *full = "selaimen tallennustila on täynnä";
constexpr const char *foreign = "tallennettu arvo ei ole tiedoston tavuja";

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

// The page runs on one thread, and localStorage is read and written at once: the value read is
// the one replaced, with nothing in between. Another tab's write can still fall between the two;
// each tab's next write reads it and keeps the higher record. A stored entry has no permission
// bits, so `new_mode` has nothing to give.
bool update_file(const std::string &path, const Change &change, std::string &error, mode_t)
{
    std::string contents;
    const ReadResult got = read_file(path, contents, error);
    if (got == ReadResult::failed)
        return false;
    const std::optional<std::string> changed = change(contents, got == ReadResult::read);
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

} // namespace vinkerpo::records
