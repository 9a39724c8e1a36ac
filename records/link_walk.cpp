// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/link_walk.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace vinkerpo::records::detail {

namespace {

// Links followed on the way to the file before giving up: the system's own bound for a path.
constexpr int max_links = 40;
// How long a lease holder is given to let the file go: 200 looks, 10 ms apart.
constexpr int lease_looks = 200;
constexpr long lease_look_interval_ns = 10'000'000;

// Splits a path into its directory part (ending in its separator, "" for a bare name) and its
// last name. False when the last name can only be a directory ("", "." or "..").
bool split(std::string_view path, std::string &directory, std::string &name)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    directory = path.substr(0, start);
    name = path.substr(start);
    return !name.empty() && name != "." && name != "..";
}

bool read_link(int link, std::string &text, std::string &error)
{
    text.assign(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
        if (n < 0) {
            error = reason("linkkiä ei voi seurata", errno);
            return false;
        }
        if (static_cast<std::size_t>(n) < text.size()) {
            text.resize(static_cast<std::size_t>(n));
            return true;
        }
        text.resize(text.size() * 2);
    }
}

// In a directory that everybody may write and that keeps each entry to its owner (sticky, as
// /tmp), anyone can plant a link under the name the game writes. Such a link is followed only if
// the running user or the directory's owner made it: the rule of the kernel's protected_symlinks,
// which never sees a link that the program follows by itself.
bool may_follow(const struct stat &directory, const struct stat &link)
{
    const bool shared = (directory.st_mode & S_ISVTX) && (directory.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == directory.st_uid;
}

// A regular file opened for reading without waiting: a named pipe swapped in meanwhile opens at
// once too, and is then told apart by the caller. An open that a lease holds up starts the
// lease's break at once and fails; the holder is given a moment to let go.
Fd open_for_reading(int at, const std::string &name)
{
    for (int look = 1;; ++look) {
        Fd file(
            ::openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (file.valid() || errno != EWOULDBLOCK || look == lease_looks)
            return file;
        const timespec pause { 0, lease_look_interval_ns };
        ::nanosleep(&pause, nullptr);
    }
}

} // namespace

Fd open_directory(int at, const std::string &directory)
{
    return Fd(::openat(
        at, directory.empty() ? "." : directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

bool find_target(const std::string &path, Target &target, std::string &error, bool follow_links)
{
    std::string directory;
    if (!split(path, directory, target.name)) {
        error = "tiedoston paikalla on hakemisto";
        return false;
    }
    target.directory = open_directory(AT_FDCWD, directory);
    if (!target.directory.valid()) {
        target.directory_missing = errno == ENOENT;
        error = reason("tiedoston hakemistoa ei voi avata", errno);
        return false;
    }
    target.directory_text = directory;
    // Each round either finds the file, follows one link, or looks again at a name that changed
    // under it; all count towards the bound.
    for (int round = 0; round <= max_links; ++round) {
        const int at = target.directory.get();
        Fd here(::openat(at, target.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!here.valid()) {
            if (errno == ENOENT)
                return true; // nothing there yet: the update creates it
            error = reason("tiedostoa ei voi avata", errno);
            return false;
        }
        struct stat status { };
        if (::fstat(here.get(), &status) != 0) {
            error = reason("tiedoston tietoja ei voi lukea", errno);
            return false;
        }
        if (S_ISREG(status.st_mode)) {
            Fd file = open_for_reading(at, target.name);
            if (!file.valid() && errno != ENOENT && errno != ELOOP) {
                error = reason("tiedostoa ei voi avata", errno);
                return false;
            }
            struct stat opened { };
            if (file.valid() && ::fstat(file.get(), &opened) == 0 && same_file(opened, status)) {
                target.file = std::move(file);
                target.status = opened;
                return true;
            }
            continue;
        }
        if (!S_ISLNK(status.st_mode)) {
            error = not_a_file(status);
            return false;
        }
        if (!follow_links) {
            error = "tiedosto on symbolinen linkki";
            return false;
        }
        struct stat holder { };
        if (::fstat(at, &holder) != 0) {
            error = reason("tiedoston hakemiston tietoja ei voi lukea", errno);
            return false;
        }
        if (!may_follow(holder, status)) {
            error = "toisen käyttäjän symbolista linkkiä ei seurata yhteisessä hakemistossa";
            return false;
        }
        std::string link;
        if (!read_link(here.get(), link, error))
            return false;
        std::string next_directory;
        std::string next_name;
        if (!split(link, next_directory, next_name)) {
            error = "linkki osoittaa hakemistoon";
            return false;
        }
        Fd next = open_directory(at, next_directory);
        if (!next.valid()) {
            target.directory_missing = errno == ENOENT;
            error = reason("linkin hakemistoa ei voi avata", errno);
            return false;
        }
        target.directory_text = next_directory.starts_with('/')
            ? next_directory
            : target.directory_text + next_directory;
        target.directory = std::move(next);
        target.name = std::move(next_name);
    }
    error = reason("linkkiä ei voi seurata", ELOOP);
    return false;
}

} // namespace vinkerpo::records::detail
