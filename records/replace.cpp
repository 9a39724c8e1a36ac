// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/replace.h"

#include "records/leftovers.h"
#include "records/safe_file.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace vinkerpo::records {

namespace {
test_seam::BeforeRename before_rename;
test_seam::Sync sync_seam;
bool unnamed_temporaries = true;

int sync_to_disk(int fd)
{
    return sync_seam ? sync_seam(fd) : ::fsync(fd);
}
} // namespace

void test_seam::set_before_rename(BeforeRename hook)
{
    before_rename = std::move(hook);
}

void test_seam::set_sync(Sync sync)
{
    sync_seam = std::move(sync);
}

void test_seam::set_unnamed_temporary_files(bool allowed)
{
    unnamed_temporaries = allowed;
}

namespace detail {

namespace {

// Locks a new temporary file for as long as it is open (see remove_left_behind). Only a lock
// held elsewhere fails this: where the file system keeps no locks, no other update can take one
// to remove the file either.
bool lock(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// The new file while it is written: open, locked, and named once `name` is set.
struct Temporary {
    Fd file;
    std::string name;
};

enum class Outcome { done, unsupported, failed };

// Gives the new file the old one's owner and group, each on its own: the owner only root can
// give away, the group any member of it may give. A player who is not root becomes the owner of
// the new file, as the system allows nothing else; the group, which is what lets the others of a
// shared directory go on writing, is kept. A failure is the update's failure where it would take
// a right away: for root (the player's own file would become root's), and where the file's group
// could write it and everybody else could not.
bool keep_owner(int fd, const struct stat &old, std::string &error)
{
    struct stat now { };
    if (::fstat(fd, &now) != 0) {
        error = reason("cannot examine the new file", errno);
        return false;
    }
    const bool root = ::geteuid() == 0;
    if (now.st_uid != old.st_uid && ::fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0 && root) {
        error = reason("cannot keep the file's owner", errno);
        return false;
    }
    if (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        const bool only_the_group_writes
            = (old.st_mode & S_IWGRP) != 0 && (old.st_mode & S_IWOTH) == 0;
        if (root || only_the_group_writes) {
            error = reason("cannot keep the file's group", errno);
            return false;
        }
    }
    return true;
}

// Writes the bytes and gives the file the old one's owner and permission bits, flushed to disk.
// The owner goes after the writing, so that a temporary file left by a killed write is the
// running user's to remove, and before the permission bits, as changing it may clear set-id bits.
bool fill(int fd, const Target &target, bool had_old, std::string_view bytes, std::string &error)
{
    if (!write_all(fd, bytes)) {
        error = reason("cannot write", errno);
        return false;
    }
    if (had_old) {
        if (!keep_owner(fd, target.status, error))
            return false;
        if (::fchmod(fd, target.status.st_mode & 07777) != 0) {
            error = reason("cannot set the permissions", errno);
            return false;
        }
    }
    if (sync_to_disk(fd) != 0) {
        error = reason("cannot flush to disk", errno);
        return false;
    }
    return true;
}

// A rename is only lasting once the directory that holds it is on disk too. Some file systems
// cannot flush a directory; the file itself is in place by then all the same.
void flush_directory(int directory)
{
    const Fd fd(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        sync_to_disk(fd.get());
}

// Renames the whole, named temporary file over the target; on failure it goes.
bool commit(const Target &target, const Temporary &temp, std::string &error)
{
    const int dir = target.directory.get();
    const auto fail = [&](std::string why) {
        ::unlinkat(dir, temp.name.c_str(), 0);
        error = std::move(why);
        return false;
    };
    if (before_rename) {
        if (std::optional<std::string> why = before_rename(target.directory_text + temp.name))
            return fail(std::move(*why));
    }
    if (::renameat(dir, temp.name.c_str(), dir, target.name.c_str()) != 0)
        return fail(reason("cannot replace the file", errno));
    flush_directory(dir);
    // The lock goes with the file's descriptor, after the rename.
    return true;
}

// Gives the whole unnamed file its name; false where the system offers no way to.
bool name_unnamed(const Target &target, Temporary &temp)
{
    const std::string self = "/proc/self/fd/" + std::to_string(temp.file.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporary_name(target.name);
        // Without /proc, root can still name the file by its descriptor.
        if (::linkat(
                AT_FDCWD, self.c_str(), target.directory.get(), name.c_str(), AT_SYMLINK_FOLLOW)
                == 0
            || (errno == ENOENT
                && ::linkat(
                       temp.file.get(), "", target.directory.get(), name.c_str(), AT_EMPTY_PATH)
                    == 0)) {
            temp.name = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The file has no name until it is whole and on disk, so that until then a failure or a kill
// leaves nothing behind. `unsupported` where the file system has no unnamed files or no way to
// name one: nothing has been left or changed then.
Outcome replace_through_unnamed(
    const Target &target, bool had_old, mode_t mode, std::string_view bytes, std::string &error)
{
    Temporary temp;
    temp.file = Fd(::openat(target.directory.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!temp.file.valid()) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return Outcome::unsupported;
        error = reason("cannot create a temporary file", errno);
        return Outcome::failed;
    }
    lock(temp.file.get());
    if (!fill(temp.file.get(), target, had_old, bytes, error))
        return Outcome::failed;
    if (!name_unnamed(target, temp))
        return Outcome::unsupported;
    return commit(target, temp, error) ? Outcome::done : Outcome::failed;
}

bool create_named(const Target &target, mode_t mode, Temporary &temp, std::string &error)
{
    const int dir = target.directory.get();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporary_name(target.name);
        Fd file(::openat(
            dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file.valid()) {
            if (errno == EEXIST)
                continue;
            error = reason("cannot create a temporary file", errno);
            return false;
        }
        // Until the lock is taken, another update may find the file unlocked and remove it as a
        // leftover; then it is no longer ours to use.
        struct stat opened { };
        struct stat named { };
        if (!lock(file.get()) || ::fstat(file.get(), &opened) != 0
            || ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
            || !same_file(opened, named))
            continue;
        temp.file = std::move(file);
        temp.name = std::move(name);
        return true;
    }
    error = reason("cannot create a temporary file", EEXIST);
    return false;
}

// The file is named ".NAME.XXXXXXXX" from the start; a kill leaves it for the next update's
// cleanup, a failure removes it at once.
bool replace_through_named(
    const Target &target, bool had_old, mode_t mode, std::string_view bytes, std::string &error)
{
    Temporary temp;
    if (!create_named(target, mode, temp, error))
        return false;
    if (!fill(temp.file.get(), target, had_old, bytes, error)) {
        ::unlinkat(target.directory.get(), temp.name.c_str(), 0);
        return false;
    }
    return commit(target, temp, error);
}

} // namespace

bool replace(const Target &target, bool had_old, std::string_view bytes, std::string &error)
{
    // Private until it holds the old file's permission bits; a new file gets the usual ones.
    const mode_t mode = had_old ? 0600 : 0666;
    if (unnamed_temporaries) {
        switch (replace_through_unnamed(target, had_old, mode, bytes, error)) {
        case Outcome::done:
            return true;
        case Outcome::failed:
            return false;
        case Outcome::unsupported:
            break;
        }
    }
    return replace_through_named(target, had_old, mode, bytes, error);
}

} // namespace detail

} // namespace vinkerpo::records
