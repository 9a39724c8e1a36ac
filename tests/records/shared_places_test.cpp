// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the settings file where other users can write too: links planted by someone else,
// read-only files, and the temporary files of a write that was killed.
#include "record_file_support.h"
#include "records/profile_file.h"
#include "records/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using vinkerpo::records::write_higher_profile_value;
using vinkerpo::records::WritePrivateProfileStringA;
namespace test_seam = vinkerpo::records::test_seam;

namespace {

using namespace vinkerpo::records::testing;

const std::string record_of_12 = "[Vinkerpo]\r\nEnn\xE4tys=12\r\n";
constexpr uid_t other_user = 65534; // nobody
constexpr gid_t other_group = 65534; // nogroup

bool write_12(const std::string &path, std::string *error = nullptr)
{
    return WritePrivateProfileStringA(game_section, game_key, "12", path, error);
}

struct stat status_of(const std::string &path)
{
    struct stat status { };
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Names of the form the writer gives its temporary files for vinkerpo.ini.
std::vector<std::string> leftovers_in(const std::string &directory)
{
    std::vector<std::string> found;
    for (const std::string &name : names_in(directory)) {
        if (name.starts_with(".vinkerpo.ini.") && name.size() == 22)
            found.push_back(name);
    }
    return found;
}

bool has_unnamed_files(const std::string &directory)
{
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

class SharedPlace : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "vinkerpo-shared-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base = pattern;
        // Open to the other user's child processes too.
        ::chmod(base.c_str(), 0755);
        dir = base + "/work";
        fs::create_directory(dir);
        path = dir + "/vinkerpo.ini";
    }

    void TearDown() override
    {
        test_seam::set_before_rename(nullptr);
        test_seam::set_unnamed_temporary_files(true);
        test_seam::set_unnamed_refusal(0);
        test_seam::set_rename_without_replacing(true);
        test_seam::set_rename_without_replacing_refusal(0);
        test_seam::set_naming_refusal(0);
        test_seam::set_lock(nullptr);
        test_seam::set_sync(nullptr);
        test_seam::set_temporary_names(nullptr);
        fs::remove_all(base);
    }

