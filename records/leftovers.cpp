// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/leftovers.h"

#include "records/safe_file.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vinkerpo::records {

namespace detail {

namespace {

// Letters of a temporary file's random suffix.
constexpr std::string_view suffix_letters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t suffix_length = 8;

std::string random_suffix()
{
    static std::mt19937_64 generator { std::random_device {}() };
    std::string suffix(suffix_length, '0');
    for (char &c : suffix)
        c = suffix_letters[generator() % suffix_letters.size()];
    return suffix;
}

// Removes a temporary file for `name` that a killed update left behind. A running update holds a
// lock on its temporary file from before it has a name until after its rename, so a lock taken
// here means its writer is gone. Only the running user's own regular files are touched.
void remove_if_left_behind(int directory, const std::string &entry)
{
    struct stat named { };
    if (::fstatat(directory, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid())
        return;
    // For writing where it can, as some network file systems lock only files open for writing.
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Fd file(::openat(directory, entry.c_str(), O_WRONLY | flags));
    if (!file.valid() && errno == EACCES)
        file = Fd(::openat(directory, entry.c_str(), O_RDONLY | flags));
    struct stat opened { };
    if (!file.valid() || ::fstat(file.get(), &opened) != 0 || !same_file(opened, named))
        return;
    if (try_lock(file.get()) != 0)
        return;
    // Still the same file under that name, now that no update can be holding it.
    if (::fstatat(directory, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && same_file(named, opened))
        ::unlinkat(directory, entry.c_str(), 0);
}

test_seam::TemporaryNames given_names;

} // namespace

std::string temporary_name(const std::string &name)
{
    return given_names ? given_names(name) : "." + name + "." + random_suffix();
}

bool is_temporary_name(std::string_view entry, std::string_view name)
{
    if (entry.size() != name.size() + 2 + suffix_length || !entry.starts_with('.')
        || entry.substr(1, name.size()) != name || entry[name.size() + 1] != '.')
        return false;
    const std::string_view suffix = entry.substr(name.size() + 2);
    return suffix.find_first_not_of(suffix_letters) == std::string_view::npos;
}

void remove_left_behind(const Target &target)
{
    Fd listing(::openat(target.directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.valid())
        return; // a directory that cannot be listed keeps what it holds
    DIR *stream = ::fdopendir(listing.get());
    if (!stream)
        return;
    listing.release();
    std::vector<std::string> found;
    while (const dirent *entry = ::readdir(stream)) {
        if (is_temporary_name(entry->d_name, target.name))
            found.emplace_back(entry->d_name);
    }
    ::closedir(stream);
    for (const std::string &entry : found)
        remove_if_left_behind(target.directory.get(), entry);
}

} // namespace detail

void test_seam::set_temporary_names(TemporaryNames names)
{
    detail::given_names = std::move(names);
}

} // namespace vinkerpo::records
