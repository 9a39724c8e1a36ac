// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/replace.h"

#include "records/leftovers.h"
#include "records/safe_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <utility>

namespace vinkerpo::records {

namespace {
test_seam::BeforeRename before_rename;
test_seam::Sync sync_seam;
bool unnamed_temporaries = true;
int unnamed_refusal = 0;
bool rename_without_replacing = true;
int rename_without_replacing_refusal = 0;
int naming_refusal = 0;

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

void test_seam::set_unnamed_refusal(int error_number)
{
    unnamed_refusal = error_number;
}

void test_seam::set_rename_without_replacing(bool allowed)
{
    rename_without_replacing = allowed;
}

void test_seam::set_rename_without_replacing_refusal(int error_number)
{
    rename_without_replacing_refusal = error_number;
}

void test_seam::set_naming_refusal(int error_number)
{
    naming_refusal = error_number;
}

namespace detail {

namespace {

// Locks a new temporary file for as long as it is open (see remove_left_behind). Only a lock
// held elsewhere fails this: where the file system keeps no locks, no other update can take one
// to remove the file either.
bool lock(int fd)
{
    return try_lock(fd) == 0 || errno != EWOULDBLOCK;
}

// The new file while it is written: open, locked, and named once `name` is set.
struct Temporary {
    Fd file;
    std::string name;
};

enum class Outcome { done, unsupported, failed, created_meanwhile };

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
        error = reason("uuden tiedoston tietoja ei voi lukea", errno);
        return false;
    }
    const bool root = ::geteuid() == 0;
    if (now.st_uid != old.st_uid && ::fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0 && root) {
        error = reason("tiedoston omistajaa ei voi säilyttää", errno);
        return false;
    }
    if (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        const bool only_the_group_writes
            = (old.st_mode & S_IWGRP) != 0 && (old.st_mode & S_IWOTH) == 0;
        if (root || only_the_group_writes) {
            error = reason("tiedoston ryhmää ei voi säilyttää", errno);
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
        error = reason("tiedostoon ei voi kirjoittaa", errno);
        return false;
    }
    if (had_old) {
        if (!keep_owner(fd, target.status, error))
            return false;
        if (::fchmod(fd, target.status.st_mode & 07777) != 0) {
            error = reason("tiedoston oikeuksia ei voi asettaa", errno);
            return false;
        }
    }
    if (sync_to_disk(fd) != 0) {
        error = reason("tiedostoa ei voi viedä levylle", errno);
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

// renameat2 with RENAME_NOREPLACE, or the refusal a test gives it.
int rename_without_replacing_at(int dir, const std::string &temp, const std::string &name)
{
    if (rename_without_replacing_refusal != 0) {
        errno = rename_without_replacing_refusal;
        return -1;
    }
    return ::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE);
}

// Puts the whole, named temporary file in the place of a file that was not there: never over one
// that another update created meanwhile (EEXIST then). Where the file system cannot rename
// without replacing, a hard link does the same; where it has no hard links either, the plain
// rename is all there is.
int link_in(int dir, const std::string &temp, const std::string &name)
{
    if (rename_without_replacing && rename_without_replacing_at(dir, temp, name) == 0)
        return 0;
    if (rename_without_replacing && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
    if (::linkat(dir, temp.c_str(), dir, name.c_str(), 0) == 0) {
        ::unlinkat(dir, temp.c_str(), 0);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return -1;
    return ::renameat(dir, temp.c_str(), dir, name.c_str());
}

// Renames the whole, named temporary file over the target, or in its place where there was
// none; on failure it goes.
Outcome commit(const Target &target, bool had_old, const Temporary &temp, std::string &error)
{
    const int dir = target.directory.get();
    const auto fail = [&](std::string why) {
        ::unlinkat(dir, temp.name.c_str(), 0);
        error = std::move(why);
        return Outcome::failed;
    };
    if (before_rename) {
        if (std::optional<std::string> why = before_rename(target.directory_text + temp.name))
            return fail(std::move(*why));
    }
    if (!had_old) {
        if (link_in(dir, temp.name, target.name) != 0) {
            if (errno != EEXIST)
                return fail(reason("tiedostoa ei voi luoda", errno));
            ::unlinkat(dir, temp.name.c_str(), 0);
            return Outcome::created_meanwhile;
        }
    } else if (::renameat(dir, temp.name.c_str(), dir, target.name.c_str()) != 0) {
        return fail(reason("tiedostoa ei voi korvata", errno));
    }
    flush_directory(dir);
    // The lock goes with the file's descriptor, after the rename.
    return Outcome::done;
}

// Gives the whole unnamed file its name; false where the system offers no way to.
bool name_unnamed(const Target &target, Temporary &temp)
{
    if (naming_refusal != 0) {
        errno = naming_refusal;
        return false;
    }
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
    if (unnamed_refusal != 0)
        errno = unnamed_refusal;
    else
        temp.file
            = Fd(::openat(target.directory.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!temp.file.valid()) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return Outcome::unsupported;
        error = reason("väliaikaistiedostoa ei voi luoda", errno);
        return Outcome::failed;
    }
    lock(temp.file.get());
    if (!fill(temp.file.get(), target, had_old, bytes, error))
        return Outcome::failed;
    if (!name_unnamed(target, temp))
        return Outcome::unsupported;
    return commit(target, had_old, temp, error);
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
            error = reason("väliaikaistiedostoa ei voi luoda", errno);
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
    error = reason("väliaikaistiedostoa ei voi luoda", EEXIST);
    return false;
}

// The file is named ".NAME.XXXXXXXX" from the start; a kill leaves it for the next update's
// cleanup, a failure removes it at once.
Outcome replace_through_named(
    const Target &target, bool had_old, mode_t mode, std::string_view bytes, std::string &error)
{
    Temporary temp;
    if (!create_named(target, mode, temp, error))
        return Outcome::failed;
    if (!fill(temp.file.get(), target, had_old, bytes, error)) {
        ::unlinkat(target.directory.get(), temp.name.c_str(), 0);
        return Outcome::failed;
    }
    return commit(target, had_old, temp, error);
}

Replaced replaced(Outcome outcome)
{
    return outcome == Outcome::done             ? Replaced::done
        : outcome == Outcome::created_meanwhile ? Replaced::created_meanwhile
                                                : Replaced::failed;
}

} // namespace

Replaced replace(
    const Target &target, bool had_old, std::string_view bytes, std::string &error, mode_t new_mode)
{
    // Private until it holds the old file's permission bits.
    const mode_t mode = had_old ? 0600 : new_mode;
    if (unnamed_temporaries) {
        const Outcome outcome = replace_through_unnamed(target, had_old, mode, bytes, error);
        if (outcome != Outcome::unsupported)
            return replaced(outcome);
    }
    return replaced(replace_through_named(target, had_old, mode, bytes, error));
}

} // namespace detail

} // namespace vinkerpo::records
