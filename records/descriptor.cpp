// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/descriptor.h"

#include "records/safe_file.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/file.h>
#include <unistd.h>

namespace vinkerpo::records {

namespace {
test_seam::Lock lock_seam;
} // namespace

void test_seam::set_lock(Lock lock)
{
    lock_seam = std::move(lock);
}

namespace detail {

int try_lock(int fd)
{
    return lock_seam ? lock_seam(fd) : ::flock(fd, LOCK_EX | LOCK_NB);
}

// Move assignment empties its source before calling this, so moving an Fd onto itself finds -1
// here and closes nothing.
void Fd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

std::string reason(std::string_view what, int error_number)
{
    std::string text(what);
    text.append(": ").append(std::strerror(error_number));
    return text;
}

// Inode numbers repeat across file systems, so the device must match too.
bool same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

const char *not_a_file(const struct stat &status)
{
    return S_ISDIR(status.st_mode) ? "tiedoston paikalla on hakemisto"
                                   : "se ei ole tavallinen tiedosto";
}

// One write may take only part: with 10 bytes given and 4 written, the loop goes on with the last
// 6. On false, errno is the failed write's and some bytes may already be in the file.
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

// Reads to the end of the file; st_size only sizes the first allocation, so a file that has grown
// since is still read whole.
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
                error = reason("tiedostoa ei voi lukea", errno);
                break;
            }
        }
    } catch (const std::bad_alloc &) {
        error = "tiedosto on liian suuri luettavaksi";
    }
    // Both a read error and a lack of memory end here, so no partial contents are handed back.
    contents.clear();
    return false;
}

} // namespace detail

} // namespace vinkerpo::records
