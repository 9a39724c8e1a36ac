#include "records/safe_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vinkerpo::records {

namespace {

test_seam::BeforeRename before_rename;

std::string reason(std::string_view what, int error_number)
{
    std::string text(what);
    text.append(": ").append(std::strerror(error_number));
    return text;
}

// The directory part of a path, ending in its separator ("" for a bare name).
std::string directory_part(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string random_suffix()
{
    static std::mt19937_64 generator { std::random_device {}() };
    constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(8, '0');
    for (char &c : suffix)
        c = letters[generator() % letters.size()];
    return suffix;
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

// A rename is only lasting once the directory that holds it is on disk too. Some file systems
// cannot flush a directory; the file itself is in place by then all the same.
void flush_directory(const std::string &directory)
{
    const int fd
        = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ReadResult read_file(const std::string &path, std::string &contents, std::string &error)
{
    contents.clear();
    // Not blocking, so that a named pipe in the file's place is turned down instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return ReadResult::missing;
        error = reason("cannot open", errno);
        return ReadResult::failed;
    }
    ReadResult result = ReadResult::read;
    struct stat status { };
    if (::fstat(fd, &status) != 0) {
        error = reason("cannot examine", errno);
        result = ReadResult::failed;
    } else if (S_ISDIR(status.st_mode)) {
        error = "a directory is in its place";
        result = ReadResult::failed;
    } else if (!S_ISREG(status.st_mode)) {
        error = "not a regular file";
        result = ReadResult::failed;
    }
    try {
        if (result == ReadResult::read && status.st_size > 0)
            contents.reserve(static_cast<std::size_t>(status.st_size));
        char buffer[1 << 16];
        while (result == ReadResult::read) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                contents.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                error = reason("cannot read", errno);
                result = ReadResult::failed;
            }
        }
    } catch (const std::bad_alloc &) {
        error = "too large to read";
        result = ReadResult::failed;
    }
    ::close(fd);
    if (result != ReadResult::read)
        contents.clear();
    return result;
}

bool resolve_links(const std::string &path, std::string &target, std::string &error)
{
    std::string current = path;
    // The same bound as the system's own for a path's links.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status { };
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            // Whatever is wrong with the path shows when the file itself is opened.
            target = std::move(current);
            return true;
        }
        std::string link(256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
            if (n < 0) {
                error = reason("cannot follow the link", errno);
                return false;
            }
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        current = link.starts_with('/') ? link : directory_part(current) + link;
    }
    error = reason("cannot follow the link", ELOOP);
    return false;
}

bool replace_file(const std::string &path, std::string_view contents, std::string &error)
{
    struct stat old { };
    const bool had_old = ::stat(path.c_str(), &old) == 0;
    if (had_old && !S_ISREG(old.st_mode)) {
        error = S_ISDIR(old.st_mode) ? "a directory is in its place" : "not a regular file";
        return false;
    }

    const std::string directory = directory_part(path);
    const std::string name = path.substr(directory.size());
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = directory + "." + name + "." + random_suffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            error = reason("cannot create a temporary file", errno);
            return false;
        }
    }
    if (fd < 0) {
        error = reason("cannot create a temporary file", EEXIST);
        return false;
    }

    const auto fail = [&](std::string why) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        error = std::move(why);
        return false;
    };
    if (had_old) {
        // Keeping the owner is only possible for root and not worth failing over; the owner
        // goes first, as changing it may clear the set-id bits.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return fail(reason("cannot set the permissions", errno));
    }
    if (!write_all(fd, contents))
        return fail(reason("cannot write", errno));
    if (::fsync(fd) != 0)
        return fail(reason("cannot flush to disk", errno));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(reason("cannot write", errno));
    if (before_rename) {
        if (std::optional<std::string> why = before_rename(temp))
            return fail(std::move(*why));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(reason("cannot replace the file", errno));
    flush_directory(directory);
    return true;
}

void test_seam::set_before_rename(BeforeRename hook)
{
    before_rename = std::move(hook);
}

} // namespace vinkerpo::records
