// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file on disk: odd things in its place, links, permissions, and a write that is
// cut short.
#include "record_file_support.h"
#include "records/profile_file.h"
#include "records/safe_file.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;
using vinkerpo::records::copy_to_new_file;
using vinkerpo::records::CopyResult;
using vinkerpo::records::GetPrivateProfileIntA;
using vinkerpo::records::WritePrivateProfileStringA;
namespace test_seam = vinkerpo::records::test_seam;

namespace {

using namespace vinkerpo::records::testing;

// Drives the profile calls and copy_to_new_file against a real file system, in a scratch directory
// made anew for every test and removed after it. A test puts a file, link or other object in
// place, makes the call, then looks at the bytes, the permissions and the names left in the
// directory, so a forgotten temporary file shows as an extra name. Code that runs just before the
// rename is reached through a hook shared by the whole process, which TearDown clears. Checks that
// depend on permissions go through as_unprivileged, which moves them to a child process when the
// tests run as root.
constexpr int fallback = 99;

// Masks off the file type bits, so a regular file with st_mode 0100640 compares equal to 0640.
// stat follows links, so for a link this is the mode of its target. When stat fails the
// expectation reports it and the zeroed status gives 0.
mode_t permissions(const std::string &path)
{
    struct stat status { };
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// SetUp gives the names but does not create the settings file, so a test that puts nothing at
// `path` starts from a missing file.
class RecordFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "vinkerpo-records-XXXXXX";
        // mkdtemp replaces the X's in the string's own buffer, so `pattern` holds the real name
        // only after the call. It makes the directory with mode 0700, which would shut out the
        // nobody user.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Open to an unprivileged child as well (see as_unprivileged).
        ::chmod(dir.c_str(), 0755);
        path = dir + "/vinkerpo.ini";
    }

    void TearDown() override
    {
        // The hooks set in these tests capture locals of the test body by reference. Once the body
        // has returned those are gone, so the hook must not outlive the test.
        test_seam::set_before_rename(nullptr);
        // A directory left at 0555, as ReadOnlyDirectoryKeepsTheFile does, would stop an ordinary
        // user from removing what is in it. Links are passed over because is_directory and chmod
        // both follow them: with a link to ".." the mode of the directory above the scratch one
        // would change.
        for (const auto &entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_symlink() && entry.is_directory())
                ::chmod(entry.path().c_str(), 0755);
        }
        fs::remove_all(dir);
    }

    // Permissions do not hold root back, so as root the checks run in a child process that has
    // given up root for the nobody user.
    static void as_unprivileged(const std::function<void()> &checks)
    {
        // For an ordinary user permissions already hold, so the checks run in this process and
        // their failures are recorded directly.
        if (::geteuid() != 0) {
            checks();
            return;
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: after setuid the process is no longer root and could not
            // change its group. Exit code 2 is kept for this failure, so the parent can tell it
            // from failed checks, which give 1.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            // The child works on a copy of the test's memory, so a failed expectation here is
            // printed but does not reach the parent's result. The exit code carries it over, and
            // _exit ends the child before it could go on to TearDown and delete the directory
            // under the parent.
            checks();
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // The skip returns from this function alone; the statements after the call in the test
        // body still run.
        if (WEXITSTATUS(status) == 2)
            GTEST_SKIP() << "cannot give up root here";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above";
    }

    std::string dir;
    std::string path;
};

