// SPDX-License-Identifier: GPL-3.0-or-later
// File descriptors and the plain reading, writing and error texts the settings file code shares.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace vinkerpo::records::detail {

// A file descriptor, closed when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd)
        : fd_(fd)
    { }
    Fd(Fd &&other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    { }
    Fd &operator=(Fd &&other) noexcept
    {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// "what: the system's words for error_number".
std::string reason(std::string_view what, int error_number);

bool same_file(const struct stat &a, const struct stat &b);

// Why a file of this type is not taken for the settings file.
const char *not_a_file(const struct stat &status);

bool write_all(int fd, std::string_view bytes);

// Takes an exclusive flock on the file without waiting: 0, or -1 with errno set (the test seam's
// stand-in where one is set).
int try_lock(int fd);

// Reads the file open at `fd`, whose status is `status`, whole into `contents`.
bool read_all(int fd, const struct stat &status, std::string &contents, std::string &error);

} // namespace vinkerpo::records::detail
