// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file when something stands in the way: a path at the system's length limit, a
// lease another program holds, two games writing at once.
#include "record_file_support.h"
#include "records/profile_file.h"
#include "records/safe_file.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using vinkerpo::records::read_profile_int;
using vinkerpo::records::ReadResult;
using vinkerpo::records::write_higher_profile_value;
namespace test_seam = vinkerpo::records::test_seam;

namespace {

using namespace vinkerpo::records::testing;

const std::string record_of_42 = "[Vinkerpo]\r\nEnn\xE4tys=0042\r\n";
constexpr int fallback = 99;

class Contention : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "vinkerpo-contention-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir + "/vinkerpo.ini";
    }

    void TearDown() override
    {
        test_seam::set_before_rename(nullptr);
        test_seam::set_unnamed_temporary_files(true);
        test_seam::set_rename_without_replacing(true);
        fs::remove_all(dir);
    }

    std::string dir;
    std::string path;
};

// The same directory named by a text of `length` characters, "/." repeated: the file's path is
// then longer than the system takes in one piece, its directory's is not.
std::string spelled_out(const std::string &dir, std::size_t length)
{
    std::string long_dir = dir;
    while (long_dir.size() + 2 <= length)
        long_dir += "/.";
    return long_dir;
}

TEST_F(Contention, AFileWhosePathIsTooLongInOnePieceIsReadAndKept)
{
    put(path, record_of_42);
    const std::string long_path = spelled_out(dir, 4088) + "/vinkerpo.ini";
    ASSERT_GT(long_path.size(), 4096u);

    const auto read = read_profile_int(game_section, game_key, fallback, long_path);
    EXPECT_EQ(read.result, ReadResult::read) << read.error;
    EXPECT_EQ(read.value, 42);
    std::string error;
    EXPECT_TRUE(write_higher_profile_value(game_section, game_key, "0", long_path, &error))
        << error;
    EXPECT_EQ(contents(path), record_of_42);
}

// What a start-up read gives: "missing" only where there is nothing.
struct ReadKind {
    const char *name;
    std::string (*make)(const std::string &dir); // gives the path to read
    ReadResult result;
};

const ReadKind read_kinds[] = {
    { "no_file", [](const std::string &dir) { return dir + "/vinkerpo.ini"; },
        ReadResult::missing },
    { "no_directory", [](const std::string &dir) { return dir + "/gone/vinkerpo.ini"; },
        ReadResult::missing },
    { "dangling_link",
        [](const std::string &dir) {
            fs::create_symlink("nowhere.ini", dir + "/vinkerpo.ini");
            return dir + "/vinkerpo.ini";
        },
        ReadResult::missing },
    { "directory_in_place",
        [](const std::string &dir) {
            fs::create_directory(dir + "/vinkerpo.ini");
            return dir + "/vinkerpo.ini";
        },
        ReadResult::failed },
    { "path_through_a_file",
        [](const std::string &dir) {
            put(dir + "/file", record_of_42);
            return dir + "/file/vinkerpo.ini";
        },
        ReadResult::failed },
    { "link_to_a_device",
        [](const std::string &dir) {
            fs::create_symlink("/dev/zero", dir + "/vinkerpo.ini");
            return dir + "/vinkerpo.ini";
        },
        ReadResult::failed },
    { "named_pipe_in_place",
        [](const std::string &dir) {
            ::mkfifo((dir + "/vinkerpo.ini").c_str(), 0644);
            return dir + "/vinkerpo.ini";
        },
        ReadResult::failed },
};

class ReadKinds : public Contention, public ::testing::WithParamInterface<ReadKind> { };

TEST_P(ReadKinds, OnlyNothingThereIsMissing)
{
    const auto read = read_profile_int(game_section, game_key, fallback, GetParam().make(dir));
    EXPECT_EQ(read.result, GetParam().result);
    EXPECT_EQ(read.value, fallback);
    EXPECT_EQ(read.error.empty(), GetParam().result == ReadResult::missing) << read.error;
}

void PrintTo(const ReadKind &row, std::ostream *out)
{
    *out << row.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadKinds, ::testing::ValuesIn(read_kinds), row_name<ReadKind>);

// A write lease on the file, as Samba and NFS servers take them: the kernel asks its holder to let
// go with SIGIO when another program opens the file. A holder that `lets_go` does so at once.
class Lease {
public:
    Lease(const std::string &path, bool lets_go)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        struct sigaction on_break { };
        on_break.sa_handler = lets_go ? &let_go : &hold_on;
        ::sigaction(SIGIO, &on_break, &before_);
        held_fd = fd_;
        taken_ = fd_ >= 0 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
    }
    ~Lease()
    {
        release();
        ::sigaction(SIGIO, &before_, nullptr);
        if (fd_ >= 0)
            ::close(fd_);
    }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;

    bool taken() const { return taken_; }
    void release() { ::fcntl(fd_, F_SETLEASE, F_UNLCK); }
    // The lease's type now: F_UNLCK once it has been let go.
    int type() const { return ::fcntl(fd_, F_GETLEASE); }

private:
    static void let_go(int) { ::fcntl(held_fd, F_SETLEASE, F_UNLCK); }
    static void hold_on(int) { }

    static inline int held_fd = -1;
    int fd_ = -1;
    bool taken_ = false;
    struct sigaction before_ { };
};

TEST_F(Contention, ALeaseHolderThatLetsGoIsWaitedFor)
{
    put(path, record_of_42);
    Lease lease(path, true);
    if (!lease.taken())
        GTEST_SKIP() << "no leases here";
    const auto read = read_profile_int(game_section, game_key, fallback, path);
    EXPECT_EQ(read.result, ReadResult::read) << read.error;
    EXPECT_EQ(read.value, 42);
    EXPECT_EQ(lease.type(), F_UNLCK);
}

