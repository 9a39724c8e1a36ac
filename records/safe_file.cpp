// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/safe_file.h"

#include "records/descriptor.h"
#include "records/leftovers.h"
#include "records/link_walk.h"
#include "records/replace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace vinkerpo::records {

namespace {

constexpr const char *out_of_memory = "muisti loppui";
// Rounds of finding and locking the file before an update gives up on one that keeps changing.
constexpr int max_rounds = 10;
// How long an update waits for another one's lock: 200 looks, 10 ms apart.
constexpr int lock_looks = 200;
constexpr long lock_look_interval_ns = 10'000'000;

bool in_group(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int n = ::getgroups(count, groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, group) != groups.begin() + n;
}

// Whether the permission bits let the running user write the file: those of its owner, its group
// or everybody else, whichever class the user falls in. The bits would not hold root back, but a
// file that no one at all may write has been made read-only on purpose, so root leaves it too.
bool writable(const struct stat &file)
{
    const uid_t user = ::geteuid();
    if (user == 0)
        return (file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (file.st_uid == user)
        return (file.st_mode & S_IWUSR) != 0;
    if (in_group(file.st_gid))
        return (file.st_mode & S_IWGRP) != 0;
    return (file.st_mode & S_IWOTH) != 0;
}

enum class Locked { held, replaced, failed };

// Locks the file found for an update against other updates, and makes sure that it is still the
// file under that name: one that another update replaced meanwhile is found and read anew. Where
// the file system keeps no locks, the update goes on without.
Locked lock(const detail::Target &target, std::string &error)
{
    const int fd = target.file.get();
    for (int look = 1; detail::try_lock(fd) != 0; ++look) {
        if (errno != EWOULDBLOCK)
            return Locked::held;
        if (look == lock_looks) {
            error = "toinen ohjelma pitää tiedostoa lukittuna";
            return Locked::failed;
        }
        const timespec pause { 0, lock_look_interval_ns };
        ::nanosleep(&pause, nullptr);
    }
    struct stat named { };
    if (::fstatat(target.directory.get(), target.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || !detail::same_file(named, target.status))
        return Locked::replaced;
    return Locked::held;
}

} // namespace

ReadResult read_file(const std::string &path, std::string &contents, std::string &error)
{
    contents.clear();
    try {
        detail::Target target;
        if (!detail::find_target(path, target, error)) {
            if (!target.directory_missing)
                return ReadResult::failed;
            error.clear();
            return ReadResult::missing;
        }
        if (!target.file.valid())
            return ReadResult::missing;
        return detail::read_all(target.file.get(), target.status, contents, error)
            ? ReadResult::read
            : ReadResult::failed;
    } catch (const std::bad_alloc &) {
        contents.clear();
        error = out_of_memory;
        return ReadResult::failed;
    }
}

bool update_file(const std::string &path, const Change &change, std::string &error, mode_t new_mode)
{
    try {
        // A round ends early when the file was replaced while this update waited for its lock.
        for (int round = 0; round < max_rounds; ++round) {
            detail::Target target;
            if (!detail::find_target(path, target, error))
                return false;
            const bool exists = target.file.valid();
            if (exists && !writable(target.status)) {
                error = "tiedosto on kirjoitussuojattu";
                return false;
            }
            if (exists) {
                switch (lock(target, error)) {
                case Locked::held:
                    break;
                case Locked::replaced:
                    continue;
                case Locked::failed:
                    return false;
                }
            }
            std::string contents;
            if (exists && !detail::read_all(target.file.get(), target.status, contents, error))
                return false;
            const std::optional<std::string> changed = change(contents, exists);
            if (!changed)
                return true;
            std::string().swap(contents);
            detail::remove_left_behind(target);
            // The lock goes with the old file's descriptor, once the new file is in its place. A
            // file that another update created while this one made its own is locked, read and
            // changed in the next round, as any file that was there.
            switch (detail::replace(target, exists, *changed, error, new_mode)) {
            case detail::Replaced::done:
                return true;
            case detail::Replaced::failed:
                return false;
            case detail::Replaced::created_meanwhile:
                continue;
            }
        }
        error = "tiedosto vaihtui yhä uudelleen kesken kirjoituksen";
        return false;
    } catch (const std::bad_alloc &) {
        error = out_of_memory;
        return false;
    }
}

CopyResult copy_to_new_file(const std::string &from, const std::string &to, std::string &error)
{
    try {
        detail::Target source;
        if (!detail::find_target(from, source, error, false)) {
            if (!source.directory_missing)
                return CopyResult::failed;
            error.clear();
            return CopyResult::nothing_to_copy;
        }
        if (!source.file.valid())
            return CopyResult::nothing_to_copy;
        std::string bytes;
        if (!detail::read_all(source.file.get(), source.status, bytes, error))
            return CopyResult::failed;
        bool existed = false;
        const auto create = [&](std::string_view, bool exists) -> std::optional<std::string> {
            existed = exists;
            if (exists)
                return std::nullopt;
            return bytes;
        };
        if (!update_file(to, create, error, source.status.st_mode & 0666))
            return CopyResult::failed;
        return existed ? CopyResult::target_exists : CopyResult::copied;
    } catch (const std::bad_alloc &) {
        error = out_of_memory;
        return CopyResult::failed;
    }
}

FilePlace place_of(const std::string &path)
{
    return { "tiedostoon ", path.c_str(), "" };
}

} // namespace vinkerpo::records