TEST_F(RecordFile, MissingFileIsCreatedByAWriteOnly)
{
    // Neither a read nor the removal of an entry makes the file, and a removal with nothing to
    // remove counts as success.
    EXPECT_EQ(GetPrivateProfileIntA(game_section, game_key, fallback, path), fallback);
    EXPECT_TRUE(WritePrivateProfileStringA(game_section, game_key, std::nullopt, path));
    EXPECT_FALSE(fs::exists(path));

    const mode_t old_mask = ::umask(027);
    // The result is stored first so that the old mask is back before ASSERT_TRUE can leave the
    // test; otherwise later tests would create their files under 027.
    const bool written = WritePrivateProfileStringA(game_section, game_key, "12", path);
    ::umask(old_mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(contents(path), "[Vinkerpo]\r\nEnn\xE4tys=12\r\n");
    // A new file follows the umask: 0666 without the bits of 027 is 0640.
    EXPECT_EQ(permissions(path), 0640u);
    EXPECT_EQ(GetPrivateProfileIntA(game_section, game_key, fallback, path), 12);
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

TEST_F(RecordFile, EditKeepsOtherBytesAndPermissions)
{
    // 0604 is not a mode that a new file gets under the usual masks (022 gives 0644, 027 gives
    // 0640), so finding it after the write shows that it was carried over from the old file. The
    // text has bare LF breaks and an unfinished last line, and both must survive.
    put(path, "; oma\n[Vinkerpo]\nEnn\xE4tys=3\nx=1", 0604);
    ASSERT_TRUE(WritePrivateProfileStringA(game_section, game_key, "12", path));
    EXPECT_EQ(contents(path), "; oma\n[Vinkerpo]\nEnn\xE4tys=12\nx=1");
    EXPECT_EQ(permissions(path), 0604u);
    // Removal takes the whole line with its break, so x=1 moves up and stays unfinished.
    ASSERT_TRUE(WritePrivateProfileStringA(game_section, game_key, std::nullopt, path));
    EXPECT_EQ(contents(path), "; oma\n[Vinkerpo]\nx=1");
    EXPECT_EQ(permissions(path), 0604u);
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

TEST_F(RecordFile, SymbolicLinkStaysALink)
{
    const std::string real = dir + "/real";
    // Both links hold relative texts, which count from the directory of the link and not from the
    // working directory. The second one names a file that does not exist yet, so the write has to
    // create the target and not replace the link.
    fs::create_directory(real);
    put(real + "/game.ini", record_of_5, 0600);
    fs::create_symlink("real/game.ini", path);
    const std::string dangling = dir + "/dangling.ini";
    fs::create_symlink("real/new.ini", dangling);

    ASSERT_TRUE(WritePrivateProfileStringA(game_section, game_key, "12", path));
    ASSERT_TRUE(WritePrivateProfileStringA(game_section, game_key, "13", dangling));

    ASSERT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(fs::read_symlink(path), "real/game.ini");
    EXPECT_EQ(contents(real + "/game.ini"), "[Vinkerpo]\r\nEnn\xE4tys=12\r\n");
    EXPECT_EQ(permissions(real + "/game.ini"), 0600u);
    ASSERT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(GetPrivateProfileIntA(game_section, game_key, fallback, dangling), 13);
    // The new file appears beside the link's target, and no temporary file is left in either
    // directory.
    EXPECT_EQ(names_in(real), (std::vector<std::string> { "game.ini", "new.ini" }));
    EXPECT_EQ(names_in(dir), (std::vector<std::string> { "dangling.ini", "real", "vinkerpo.ini" }));
}

// Links as the system follows them: forty on the way to the file, and no more.
TEST_F(RecordFile, FortyLinksAreFollowedAndTheFortyFirstIsNot)
{
    const std::string real = dir + "/real.ini";
    put(real, record_of_5);
    std::string next = "real.ini";
    // The chain is built from the file outwards: link40 points at real.ini, link39 at link40, and
    // so on, which puts link n at 41 - n links from the file.
    for (int n = 40; n >= 0; --n) {
        const std::string link = "link" + std::to_string(n);
        fs::create_symlink(next, dir + "/" + link);
        next = link;
    }
    // link1 is 40 links from the file, link0 41.
    ASSERT_TRUE(WritePrivateProfileStringA(game_section, game_key, "12", dir + "/link1"));
    EXPECT_EQ(contents(real), "[Vinkerpo]\r\nEnn\xE4tys=12\r\n");
    EXPECT_EQ(GetPrivateProfileIntA(game_section, game_key, fallback, dir + "/link1"), 12);
    std::string error;
    // One link too many fails the write with a message and makes the read give the default; the 12
    // written through link1 stays.
    EXPECT_FALSE(WritePrivateProfileStringA(game_section, game_key, "13", dir + "/link0", &error));
    EXPECT_TRUE(error.starts_with("linkkiä ei voi seurata")) << error;
    EXPECT_EQ(GetPrivateProfileIntA(game_section, game_key, fallback, dir + "/link0"), fallback);
    EXPECT_EQ(contents(real), "[Vinkerpo]\r\nEnn\xE4tys=12\r\n");
}

// A link whose text is longer than a first guess at its length is followed whole, never to the
// file that a piece of its text names.
TEST_F(RecordFile, ALongLinkIsFollowedWhole)
{
    fs::create_directory(dir + "/real");
    for (const std::size_t length : { 255u, 256u, 1000u }) {
        SCOPED_TRACE(length);
        // Put back in every round, since the round before left 12 in the file and a write that
        // went astray would otherwise pass unseen.
        put(dir + "/real/game.ini", record_of_5);
        // ./././real/game.ini, one slash doubled where the length needs it.
        const std::string_view target = "real/game.ini";
        std::string text;
        for (std::size_t i = 0; i < (length - target.size()) / 2; ++i)
            text += "./";
        // The plain target has 13 characters. For 255 the 242 left over make 121 times "./"
        // exactly; for 256 there are 243, so 121 times "./" and the 14 characters with the doubled
        // slash; for 1000, 493 times "./" and again 14. Extra dots and slashes do not change which
        // file is named.
        text += (length - target.size()) % 2 != 0 ? "real//game.ini" : target;
        ASSERT_EQ(text.size(), length);
        fs::remove(path);
        fs::create_symlink(text, path);
        ASSERT_TRUE(WritePrivateProfileStringA(game_section, game_key, "12", path));
        EXPECT_EQ(contents(dir + "/real/game.ini"), "[Vinkerpo]\r\nEnn\xE4tys=12\r\n");
        EXPECT_EQ(names_in(dir), (std::vector<std::string> { "real", "vinkerpo.ini" }));
        EXPECT_EQ(names_in(dir + "/real"), std::vector<std::string> { "game.ini" });
    }
}

// A record carried over to a new place never overwrites one that is there, also when it was
// made while the copy was on its way.
TEST_F(RecordFile, ACopyNeverOverwritesARecordThere)
{
    const std::string from = dir + "/old.ini";
    put(from, record_of_5, 0640);
    const std::string there = "[Vinkerpo]\r\nEnn\xE4tys=22\r\n";
    for (const bool meanwhile : { false, true }) {
        SCOPED_TRACE(meanwhile ? "made meanwhile" : "there before");
        // In the first round nothing is there yet; fs::remove then returns false without throwing.
        fs::remove(path);
        if (meanwhile) {
            // Here the place is free when the copy starts and taken just before its last step, so
            // a check made at the start is not enough to pass. Returning nullopt lets the copy go
            // on; a text would make it fail.
            test_seam::set_before_rename([&](const std::string &) -> std::optional<std::string> {
                if (!fs::exists(path))
                    put(path, there);
                return std::nullopt;
            });
        } else {
            put(path, there);
        }
        std::string error;
        EXPECT_EQ(copy_to_new_file(from, path, error), CopyResult::target_exists) << error;
        test_seam::set_before_rename(nullptr);
        EXPECT_EQ(contents(path), there);
        EXPECT_EQ(contents(from), record_of_5);
        // The copy's own temporary file is gone as well, although the copy was turned down.
        EXPECT_EQ(names_in(dir), (std::vector<std::string> { "old.ini", "vinkerpo.ini" }));
    }
}

// One row for each thing that can stand where the file should be. `make` is a plain function
// pointer, so its lambdas capture nothing and work on the directory handed to them.
struct BadPlace {
    const char *name;
    // Sets up the odd thing and gives the path to use.
    std::string (*make)(const std::string &dir);
    // A beginning is enough, because some messages end in a colon followed by the system's own
    // text for the error.
    const char *reason; // how the write's error begins
};

// GoogleTest finds this through the row's namespace and prints the name in place of the row's
// bytes.
void PrintTo(const BadPlace &row, std::ostream *out)
{
    *out << row.name;
}

class RecordFileInBadPlace : public RecordFile, public ::testing::WithParamInterface<BadPlace> { };

TEST_P(RecordFileInBadPlace, ReadGivesDefaultAndWriteFails)
{
    const std::string where = GetParam().make(dir);
    // Taken after `make` has set up its object, so the comparison at the end shows that two failed
    // writes neither added nor removed a name.
    const std::vector<std::string> before = names_in(dir);

    EXPECT_EQ(GetPrivateProfileIntA(game_section, game_key, fallback, where), fallback);
    std::string error;
    EXPECT_FALSE(WritePrivateProfileStringA(game_section, game_key, "12", where, &error));
    EXPECT_TRUE(error.starts_with(GetParam().reason)) << error;
    // The same failure without a place for the message: the error argument may be left out.
    EXPECT_FALSE(WritePrivateProfileStringA(game_section, game_key, "12", where));
    EXPECT_EQ(names_in(dir), before);
}

const BadPlace bad_places[] = {
    { "directory_in_place",
        [](const std::string &dir) {
            fs::create_directory(dir + "/vinkerpo.ini");
            return dir + "/vinkerpo.ini";
        },
        "tiedoston paikalla on hakemisto" },
    { "directory_missing", [](const std::string &dir) { return dir + "/gone/vinkerpo.ini"; },
        "tiedoston hakemistoa ei voi avata: " },
    { "path_through_a_file",
        [](const std::string &dir) {
            put(dir + "/file", record_of_5);
            return dir + "/file/vinkerpo.ini";
        },
        "tiedoston hakemistoa ei voi avata: " },
    { "symbolic_link_loop",
        [](const std::string &dir) {
            // The link names itself, so following it has no end and has to be given up.
            fs::create_symlink("vinkerpo.ini", dir + "/vinkerpo.ini");
            return dir + "/vinkerpo.ini";
        },
        "linkkiä ei voi seurata: " },
    { "named_pipe_in_place",
        [](const std::string &dir) {
            ::mkfifo((dir + "/vinkerpo.ini").c_str(), 0644);
            // Opening a pipe for reading waits for a writer under the default flags, and none
            // comes here: a read or write that opened it that way would hang the test.
            return dir + "/vinkerpo.ini";
        },
        "se ei ole tavallinen tiedosto" },
    { "link_to_the_directory_above",
        [](const std::string &dir) {
            fs::create_symlink("..", dir + "/vinkerpo.ini");
            return dir + "/vinkerpo.ini";
        },
        "linkki osoittaa hakemistoon" },
    { "link_to_its_own_directory",
        [](const std::string &dir) {
            fs::create_symlink(".", dir + "/vinkerpo.ini");
            return dir + "/vinkerpo.ini";
        },
        "linkki osoittaa hakemistoon" },
};

INSTANTIATE_TEST_SUITE_P(
    Places, RecordFileInBadPlace, ::testing::ValuesIn(bad_places), row_name<BadPlace>);

TEST_F(RecordFile, UnreadableFileReadsAsDefaultAndIsNotOverwritten)
{
    // With mode 0000 the old bytes cannot be read, so a write could not keep the other entries. It
    // must fail, even though the open directory would let a new file be renamed over this one.
    put(path, record_of_5, 0000);
    // The directory is open to all, so only the file's own permissions stand in the way.
    ::chmod(dir.c_str(), 0777);
    as_unprivileged([this] {
        EXPECT_EQ(GetPrivateProfileIntA(game_section, game_key, fallback, path), fallback);
        std::string error;
        EXPECT_FALSE(WritePrivateProfileStringA(game_section, game_key, "12", path, &error));
        EXPECT_FALSE(error.empty());
    });
    EXPECT_EQ(contents(path), record_of_5);
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

TEST_F(RecordFile, ReadOnlyDirectoryKeepsTheFile)
{
    const std::string locked = dir + "/locked";
    fs::create_directory(locked);
    const std::string file = locked + "/vinkerpo.ini";
    put(file, record_of_5);
    ::chmod(locked.c_str(), 0555);
    // Mode 0555 still allows looking up and reading the file, hence the 5, but no name can be
    // added or replaced in the directory. Setting and removing the entry both fail.
    as_unprivileged([&file] {
        EXPECT_EQ(GetPrivateProfileIntA(game_section, game_key, fallback, file), 5);
        std::string error;
        EXPECT_FALSE(WritePrivateProfileStringA(game_section, game_key, "12", file, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(WritePrivateProfileStringA(game_section, game_key, std::nullopt, file));
    });
    EXPECT_EQ(contents(file), record_of_5);
    EXPECT_EQ(names_in(locked), std::vector<std::string> { "vinkerpo.ini" });
}

TEST_F(RecordFile, FailureBeforeRenameLeavesOldFileWhole)
{
    put(path, record_of_5, 0640);
    bool seam_reached = false;
    test_seam::set_before_rename([&](const std::string &temp) -> std::optional<std::string> {
        // Without this flag a write that failed before reaching the hook would leave the checks
        // below unrun and unnoticed.
        seam_reached = true;
        // The new file is complete beside the old one, which is still untouched.
        EXPECT_EQ(fs::path(temp).parent_path(), fs::path(path).parent_path());
        EXPECT_EQ(contents(temp), "[Vinkerpo]\r\nEnn\xE4tys=12\r\n");
        EXPECT_EQ(permissions(temp), 0640u);
        EXPECT_EQ(contents(path), record_of_5);
        return "simulated crash";
    });
    std::string error;
    EXPECT_FALSE(WritePrivateProfileStringA(game_section, game_key, "12", path, &error));
    EXPECT_TRUE(seam_reached);
    // The hook's text comes back unchanged as the write's error, so the failure is the simulated
    // one and not some other.
    EXPECT_EQ(error, "simulated crash");
    EXPECT_EQ(contents(path), record_of_5);
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

TEST_F(RecordFile, FullDiskLeavesOldFileWhole)
{
    put(path, record_of_5);
    // A file size limit fails the write part way, as a full disk does.
    rlimit old_limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // Only the soft limit is lowered, which a process may raise again up to the hard one without
    // being root. A value of 100000 digits goes well past 4096 bytes.
    small.rlim_cur = 4096;
    // Passing the limit sends SIGXFSZ, which ends the process by default. With the signal ignored
    // the write call returns an error instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // Kept in a variable so that the limit and the handler are restored before any expectation
    // runs; the limit holds for every file this process writes, a test report included.
    const bool written = WritePrivateProfileStringA(
        game_section, game_key, std::string(100000, '7'), path, &error);
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(contents(path), record_of_5);
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

TEST_F(RecordFile, LongLinesAndBinaryBytesKept)
{
    std::string noise(1 << 20, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>(i % 251);
    // Without CR and LF the noise is a single line of about a megabyte, holding every other byte
    // value from 0 to 250.
    std::erase_if(noise, [](char c) { return c == '\r' || c == '\n'; });
    // The s suffix matters: this literal begins with a NUL, and as a plain C string it would end
    // there and lose the header and the key.
    const std::string head = noise + "\0\r\n[Vinkerpo]\r\nEnn\xE4tys="s;
    const std::string tail = "\r\n\0"s + noise;
    put(path, head + "5" + tail);

    EXPECT_EQ(GetPrivateProfileIntA(game_section, game_key, fallback, path), 5);
    ASSERT_TRUE(WritePrivateProfileStringA(game_section, game_key, "12", path));
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of about two megabytes.
    EXPECT_TRUE(contents(path) == head + "12" + tail);
}

TEST_F(RecordFile, UnstorableNamesAreRefused)
{
    put(path, record_of_5);
    std::string error;
    // Stored as given, this value would end its line and start a section [Muu]. It is refused
    // whole, not cut at the break.
    EXPECT_FALSE(WritePrivateProfileStringA(game_section, game_key, "1\r\n[Muu]", path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(contents(path), record_of_5);
}

} // namespace