    std::string base;
    std::string dir;
    std::string path;
};

// Only root can make a file another user's.
#define VINKERPO_NEED_ROOT() \
    do { \
        if (::geteuid() != 0) \
            GTEST_SKIP() << "planting another user's file needs root"; \
    } while (false)

// A link named vinkerpo.ini in a directory of the given kind, pointing at a file of the running
// user elsewhere.
struct PlantedLink {
    const char *name;
    mode_t directory_mode;
    bool directory_of_other_user;
    bool link_of_other_user;
    bool target_exists;
    // The game's path is the running user's own link to the planted one.
    bool behind_own_link;
    bool followed;
};

void PrintTo(const PlantedLink &row, std::ostream *out)
{
    *out << row.name;
}

class PlantedLinks : public SharedPlace, public ::testing::WithParamInterface<PlantedLink> { };

TEST_P(PlantedLinks, FollowedOnlyAsTheKernelWouldFollowThem)
{
    VINKERPO_NEED_ROOT();
    const PlantedLink &row = GetParam();
    const std::string victim_dir = base + "/victim";
    fs::create_directory(victim_dir);
    const std::string victim = victim_dir + "/secret.ini";
    if (row.target_exists)
        put(victim, record_of_5, 0640);
    ::chmod(dir.c_str(), row.directory_mode);
    if (row.directory_of_other_user) {
        ASSERT_EQ(::chown(dir.c_str(), other_user, other_group), 0);
    }
    fs::create_symlink(victim, path);
    if (row.link_of_other_user) {
        ASSERT_EQ(::lchown(path.c_str(), other_user, other_group), 0);
    }
    std::string where = path;
    if (row.behind_own_link) {
        const std::string own = base + "/own";
        fs::create_directory(own);
        where = own + "/vinkerpo.ini";
        fs::create_symlink("../work/vinkerpo.ini", where);
    }
    const std::vector<std::string> names_before = names_in(dir);
    struct stat victim_before { };
    if (row.target_exists)
        victim_before = status_of(victim);

    std::string error;
    const bool written = write_12(where, &error);

    ASSERT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(fs::read_symlink(path), victim);
    EXPECT_EQ(names_in(dir), names_before);
    if (row.followed) {
        EXPECT_TRUE(written) << error;
        EXPECT_EQ(contents(victim), record_of_12);
        if (row.target_exists) {
            EXPECT_EQ(status_of(victim).st_mode & 07777, 0640u);
        }
        EXPECT_EQ(names_in(victim_dir), std::vector<std::string> { "secret.ini" });
        return;
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    if (!row.target_exists) {
        EXPECT_FALSE(fs::exists(victim));
        return;
    }
    EXPECT_EQ(contents(victim), record_of_5);
    const struct stat victim_after = status_of(victim);
    EXPECT_EQ(victim_after.st_ino, victim_before.st_ino);
    EXPECT_EQ(names_in(victim_dir), std::vector<std::string> { "secret.ini" });
}

const PlantedLink planted_links[] = {
    { "other_users_link_in_a_sticky_directory_open_to_all", 01777, false, true, true, false,
        false },
    { "other_users_dangling_link_there", 01777, false, true, false, false, false },
    { "other_users_link_there_behind_an_own_link", 01777, false, true, true, true, false },
    { "own_link_there", 01777, false, false, true, false, true },
    { "directory_owners_link_there", 01777, true, true, true, false, true },
    { "other_users_link_in_a_directory_open_to_all_without_the_sticky_bit", 0777, false, true, true,
        false, true },
    { "other_users_link_in_a_sticky_directory_of_a_group", 01775, false, true, true, false, true },
    { "other_users_link_in_an_own_directory", 0755, false, true, true, false, true },
};

INSTANTIATE_TEST_SUITE_P(
    Links, PlantedLinks, ::testing::ValuesIn(planted_links), row_name<PlantedLink>);

// A link planted after the writer has looked is never written through: in place of a file that
// was there, the new file replaces it; where there was none, the write does not replace what
// appeared meanwhile, looks again and refuses the other user's link.
struct LatePlant {
    const char *name;
    bool file_there;
};

void PrintTo(const LatePlant &row, std::ostream *out)
{
    *out << row.name;
}

class LinkPlantedDuringTheWrite : public SharedPlace,
                                  public ::testing::WithParamInterface<LatePlant> { };

TEST_P(LinkPlantedDuringTheWrite, IsNeverWrittenThrough)
{
    VINKERPO_NEED_ROOT();
    ::chmod(dir.c_str(), 01777);
    const std::string victim = base + "/secret.ini";
    put(victim, record_of_5);
    if (GetParam().file_there)
        put(path, record_of_5);
    test_seam::set_before_rename([&](const std::string &) -> std::optional<std::string> {
        fs::remove(path);
        fs::create_symlink(victim, path);
        EXPECT_EQ(::lchown(path.c_str(), other_user, other_group), 0);
        return std::nullopt;
    });
    EXPECT_EQ(write_12(path), GetParam().file_there);
    EXPECT_EQ(fs::is_symlink(path), !GetParam().file_there);
    if (GetParam().file_there) {
        EXPECT_EQ(contents(path), record_of_12);
    }
    EXPECT_EQ(contents(victim), record_of_5);
}

const LatePlant late_plants[] = { { "over_a_file", true }, { "where_there_was_none", false } };

INSTANTIATE_TEST_SUITE_P(
    Links, LinkPlantedDuringTheWrite, ::testing::ValuesIn(late_plants), row_name<LatePlant>);

// A file that its permission bits keep from the running user (for root: from everyone).
struct ReadOnly {
    const char *name;
    mode_t mode;
    std::optional<std::string_view> value; // nullopt: the record reset
};

void PrintTo(const ReadOnly &row, std::ostream *out)
{
    *out << row.name;
}

class ReadOnlyFiles : public SharedPlace, public ::testing::WithParamInterface<ReadOnly> { };

TEST_P(ReadOnlyFiles, AreLeftAsTheyAre)
{
    const ReadOnly &row = GetParam();
    put(path, record_of_5, row.mode);
    const struct stat before = status_of(path);

    std::string error;
    EXPECT_FALSE(WritePrivateProfileStringA(game_section, game_key, row.value, path, &error));
    EXPECT_FALSE(error.empty());

    const struct stat after = status_of(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(contents(path), record_of_5);
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

const ReadOnly read_only_files[] = {
    { "readable_by_all", 0444, "12" },
    { "readable_by_owner", 0400, "12" },
    { "executable_too", 0555, "12" },
    { "no_permissions_at_all", 0000, "12" },
    { "reset_of_a_file_readable_by_all", 0444, std::nullopt },
    { "same_value_again", 0444, "5" },
};

INSTANTIATE_TEST_SUITE_P(
    Modes, ReadOnlyFiles, ::testing::ValuesIn(read_only_files), row_name<ReadOnly>);

// The class of the bits that applies counts: others may write, the owner may not.
TEST_F(SharedPlace, OwnerWithoutTheWriteBitIsRefused)
{
    VINKERPO_NEED_ROOT();
    put(path, record_of_5, 0466);
    ASSERT_EQ(::chown(path.c_str(), other_user, other_group), 0);
    ::chmod(dir.c_str(), 0777);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(other_group) != 0 || ::setuid(other_user) != 0)
            ::_exit(2);
        ::_exit(write_12(path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not become the other user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the owner's write went through";
    EXPECT_EQ(contents(path), record_of_5);

    // Root is held back only by a file that no one may write.
    EXPECT_TRUE(write_12(path));
    EXPECT_EQ(contents(path), record_of_12);
}

// How the temporary file comes to be: unnamed until whole where the file system allows, or
// named from the start as where it does not, also when the file system refuses the unnamed one
// only when it is asked for (NFS, CIFS and FUSE homes answer so). And how a new file is put in
// place: renamed without replacing, or hard-linked in where the kernel or the file system refuses
// that rename.
struct TempKind {
    const char *name;
    bool unnamed;
    int refusal; // the errno that every unnamed file is refused with; 0 for none
    int rename_refusal = 0; // the errno that every rename without replacing is refused with
};

void PrintTo(const TempKind &row, std::ostream *out)
{
    *out << row.name;
}

const TempKind temp_kinds[] = {
    { "unnamed_until_whole", true, 0 },
    { "named_from_the_start", false, 0 },
    { "unnamed_unsupported", true, EOPNOTSUPP },
    { "unnamed_refused_as_a_directory", true, EISDIR },
    { "unnamed_refused_as_an_unknown_flag", true, EINVAL },
    { "renaming_without_replacing_invalid_here", true, 0, EINVAL },
    { "renaming_without_replacing_unknown_to_the_kernel", true, 0, ENOSYS },
    { "renaming_without_replacing_unsupported", false, 0, EOPNOTSUPP },
};

class BothTempKinds : public SharedPlace, public ::testing::WithParamInterface<TempKind> {
protected:
    void SetUp() override
    {
        SharedPlace::SetUp();
        test_seam::set_unnamed_temporary_files(GetParam().unnamed);
        test_seam::set_unnamed_refusal(GetParam().refusal);
        test_seam::set_rename_without_replacing_refusal(GetParam().rename_refusal);
    }
};

// A file system that keeps no locks (ENOLCK, as a mount without them): the write goes on
// unlocked, and still keeps a higher record.
TEST_P(BothTempKinds, WithoutLocksTheWriteGoesOn)
{
    test_seam::set_lock([](int) {
        errno = ENOLCK;
        return -1;
    });
    std::string error;
    EXPECT_TRUE(write_12(path, &error)) << error;
    EXPECT_EQ(contents(path), record_of_12);
    EXPECT_TRUE(write_higher_profile_value(game_section, game_key, "7", path, &error)) << error;
    EXPECT_EQ(contents(path), record_of_12);
    EXPECT_TRUE(write_higher_profile_value(game_section, game_key, "13", path, &error)) << error;
    EXPECT_EQ(contents(path), "[Vinkerpo]\r\nEnn\xE4tys=13\r\n");
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

// A write that would give the file the bytes it has writes nothing: the file stays the one it
// was, so that a second name of it (a hard link) keeps sharing it, and a place where nothing can
// be written does not fail it.
TEST_F(SharedPlace, AWriteThatChangesNothingLeavesTheFileAlone)
{
    put(path, record_of_12);
    const std::string other_name = dir + "/also.ini";
    ASSERT_EQ(::link(path.c_str(), other_name.c_str()), 0);
    const ino_t before = status_of(path).st_ino;
    test_seam::set_before_rename([](const std::string &) -> std::optional<std::string> {
        return "nothing may be written here";
    });
    std::string error;
    EXPECT_TRUE(write_12(path, &error)) << error;
    EXPECT_TRUE(write_higher_profile_value(game_section, game_key, "12", path, &error)) << error;
    EXPECT_EQ(status_of(path).st_ino, before);
    EXPECT_EQ(status_of(path).st_nlink, 2u);
    EXPECT_EQ(contents(other_name), record_of_12);
}

TEST_P(BothTempKinds, WriteCreatesEditsAndKeepsOwnerAndPermissions)
{
    const mode_t old_mask = ::umask(027);
    const bool created = write_12(path);
    ::umask(old_mask);
    ASSERT_TRUE(created);
    EXPECT_EQ(contents(path), record_of_12);
    EXPECT_EQ(status_of(path).st_mode & 07777, 0640u);

    put(path, "; oma\n[Vinkerpo]\nEnn\xE4tys=3\nx=1", 0604);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), other_user, other_group), 0);
    }
    bool seam_reached = false;
    test_seam::set_before_rename([&](const std::string &temp) -> std::optional<std::string> {
        seam_reached = true;
        EXPECT_EQ(fs::path(temp).parent_path(), fs::path(dir));
        EXPECT_EQ(contents(temp), "; oma\n[Vinkerpo]\nEnn\xE4tys=12\nx=1");
        return std::nullopt;
    });
    ASSERT_TRUE(write_12(path));
    EXPECT_TRUE(seam_reached);
    EXPECT_EQ(contents(path), "; oma\n[Vinkerpo]\nEnn\xE4tys=12\nx=1");
    const struct stat after = status_of(path);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(after.st_uid, other_user);
        EXPECT_EQ(after.st_gid, other_group);
    }
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

// A write that a running write's temporary file stands beside leaves it be; the running write
// then finishes as usual. The running write creates the file: one that replaces an existing file
// holds that file's lock, and the second write would wait for it to finish. Finding the file
// created meanwhile, the running write goes round again and changes that one.
TEST_P(BothTempKinds, RunningWritesTemporaryFileIsLeftAlone)
{
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool waited = false;
        test_seam::set_before_rename([&](const std::string &) -> std::optional<std::string> {
            char c = 'r';
            if (!waited && (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1))
                ::_exit(3);
            waited = true;
            return std::nullopt;
        });
        ::_exit(WritePrivateProfileStringA(game_section, game_key, "13", path) ? 0 : 1);
    }
    // A child that ends without reaching its rename closes the pipe: no waiting for ever.
    ::close(ready[1]);
    ::close(go[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const std::vector<std::string> running = leftovers_in(dir);
    EXPECT_EQ(running.size(), 1u);

    EXPECT_TRUE(write_12(path));
    EXPECT_EQ(contents(path), record_of_12);
    EXPECT_EQ(leftovers_in(dir), running);

    c = 'g';
    EXPECT_EQ(::write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ::close(go[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(path), "[Vinkerpo]\r\nEnn\xE4tys=13\r\n");
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

// What reaches the disk, in order: the new file with its bytes before its rename, and the directory
// that holds the rename after it.
TEST_P(BothTempKinds, TheFileIsFlushedBeforeItsRenameAndTheDirectoryAfter)
{
    put(path, record_of_5);
    std::vector<std::string> events;
    test_seam::set_sync([&](int fd) {
        struct stat synced { };
        EXPECT_EQ(::fstat(fd, &synced), 0);
        const struct stat directory = status_of(dir);
        if (S_ISDIR(synced.st_mode))
            events.emplace_back(synced.st_ino == directory.st_ino ? "directory" : "elsewhere");
        else
            events.push_back("file: " + contents("/proc/self/fd/" + std::to_string(fd)));
        return ::fsync(fd);
    });
    test_seam::set_before_rename([&](const std::string &) -> std::optional<std::string> {
        events.emplace_back("rename");
        return std::nullopt;
    });
    ASSERT_TRUE(write_12(path));
    EXPECT_EQ(
        events, (std::vector<std::string> { "file: " + record_of_12, "rename", "directory" }));
}

INSTANTIATE_TEST_SUITE_P(Temps, BothTempKinds, ::testing::ValuesIn(temp_kinds), row_name<TempKind>);

// Where a whole unnamed file cannot be given a name (no /proc, and no right to link a
// descriptor), the write goes on with a file named from the start: the record is created or
// replaced all the same.
TEST_F(SharedPlace, AnUnnamedFileThatCannotBeNamedGivesWayToANamedOne)
{
    if (!has_unnamed_files(dir))
        GTEST_SKIP() << "the file system here has no unnamed files";
    test_seam::set_naming_refusal(ENOENT);
    int named = 0;
    test_seam::set_temporary_names(
        [&](const std::string &name) { return "." + name + ".named00" + std::to_string(++named); });
    std::string error;
    EXPECT_TRUE(write_12(path, &error)) << error;
    EXPECT_EQ(contents(path), record_of_12);
    put(path, record_of_5, 0640);
    EXPECT_TRUE(write_12(path, &error)) << error;
    EXPECT_EQ(contents(path), record_of_12);
    EXPECT_EQ(status_of(path).st_mode & 07777, 0640u);
    EXPECT_EQ(named, 2);
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

// A write killed in the middle: what it leaves, and that the next write clears it.
struct Kill {
    const char *name;
    bool unnamed;
    bool while_writing; // else once the file is whole and named, just before the rename
    std::size_t left_behind;
};

void PrintTo(const Kill &row, std::ostream *out)
{
    *out << row.name;
}

class KilledWrites : public SharedPlace, public ::testing::WithParamInterface<Kill> { };

TEST_P(KilledWrites, LeaveNothingPastTheNextWrite)
{
    const Kill &row = GetParam();
    if (row.unnamed && row.left_behind == 0 && !has_unnamed_files(dir))
        GTEST_SKIP() << "the file system here has no unnamed files";
    test_seam::set_unnamed_temporary_files(row.unnamed);
    put(path, record_of_5, 0640);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit no_core { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::umask(022);
        if (row.while_writing) {
            // Writing past the size limit kills the process, as the default for SIGXFSZ.
            const rlimit small { 1 << 16, 1 << 16 };
            std::signal(SIGXFSZ, SIG_DFL);
            ::setrlimit(RLIMIT_FSIZE, &small);
        } else {
            test_seam::set_before_rename([](const std::string &) -> std::optional<std::string> {
                ::raise(SIGKILL);
                return std::nullopt;
            });
        }
        WritePrivateProfileStringA(game_section, game_key, std::string(1 << 20, '7'), path);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not killed";
    EXPECT_EQ(WTERMSIG(status), row.while_writing ? SIGXFSZ : SIGKILL);
    EXPECT_EQ(contents(path), record_of_5);
    EXPECT_EQ(leftovers_in(dir).size(), row.left_behind);
    // What a killed write leaves is no more readable than the record: private while it is
    // written, with the record's own bits once it is whole.
    for (const std::string &leftover : leftovers_in(dir)) {
        EXPECT_EQ(
            status_of(dir + "/" + leftover).st_mode & 07777, row.while_writing ? 0600u : 0640u)
            << leftover;
    }

    test_seam::set_unnamed_temporary_files(true);
    ASSERT_TRUE(write_12(path));
    EXPECT_EQ(contents(path), record_of_12);
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

const Kill kills[] = {
    { "unnamed_while_writing", true, true, 0 },
    { "unnamed_before_the_rename", true, false, 1 },
    { "named_while_writing", false, true, 1 },
    { "named_before_the_rename", false, false, 1 },
};

INSTANTIATE_TEST_SUITE_P(Kills, KilledWrites, ::testing::ValuesIn(kills), row_name<Kill>);

// A name that someone has put in the way of the temporary file, here a hard link to a file of
// theirs, is never opened: the write takes another name, and the file behind the link stays.
TEST_F(SharedPlace, ATemporaryNameInTheWayIsNeverWrittenThrough)
{
    VINKERPO_NEED_ROOT();
    test_seam::set_unnamed_temporary_files(false);
    put(path, record_of_5);
    const std::string victim = dir + "/victim.txt";
    put(victim, "keep");
    ASSERT_EQ(::chown(victim.c_str(), other_user, other_group), 0);
    const std::string planted = ".vinkerpo.ini.planted0";
    fs::create_hard_link(victim, dir + "/" + planted);
    std::vector<std::string> tried;
    test_seam::set_temporary_names([&](const std::string &name) {
        tried.push_back(tried.empty() ? planted : "." + name + ".second00");
        return tried.back();
    });

    std::string error;
    EXPECT_TRUE(write_12(path, &error)) << error;
    EXPECT_EQ(tried.size(), 2u);
    EXPECT_EQ(contents(path), record_of_12);
    EXPECT_EQ(contents(victim), "keep");
    EXPECT_EQ(status_of(victim).st_uid, other_user);
    EXPECT_EQ(names_in(dir), (std::vector<std::string> { planted, "victim.txt", "vinkerpo.ini" }));
}

// A temporary file taken away before its lock is held (another update removed it as a leftover)
// is given up, whatever took its name meanwhile: the record is never replaced by that.
TEST_F(SharedPlace, ATemporaryFileTakenAwayBeforeItsLockIsGivenUp)
{
    test_seam::set_unnamed_temporary_files(false);
    put(path, record_of_5);
    const std::string first = dir + "/.vinkerpo.ini.first000";
    int names = 0;
    test_seam::set_temporary_names([&](const std::string &name) {
        return "." + name + (++names == 1 ? ".first000" : ".second00");
    });
    bool taken = false;
    test_seam::set_lock([&](int fd) {
        struct stat locked { };
        struct stat named { };
        if (!taken && ::fstat(fd, &locked) == 0 && ::lstat(first.c_str(), &named) == 0
            && locked.st_ino == named.st_ino) {
            taken = true;
            fs::remove(first);
            put(first, "another file");
        }
        return ::flock(fd, LOCK_EX | LOCK_NB);
    });
    std::string error;
    EXPECT_TRUE(write_12(path, &error)) << error;
    EXPECT_TRUE(taken);
    EXPECT_EQ(names, 2);
    EXPECT_EQ(contents(path), record_of_12);
    EXPECT_EQ(contents(first), "another file");
}

// Runs `write` as another user with the given groups; gives its exit status (2: could not become
// that user).
int as_user(uid_t user, gid_t group, std::vector<gid_t> groups, const std::function<bool()> &write)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(group) != 0
            || ::setuid(user) != 0)
            ::_exit(2);
        ::_exit(write() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A directory of a group, the players: alice's file, and the saves of the others.
struct GroupSave {
    const char *name;
    mode_t mode;
    uid_t owner;
    bool saver_in_the_group; // else the saver writes the file as its owner
    bool written; // else refused, the file as it was
};

void PrintTo(const GroupSave &row, std::ostream *out)
{
    *out << row.name;
}

constexpr gid_t players = 4321;
constexpr uid_t alice = 4001;
constexpr uid_t bob = 4002;

class GroupSaves : public SharedPlace, public ::testing::WithParamInterface<GroupSave> { };

TEST_P(GroupSaves, KeepTheGroupOrAreRefused)
{
    VINKERPO_NEED_ROOT();
    const GroupSave &row = GetParam();
    ASSERT_EQ(::chown(dir.c_str(), 0, players), 0);
    ::chmod(dir.c_str(), 0775);
    put(path, record_of_5, row.mode);
    ASSERT_EQ(::chown(path.c_str(), row.owner, players), 0);
    const std::vector<gid_t> groups
        = row.saver_in_the_group ? std::vector<gid_t> { players } : std::vector<gid_t> {};
    if (!row.saver_in_the_group)
        ::chmod(dir.c_str(), 0777);

    std::string error;
    const int status = as_user(bob, bob, groups, [&] { return write_12(path, &error); });
    ASSERT_NE(status, 2) << "could not become another user";
    const struct stat after = status_of(path);
    // A saver outside the group cannot give the file the group; it is the saver's own then.
    EXPECT_EQ(after.st_gid, row.written && !row.saver_in_the_group ? bob : players);
    EXPECT_EQ(after.st_mode & 07777, row.mode);
    if (!row.written) {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(contents(path), record_of_5);
        EXPECT_EQ(after.st_uid, row.owner);
        return;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contents(path), record_of_12);
    EXPECT_EQ(after.st_uid, bob);
    // The file's old owner, a player too, goes on writing it through the group.
    EXPECT_EQ(as_user(alice, alice, { players },
                  [&] { return WritePrivateProfileStringA(game_section, game_key, "13", path); }),
        0);
    EXPECT_EQ(contents(path), "[Vinkerpo]\r\nEnn\xE4tys=13\r\n");
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

const GroupSave group_saves[] = {
    { "another_player_saves_alices_file", 0664, alice, true, true },
    { "a_file_with_the_set_group_id_bit_keeps_it", 02664, alice, true, true },
    { "a_file_of_the_saver_whose_group_the_saver_is_not_in", 0664, bob, false, false },
    // Everybody may write it, so losing the group takes no one's right away.
    { "a_file_everybody_may_write_whose_group_the_saver_is_not_in", 0666, bob, false, true },
};

INSTANTIATE_TEST_SUITE_P(Groups, GroupSaves, ::testing::ValuesIn(group_saves), row_name<GroupSave>);

// Only the running user's own regular files of the exact form for this file go.
TEST_F(SharedPlace, OnlyOwnLeftoversOfThisFileAreRemoved)
{
    put(path, record_of_5);
    const std::string linked = base + "/linked.txt";
    put(linked, "keep");
    std::vector<std::string> kept = {
        ".vinkerpo.ini.abc1234", // too short
        ".vinkerpo.ini.abcd12345", // too long
        ".vinkerpo.ini.ABCD1234", // letters never used
        "vinkerpo.ini.abcd1234", // not hidden
        ".muu.ini.abcd1234", // another file's
        ".vinkerpo.bak.abcd1234", // another file's, of the same length
        ".vinkerpo.ini.link0000", // a link
        ".vinkerpo.ini.dir00000", // a directory
    };
    for (const std::string &name : kept) {
        if (name.ends_with("link0000"))
            fs::create_symlink(linked, dir + "/" + name);
        else if (name.ends_with("dir00000"))
            fs::create_directory(dir + "/" + name);
        else
            put(dir + "/" + name, "x");
    }
    if (::geteuid() == 0) {
        const std::string others = ".vinkerpo.ini.other000";
        put(dir + "/" + others, "x");
        ASSERT_EQ(::chown((dir + "/" + others).c_str(), other_user, other_group), 0);
        kept.push_back(others);
    }
    put(dir + "/.vinkerpo.ini.abcd1234", "x");
    put(dir + "/.vinkerpo.ini.z9z9z9z9", "x", 0400);

    ASSERT_TRUE(write_12(path));
    kept.emplace_back("vinkerpo.ini");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names_in(dir), kept);
    EXPECT_EQ(contents(linked), "keep");
}

// A leftover that is gone by the time the cleanup holds its lock, its name taken by another
// update's new temporary file, is not removed: that file is no leftover.
TEST_F(SharedPlace, ALeftoversNameTakenMeanwhileIsKept)
{
    put(path, record_of_5);
    const std::string leftover = dir + "/.vinkerpo.ini.abcd1234";
    put(leftover, "left behind");
    const ino_t left_behind = status_of(leftover).st_ino;
    bool taken = false;
    test_seam::set_lock([&](int fd) {
        const int locked = ::flock(fd, LOCK_EX | LOCK_NB);
        struct stat file { };
        if (!taken && locked == 0 && ::fstat(fd, &file) == 0 && file.st_ino == left_behind) {
            taken = true;
            fs::remove(leftover);
            put(leftover, "another update's");
        }
        return locked;
    });
    ASSERT_TRUE(write_12(path));
    EXPECT_TRUE(taken);
    EXPECT_EQ(contents(path), record_of_12);
    EXPECT_EQ(contents(leftover), "another update's");
}

// Refused writes leave the directory as it is, leftovers too.
TEST_F(SharedPlace, RefusedWriteRemovesNothing)
{
    put(path, record_of_5, 0444);
    put(dir + "/.vinkerpo.ini.abcd1234", "x");
    EXPECT_FALSE(write_12(path));
    EXPECT_EQ(
        names_in(dir), (std::vector<std::string> { ".vinkerpo.ini.abcd1234", "vinkerpo.ini" }));
}

} // namespace