TEST_F(Contention, ALeaseHeldOnFailsTheReadAndTheWriteAndKeepsTheFile)
{
    put(path, record_of_42);
    Lease lease(path, false);
    if (!lease.taken())
        GTEST_SKIP() << "no leases here";
    const auto read = read_profile_int(game_section, game_key, fallback, path);
    EXPECT_EQ(read.result, ReadResult::failed);
    EXPECT_FALSE(read.error.empty());
    std::string error;
    EXPECT_FALSE(write_higher_profile_value(game_section, game_key, "0", path, &error));
    EXPECT_FALSE(error.empty());
    lease.release();
    EXPECT_EQ(contents(path), record_of_42);
}

// Two games in one directory end at once: one is between writing its file and renaming it when
// the other starts its write. Whichever way round, the higher record is the one kept, also when
// neither found a file to lock (the first save ever, or a file removed while they ran): the one
// part way then finds the other's new file in its place and writes to that one.
struct TwoGames {
    const char *name;
    const char *first; // the game that is part way through
    const char *second;
    bool file_there = true;
    bool unnamed = true; // the temporary file unnamed until whole
    bool rename_without_replacing = true; // else the new file is hard-linked into place
};

void PrintTo(const TwoGames &row, std::ostream *out)
{
    *out << row.name;
}

class TwoGamesAtOnce : public Contention, public ::testing::WithParamInterface<TwoGames> { };

TEST_P(TwoGamesAtOnce, KeepTheHigherRecord)
{
    if (GetParam().file_there)
        put(path, "[Vinkerpo]\r\nEnn\xE4tys=5\r\n");
    test_seam::set_unnamed_temporary_files(GetParam().unnamed);
    test_seam::set_rename_without_replacing(GetParam().rename_without_replacing);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool waited = false;
        test_seam::set_before_rename([&](const std::string &) -> std::optional<std::string> {
            const char c = 'r';
            if (waited)
                return std::nullopt;
            waited = true;
            if (::write(ready[1], &c, 1) != 1)
                ::_exit(3);
            // Long enough for the other game's write to start meanwhile.
            ::usleep(500'000);
            return std::nullopt;
        });
        ::_exit(write_higher_profile_value(game_section, game_key, GetParam().first, path) ? 0 : 1);
    }
    // A child that ends without reaching its rename closes the pipe: no waiting for ever.
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    std::string error;
    EXPECT_TRUE(write_higher_profile_value(game_section, game_key, GetParam().second, path, &error))
        << error;
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(path), "[Vinkerpo]\r\nEnn\xE4tys=50\r\n");
    EXPECT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" });
}

const TwoGames two_games[] = {
    { "the_lower_one_part_way", "30", "50" },
    { "the_higher_one_part_way", "50", "30" },
    { "creating_the_lower_one_part_way", "30", "50", false },
    { "creating_the_higher_one_part_way", "50", "30", false },
    { "creating_named_the_lower_one_part_way", "30", "50", false, false },
    { "creating_named_the_higher_one_part_way", "50", "30", false, false },
    { "creating_linked_in_the_lower_one_part_way", "30", "50", false, false, false },
    { "creating_linked_in_the_higher_one_part_way", "50", "30", false, false, false },
};

INSTANTIATE_TEST_SUITE_P(Games, TwoGamesAtOnce, ::testing::ValuesIn(two_games), row_name<TwoGames>);

// Many games in one directory ending at the same moment, round after round, each round on a file
// that is not there yet: the highest record is the one kept every time.
struct Crowd {
    const char *name;
    int games;
    bool unnamed;
};

void PrintTo(const Crowd &row, std::ostream *out)
{
    *out << row.name;
}

class GamesCreatingTheFile : public Contention, public ::testing::WithParamInterface<Crowd> { };

TEST_P(GamesCreatingTheFile, KeepTheHighestInEveryRound)
{
    constexpr int rounds = 30;
    test_seam::set_unnamed_temporary_files(GetParam().unnamed);
    const int games = GetParam().games;
    for (int round = 0; round < rounds; ++round) {
        fs::remove(path);
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        // Not on the heap: a child that ends with _exit must leave nothing there behind
        // (valgrind counts it as lost).
        std::array<pid_t, 8> children {};
        ASSERT_LE(games, static_cast<int>(children.size()));
        for (int game = 0; game < games; ++game) {
            // The highest record goes to a different game each round.
            const int record = 10 + (game + round) % games;
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(start[1]);
                char c = 0;
                // All start together, once the pipe closes.
                if (::read(start[0], &c, 1) != 0)
                    ::_exit(3);
                ::_exit(
                    write_higher_profile_value(game_section, game_key, std::to_string(record), path)
                        ? 0
                        : 1);
            }
            children[static_cast<std::size_t>(game)] = child;
        }
        ::close(start[0]);
        ::close(start[1]);
        for (int game = 0; game < games; ++game) {
            const pid_t child = children[static_cast<std::size_t>(game)];
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
        }
        ASSERT_EQ(contents(path), "[Vinkerpo]\r\nEnn\xE4tys=" + std::to_string(9 + games) + "\r\n")
            << "round " << round;
        ASSERT_EQ(names_in(dir), std::vector<std::string> { "vinkerpo.ini" }) << "round " << round;
    }
}

const Crowd crowds[] = {
    { "two_games", 2, true },
    { "four_games", 4, true },
    { "eight_games", 8, true },
    { "four_games_named", 4, false },
};

INSTANTIATE_TEST_SUITE_P(Games, GamesCreatingTheFile, ::testing::ValuesIn(crowds), row_name<Crowd>);

} // namespace
