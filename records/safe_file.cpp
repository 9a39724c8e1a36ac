// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vinkerpo::records {

namespace {

test_seam::BeforeRename before_rename;
bool unnamed_temporaries = true;

// Links followed on the way to the file before giving up: the system's own bound for a path.
constexpr int max_links = 40;
// Letters of a temporary file's random suffix.
constexpr std::string_view suffix_letters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t suffix_length = 8;

// A file descriptor, closed when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd)
    { }
    Fd(Fd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    { }
    Fd &operator=(Fd &&other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

std::string reason(std::string_view what, int error_number)
{
    std::string text(what);
    text.append(": ").append(std::strerror(error_number));
    return text;
}

bool same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

const char *not_a_file(const struct stat &status)
{
    return S_ISDIR(status.st_mode) ? "a directory is in its place" : "not a regular file";
}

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

// Opened as a path only: working in a directory needs no right to list it.
Fd open_directory(int at, const std::string &directory)
{
    return Fd(::openat(
        at, directory.empty() ? "." : directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

std::string random_suffix()
{
    static std::mt19937_64 generator { std::random_device {}() };
    std::string suffix(suffix_length, '0');
    for (char &c : suffix)
        c = suffix_letters[generator() % suffix_letters.size()];
    return suffix;
}

std::string temporary_name(const std::string &name)
{
    return "." + name + "." + random_suffix();
}

// Whether `entry` is a name that temporary_name gives for `name`.
bool is_temporary_name(std::string_view entry, std::string_view name)
{
    if (entry.size() != name.size() + 2 + suffix_length || !entry.starts_with('.')
        || entry.substr(1, name.size()) != name || entry[name.size() + 1] != '.')
        return false;
    const std::string_view suffix = entry.substr(name.size() + 2);
    return suffix.find_first_not_of(suffix_letters) == std::string_view::npos;
}

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool read_all(int fd, const struct stat &status, std::string &contents, std::string &error)
{
    contents.clear();
    try {
        if (status.st_size > 0)
            contents.reserve(static_cast<std::size_t>(status.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                contents.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                return true;
            } else if (errno != EINTR) {
                error = reason("cannot read", errno);
                break;
            }
        }
    } catch (const std::bad_alloc &) {
        error = "too large to read";
    }
    contents.clear();
    return false;
}

bool read_link(int link, std::string &text, std::string &error)
{
    text.assign(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
        if (n < 0) {
            error = reason("cannot follow the link", errno);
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

// The file an update goes to: a name in a directory held open, and the file there, if any.
struct Target {
    Fd directory;
    // The directory as text, "" or ending in its separator: for the test seam.
    std::string directory_text;
    std::string name;
    Fd file; // open for reading; not valid when nothing is there yet
    struct stat status { };
};

// Finds the file that `path` names, following links as may_follow allows. Each step looks at the
// name in a directory held open without following it (O_NOFOLLOW) and acts on what that look
// found, so a link swapped in meanwhile is not followed on the strength of the earlier look.
bool find_target(const std::string &path, Target &target, std::string &error)
{
    std::string directory;
    if (!split(path, directory, target.name)) {
        error = "a directory is in its place";
        return false;
    }
    target.directory = open_directory(AT_FDCWD, directory);
    if (!target.directory.valid()) {
        error = reason("cannot open its directory", errno);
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
            error = reason("cannot open", errno);
            return false;
        }
        struct stat status { };
        if (::fstat(here.get(), &status) != 0) {
            error = reason("cannot examine", errno);
            return false;
        }
        if (S_ISREG(status.st_mode)) {
            Fd file(::openat(at, target.name.c_str(),
                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            if (!file.valid() && errno != ENOENT && errno != ELOOP) {
                error = reason("cannot open", errno);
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
        struct stat holder { };
        if (::fstat(at, &holder) != 0) {
            error = reason("cannot examine its directory", errno);
            return false;
        }
        if (!may_follow(holder, status)) {
            error = "a symbolic link of another user in a shared directory is not followed";
            return false;
        }
        std::string link;
        if (!read_link(here.get(), link, error))
            return false;
        std::string next_directory;
        std::string next_name;
        if (!split(link, next_directory, next_name)) {
            error = "the link names a directory";
            return false;
        }
        Fd next = open_directory(at, next_directory);
        if (!next.valid()) {
            error = reason("cannot open the link's directory", errno);
            return false;
        }
        target.directory_text = next_directory.starts_with('/')
            ? next_directory
            : target.directory_text + next_directory;
        target.directory = std::move(next);
        target.name = std::move(next_name);
    }
    error = reason("cannot follow the link", ELOOP);
    return false;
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
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // Still the same file under that name, now that no update can be holding it.
    if (::fstatat(directory, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && same_file(named, opened))
        ::unlinkat(directory, entry.c_str(), 0);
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

// Locks a new temporary file for as long as it is open (see remove_if_left_behind). Only a lock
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

enum class Made { made, unsupported, failed };

Made create_unnamed(const Target &target, mode_t mode, Temporary &temp, std::string &error)
{
    temp.file = Fd(::openat(target.directory.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!temp.file.valid()) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return Made::unsupported;
        error = reason("cannot create a temporary file", errno);
        return Made::failed;
    }
    lock(temp.file.get());
    return Made::made;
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
        // Keeping the owner is only possible for root and not worth failing over.
        const struct stat &old = target.status;
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            error = reason("cannot set the permissions", errno);
            return false;
        }
    }
    if (::fsync(fd) != 0) {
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
        ::fsync(fd.get());
}

bool replace(const Target &target, bool had_old, std::string_view bytes, std::string &error)
{
    // Private until it holds the old file's permission bits; a new file gets the usual ones.
    const mode_t mode = had_old ? 0600 : 0666;
    const int dir = target.directory.get();
    Temporary temp;
    bool named = false;
    if (unnamed_temporaries) {
        switch (create_unnamed(target, mode, temp, error)) {
        case Made::failed:
            return false;
        case Made::unsupported:
            break;
        case Made::made:
            // Until it is named, a failure or a kill leaves nothing behind.
            if (!fill(temp.file.get(), target, had_old, bytes, error))
                return false;
            named = name_unnamed(target, temp);
            if (!named)
                temp.file.reset();
            break;
        }
    }
    const auto fail = [&](std::string why) {
        ::unlinkat(dir, temp.name.c_str(), 0);
        error = std::move(why);
        return false;
    };
    if (!named) {
        if (!create_named(target, mode, temp, error))
            return false;
        std::string why;
        if (!fill(temp.file.get(), target, had_old, bytes, why))
            return fail(std::move(why));
    }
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

} // namespace

ReadResult read_file(const std::string &path, std::string &contents, std::string &error)
{
    contents.clear();
    // Not blocking, so that a named pipe in the file's place is turned down instead of waited on.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return ReadResult::missing;
        error = reason("cannot open", errno);
        return ReadResult::failed;
    }
    struct stat status { };
    if (::fstat(fd.get(), &status) != 0) {
        error = reason("cannot examine", errno);
        return ReadResult::failed;
    }
    if (!S_ISREG(status.st_mode)) {
        error = not_a_file(status);
        return ReadResult::failed;
    }
    return read_all(fd.get(), status, contents, error) ? ReadResult::read : ReadResult::failed;
}

bool update_file(const std::string &path, const Change &change, std::string &error)
{
    Target target;
    if (!find_target(path, target, error))
        return false;
    const bool exists = target.file.valid();
    if (exists && !writable(target.status)) {
        error = "the file is read-only";
        return false;
    }
    std::string contents;
    if (exists && !read_all(target.file.get(), target.status, contents, error))
        return false;
    target.file.reset();
    const std::optional<std::string> changed = change(contents, exists);
    if (!changed)
        return true;
    std::string().swap(contents);
    remove_left_behind(target);
    return replace(target, exists, *changed, error);
}

void test_seam::set_before_rename(BeforeRename hook)
{
    before_rename = std::move(hook);
}

void test_seam::set_unnamed_temporary_files(bool allowed)
{
    unnamed_temporaries = allowed;
}

} // namespace vinkerpo::records
