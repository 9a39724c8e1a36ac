// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reading and crash-safe updating of a small file on a POSIX system.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vinkerpo::records {

enum class ReadResult { read, missing, failed };

// Reads the regular file at `path` whole into `contents`. Gives `missing` only when nothing is
// there (no such file or directory), and `failed` (with `error` set) for every other reason: a
// thing in its place that is not a file, no right to read it, a path too long, no memory.
//
// The file is found as update_file finds it (its directory first, then its name, links followed
// as there), its type is looked at before it is opened, and no open waits on a named pipe or a
// device. A lease another program holds on the file is asked to let go and given a moment.
ReadResult read_file(const std::string &path, std::string &contents, std::string &error);

// What an update makes of a file: its new bytes from the old ones (`exists` tells a missing file
// from an empty one), or nullopt to leave it as it is.
using Change = std::function<std::optional<std::string>(std::string_view contents, bool exists)>;

// Reads the file at `path` and puts `change`'s bytes in its place (or creates it).
//
// An existing file is locked (flock) from its reading until its replacement, and a file that an
// update elsewhere replaced while this one waited for the lock is read again: two updates of one
// file one after the other each see what the other wrote. The wait for the lock is short; a lock
// held longer fails the update. Running out of memory fails it too, leaving the file as it is.
//
// A symbolic link in the file's place is followed, and stays a link: its target is replaced. In a
// directory that everybody may write and that keeps entries to their owners (sticky, as /tmp),
// only a link of the running user or of the directory's owner is followed; another user's link
// there refuses the update. The links are walked relative to directories held open, so a link
// swapped in meanwhile is never followed on the strength of an earlier look.
//
// A file whose permission bits deny the running user writing (root: no write bit at all) refuses
// the update and stays as it is.
//
// The new file keeps the old one's owner where the running user may give it (root), and its group
// where the running user may (root, or a member of the group). An owner that root cannot keep, or
// a group that cannot be kept while only the group could write the file, fails the update, which
// would otherwise take the file away from those who could write it.
//
// The new bytes go to a temporary file in the same directory, flushed to disk and renamed over the
// old file, so that a crash at any moment leaves either the old file or the new one whole; the old
// file's permission bits and owner go over to the new one. The temporary file has no name until
// it is whole and on disk, where the file system allows that; otherwise it is named
// ".NAME.XXXXXXXX" from the start. Such files that a killed update left behind, of the running
// user and locked by no running update, are removed by the next update of the same file.
//
// A file that is not there is created with the permission bits `new_mode` (less the umask), and
// never over one that another update created meanwhile: that one is then locked, read and
// changed as any file that was there.
bool update_file(
    const std::string &path, const Change &change, std::string &error, mode_t new_mode = 0666);

// Where a line about the file at `path` says it is written, in Finnish, as three pieces of one
// phrase: "tiedostoon " and the path on a desktop, the browser's storage in the web edition.
// Static texts or `path`'s own characters: nothing allocated, so that a line about memory
// running out gets out too. Valid as long as `path` is.
struct FilePlace {
    const char *before;
    const char *name;
    const char *after;
};
FilePlace place_of(const std::string &path);

enum class CopyResult { copied, nothing_to_copy, target_exists, failed };

// Copies the file at `from` to `to`, unless something is at `to` already (`target_exists`). Only
// a regular file is copied, found as update_file finds a file, but never through a symbolic link
// in its own place; the copy gets no permission bits that the original lacks. Nothing at `from`
// gives `nothing_to_copy`; anything else that keeps the copy from being made, `failed` with the
// reason in `error`. The copy is made as update_file makes a new file.
CopyResult copy_to_new_file(const std::string &from, const std::string &to, std::string &error);

namespace test_seam {
// Runs between flushing the temporary file and renaming it; a returned reason makes the
// replacement fail there. An empty function removes the seam.
using BeforeRename = std::function<std::optional<std::string>(const std::string &temp_path)>;
void set_before_rename(BeforeRename hook);
// Off: temporary files are named from the start, as where the file system has no unnamed ones.
void set_unnamed_temporary_files(bool allowed);
// Non-zero: every open of an unnamed temporary file fails with this errno, as file systems without
// them answer (EOPNOTSUPP, EISDIR, EINVAL). Zero puts the system's own answer back.
void set_unnamed_refusal(int error_number);
// Off: a new file cannot be renamed into place without replacing (RENAME_NOREPLACE refused, as
// on NFS), so that it is hard-linked in instead.
void set_rename_without_replacing(bool allowed);
// Non-zero: every rename without replacing fails with this errno, as kernels and file systems
// without it answer (EINVAL, ENOSYS, EOPNOTSUPP). Zero puts the system's own answer back.
void set_rename_without_replacing_refusal(int error_number);
// Non-zero: every naming of a whole unnamed temporary file fails with this errno, as where
// neither /proc nor the right to link a descriptor is there (ENOENT, EPERM). Zero puts the
// system's own answer back.
void set_naming_refusal(int error_number);
// Stands in for flock(fd, LOCK_EX | LOCK_NB) wherever an update locks a file: 0 or -1 with errno
// set. An empty function puts flock back.
using Lock = std::function<int(int fd)>;
void set_lock(Lock lock);
// Stands in for fsync(2) wherever an update flushes a file or a directory to disk. An empty
// function puts fsync back.
using Sync = std::function<int(int fd)>;
void set_sync(Sync sync);
// Gives the names that temporary files are tried under, in place of random ones; called with the
// file's own name. An empty function puts the random names back.
using TemporaryNames = std::function<std::string(const std::string &name)>;
void set_temporary_names(TemporaryNames names);
} // namespace test_seam

} // namespace vinkerpo::records
