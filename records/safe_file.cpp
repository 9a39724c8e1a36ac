// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/safe_file.h"

#include "records/descriptor.h"
#include "records/leftovers.h"
#include "records/link_walk.h"
#include "records/replace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vinkerpo::records {

namespace {

using detail::Fd;
using detail::reason;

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
        error = detail::not_a_file(status);
        return ReadResult::failed;
    }
    return detail::read_all(fd.get(), status, contents, error) ? ReadResult::read
                                                               : ReadResult::failed;
}

bool update_file(const std::string &path, const Change &change, std::string &error)
{
    detail::Target target;
    if (!detail::find_target(path, target, error))
        return false;
    const bool exists = target.file.valid();
    if (exists && !writable(target.status)) {
        error = "the file is read-only";
        return false;
    }
    std::string contents;
    if (exists && !detail::read_all(target.file.get(), target.status, contents, error))
        return false;
    target.file.reset();
    const std::optional<std::string> changed = change(contents, exists);
    if (!changed)
        return true;
    std::string().swap(contents);
    detail::remove_left_behind(target);
    return detail::replace(target, exists, *changed, error);
}

} // namespace vinkerpo::records
