// Tests of folder reading, single-path metadata, attribute bits and file-time conversions.
#include "platform/LocalFileSystem.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;

class FileSystemTest : public test::TempDirTest {
  protected:
    // Lists a folder through ReadFolder, which returns an error code that is false on success, and
    // indexes the entries by name for lookup in the tests.
    std::map<std::string, CDirEntry> Read(const std::string& folder) {
        std::vector<CDirEntry> entries;
        EXPECT_FALSE(ReadFolder(folder, entries));
        std::map<std::string, CDirEntry> byName;
        for (const CDirEntry& entry : entries)
            byName[entry.Name] = entry;
        // A map keeps one entry per name, so equal sizes show that the listing held no name twice.
        EXPECT_EQ(byName.size(), entries.size());
        return byName;
    }
};

// The folder gets one item of each kind: a plain file, a dot-named file, a read-only file, two
// folders, a link to a file, a link to a folder, a FIFO and a bound Unix socket.
TEST_F(FileSystemTest, ReadsEntriesWithSynthesisedAttributes) {
    test::WriteFile(P("plain.txt"), "hello");
    test::WriteFile(P(".hidden"), "");
    test::WriteFile(P("locked"), "abc");
    // With every write bit removed, the entry is expected to carry FileAttributeReadOnly alone.
    fs::permissions(P("locked"), fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(P("sub"));
    fs::create_directory(P(".cache"));
    // The target is the relative text "plain.txt", so the link's own size is expected to be 9, the
    // length of that text.
    fs::create_symlink("plain.txt", P("link"));
    // The target is absolute here, so the expected size of this link is the length of S("sub").
    fs::create_directory_symlink(P("sub"), P(".dirlink"));
    ASSERT_EQ(mkfifo(P("fifo").c_str(), 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = S("socket");
    // The strict less-than leaves room for a terminating zero, which the zero-initialised address
    // already holds after the copy.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // Binding creates the socket file in the folder, which the listing must then leave out.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const auto entries = Read(Dir.string());
    // The descriptor is closed only after the folder has been read.
    close(sock);
    const struct {
        const char* Name;
        std::uint32_t Attributes;
        std::uint64_t Size;
    } expected[] = {
        {"plain.txt", FileAttributeNormal, 5},
        {".hidden", FileAttributeHidden, 0},
        {"locked", FileAttributeReadOnly, 3},
        {"sub", FileAttributeDirectory, 0},
        {".cache", FileAttributeDirectory | FileAttributeHidden, 0},
        {"link", FileAttributeReparsePoint, 9}, // size of the link itself
        {".dirlink", FileAttributeReparsePoint | FileAttributeHidden, S("sub").size()},
    };
    EXPECT_EQ(entries.size(), std::size(expected)); // no fifo, no socket, no "." or ".."
    for (const auto& e : expected) {
        ASSERT_TRUE(entries.count(e.Name)) << e.Name;
        EXPECT_EQ(entries.at(e.Name).Attributes, e.Attributes) << e.Name;
        EXPECT_EQ(entries.at(e.Name).Size, e.Size) << e.Name;
    }
    // A link to a folder is described as the link itself, not as its target, so it is not a
    // folder.
    EXPECT_FALSE(entries.at(".dirlink").IsFolder());
    EXPECT_TRUE(entries.at(".dirlink").IsLink());
}

TEST_F(FileSystemTest, TimesKeepHundredNanosecondPrecision) {
    test::WriteFile(P("f"), "x");
    // utimensat takes the access time first and the modification time second.
    const timespec times[2] = {{1'000'000'000, 123'456'789}, {1'500'000'000, 987'654'321}};
    ASSERT_EQ(utimensat(AT_FDCWD, P("f").c_str(), times, 0), 0);
    // Five seconds before now gives slack for the creation time, which the file system sets with
    // its own clock and granularity.
    const std::uint64_t before = FileTimeFromUnixSeconds(time(nullptr) - 5);

    CDirEntry entry;
    ASSERT_FALSE(StatEntry(S("f"), entry));
    EXPECT_EQ(entry.Name, "f");
    // File times count 100 ns ticks, so 1e9 s gives 1e16 ticks, and 123'456'789 ns gives 1'234'567
    // ticks with the last 89 ns dropped.
    EXPECT_EQ(entry.Accessed, FileTimeUnixEpoch + 1'000'000'000ull * 10'000'000 + 1'234'567);
    EXPECT_EQ(entry.Written, FileTimeUnixEpoch + 1'500'000'000ull * 10'000'000 + 9'876'543);
    EXPECT_GE(entry.Created, before); // birth time or the change time: both just now
    // A folder listing and a single-path query are expected to give the same time for the same
    // file.
    EXPECT_EQ(Read(Dir.string()).at("f").Written, entry.Written);
}

TEST_F(FileSystemTest, Errors) {
    // The vector starts with one entry so the first check can show that a failed read leaves it
    // empty.
    std::vector<CDirEntry> entries{CDirEntry{}};
    EXPECT_EQ(ReadFolder(S("missing"), entries), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(entries.empty());
    test::WriteFile(P("file"), "x");
    // A plain file given as the folder is refused with not_a_directory.
    EXPECT_EQ(ReadFolder(S("file"), entries), std::errc::not_a_directory);

    CDirEntry entry;
    EXPECT_EQ(StatEntry(S("missing"), entry), std::errc::no_such_file_or_directory);
    EXPECT_EQ(StatEntry(S("", /*folder=*/true), entry), std::errc::no_such_file_or_directory);
    ASSERT_EQ(mkfifo(P("fifo").c_str(), 0644), 0);
    // A single-path query on a FIFO is refused with not_supported, while a listing leaves FIFOs
    // out.
    EXPECT_EQ(StatEntry(S("fifo"), entry), std::errc::not_supported);
}

TEST_F(FileSystemTest, UnreadableFolderIsAnErrorForOtherUsers) {
    // Root passes permission checks, so the read is done in a child that has given up root.
    CORVANE_SKIP_UNLESS_ROOT("reads as the user \"nobody\" (setuid)");
    fs::create_directory(P("closed"));
    // The outer folder is opened to all so the child can reach "closed", and the refusal can then
    // come only from the inner folder's empty mode.
    fs::permissions(Dir, fs::perms::all);
    fs::permissions(P("closed"), fs::perms::none);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 10 marks a failure to drop privileges, kept apart from 1, which marks a wrong
        // result.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(10);
        std::vector<CDirEntry> entries;
        // _exit ends the forked copy without running the test framework's exit handlers twice.
        _exit(ReadFolder(S("closed"), entries) == std::errc::permission_denied ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The last case puts the Unix epoch 11644473600 s after tick zero, and at 1e7 ticks per second
// that gives the 116444736000000000 offset seen in the first case.
TEST(FileTime, Conversions) {
    const struct {
        std::int64_t Seconds;
        long Nanoseconds;
        std::uint64_t FileTime;
    } cases[] = {
        {0, 0, 116444736000000000},
        {3600, 0, 116444772000000000}, // the time of a record never filled
        {0, 199, 116444736000000001},  // below 100 ns is dropped
        {-1, 500'000'000, 116444735995000000},
        {-11644473600, 0, 0}, // 1601-01-01
    };
    for (const auto& c : cases) {
        const timespec ts{static_cast<time_t>(c.Seconds), c.Nanoseconds};
        EXPECT_EQ(FileTimeFromTimespec(ts), c.FileTime) << c.Seconds;
        const timespec back = TimespecFromFileTime(c.FileTime);
        EXPECT_EQ(back.tv_sec, c.Seconds);
        // A round trip keeps only whole 100 ns steps, so 199 ns comes back as 100 ns.
        EXPECT_EQ(back.tv_nsec, c.Nanoseconds / 100 * 100);
    }
    EXPECT_EQ(FileTimeFromTimespec({-11644473601, 0}), 0u); // before 1601 clamps
    EXPECT_EQ(FileTimeFromUnixSeconds(3600), 116444772000000000u);
    EXPECT_EQ(UnixSecondsFromFileTime(116444772000000000), 3600);
    // -5'000'000 ticks from the epoch is -0.5 s, and it gives -1, so whole seconds are rounded
    // down, not toward zero.
    EXPECT_EQ(UnixSecondsFromFileTime(116444735995000000), -1);
}

TEST_F(FileSystemTest, LinksAndMovesNeverReplaceAndTakeLinksAsThemselves) {
    test::WriteFile(P("a.txt"), "a");
    test::WriteFile(P("b.txt"), "b");
    fs::create_symlink(P("a.txt"), P("link"));
    // A move or a link onto an existing name fails with file_exists, and the next check shows that
    // b.txt keeps its content.
    EXPECT_EQ(std::errc::file_exists, MoveItem(S("a.txt"), S("b.txt")));
    EXPECT_EQ(std::errc::file_exists, LinkItem(S("a.txt"), S("b.txt")));
    EXPECT_EQ("b", test::ReadFile(P("b.txt")));

    // Linking a symbolic link copies the link itself, not the file it points to.
    ASSERT_FALSE(LinkItem(S("link"), S("link2")));
    EXPECT_TRUE(fs::is_symlink(P("link2")));
    ASSERT_FALSE(LinkItem(S("a.txt"), S("a2.txt")));
    // A hard link to a regular file raises its link count from 1 to 2.
    EXPECT_EQ(2u, fs::hard_link_count(P("a.txt")));
    fs::create_directories(P("dir/sub"));
    ASSERT_FALSE(MoveItem(S("dir"), S("moved")));
    EXPECT_TRUE(fs::is_directory(P("moved/sub")));
    // The source is gone after the move, so moving it again reports it missing.
    EXPECT_EQ(std::errc::no_such_file_or_directory, MoveItem(S("dir"), S("again")));
}

} // namespace
} // namespace corvane
