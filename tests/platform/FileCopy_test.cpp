// Tests of the file copy: content and metadata kept, links as links, fail-if-exists, and a
// failed copy that leaves the previous target and no temporary file.
#include "platform/FileCopy.h"
#include "platform/LocalFileSystem.h"

#include "support/FatMount.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace corvane {
namespace {

using test::ReadFile;
using test::WriteFile;

struct stat LStat(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

void SetTimes(const std::filesystem::path& path, long seconds, long nanoseconds) {
    const struct timespec times[2] = {{seconds - 100, 5}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

std::string RandomBytes(size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (auto& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Names in a folder other than the expected ones: left-over temporary files.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileCopyTest : public test::TempDirTest {};

class FileCopySizes : public FileCopyTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(FileCopySizes, KeepsContentModeAndNanosecondTimes) {
    const std::string content = RandomBytes(GetParam());
    WriteFile(P("src/file.bin"), content);
    ASSERT_EQ(::chmod(P("src/file.bin").c_str(), 0751), 0);
    SetTimes(P("src/file.bin"), 1'600'000'000, 123'456'789);
    std::filesystem::create_directory(P("dst"));

    ASSERT_FALSE(CopyFileItem(S("src/file.bin"), S("dst/file.bin"), true));

    EXPECT_EQ(ReadFile(P("dst/file.bin")), content);
    const auto st = LStat(P("dst/file.bin"));
    EXPECT_EQ(st.st_mode & 07777, 0751u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1'600'000'000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123'456'789);
    EXPECT_EQ(Names(P("dst")), std::vector<std::string>{"file.bin"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileCopySizes, ::testing::Values(0, 1, 4096, (3 << 20) + 7));

TEST_F(FileCopyTest, ReplacesAnExistingTargetUnlessFailIfExists) {
    WriteFile(P("new.txt"), "new content");
    WriteFile(P("old.txt"), "old");

    EXPECT_EQ(CopyFileItem(S("new.txt"), S("old.txt"), true), std::errc::file_exists);
    EXPECT_EQ(ReadFile(P("old.txt")), "old");

    ASSERT_FALSE(CopyFileItem(S("new.txt"), S("old.txt"), false));
    EXPECT_EQ(ReadFile(P("old.txt")), "new content");
    EXPECT_EQ(Names(P()), (std::vector<std::string>{"new.txt", "old.txt"}));
}

TEST_F(FileCopyTest, CopiesLinksAsLinksWithoutFollowingThem) {
    WriteFile(P("target.txt"), "pointed at");
    std::filesystem::create_symlink("target.txt", P("link"));
    std::filesystem::create_symlink("nowhere/missing", P("dangling"));
    SetTimes(P("link"), 1'500'000'000, 42);
    std::filesystem::create_directory(P("dst"));
    WriteFile(P("dst/link"), "a file that the link replaces");

    ASSERT_FALSE(CopyFileItem(S("link"), S("dst/link"), false));
    ASSERT_FALSE(CopyFileItem(S("dangling"), S("dst/dangling"), true));

    EXPECT_TRUE(std::filesystem::is_symlink(P("dst/link")));
    EXPECT_EQ(std::filesystem::read_symlink(P("dst/link")), "target.txt");
    EXPECT_EQ(std::filesystem::read_symlink(P("dst/dangling")), "nowhere/missing");
    const auto st = LStat(P("dst/link"));
    EXPECT_EQ(st.st_mtim.tv_sec, 1'500'000'000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 42);
    EXPECT_EQ(CopyFileItem(S("link"), S("dst/link"), true), std::errc::file_exists);
}

// A failure after the content is written, for a file and for a link, with an unnamed and with
// a named temporary file: the old target stays and no temporary name is left in the folder.
TEST_F(FileCopyTest, FailedCopyKeepsPreviousTargetAndLeavesNoTemporary) {
    WriteFile(P("src/file.txt"), RandomBytes(100000));
    std::filesystem::create_symlink("elsewhere", P("src/link"));
    WriteFile(P("dst/file.txt"), "previous backup");
    WriteFile(P("dst/link"), "previous link backup");
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary" : "unnamed temporary where possible");
        int calls = 0;
        std::vector<std::string> temporaries;
        CCopyOptions options;
        options.NamedTemporary = named;
        options.BeforePublish = [&](const std::string& temporary) {
            ++calls;
            temporaries.push_back(temporary);
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
            return std::make_error_code(std::errc::no_space_on_device);
        };

        EXPECT_EQ(CopyFileItem(S("src/file.txt"), S("dst/file.txt"), false, options),
                  std::errc::no_space_on_device);
        EXPECT_EQ(CopyFileItem(S("src/link"), S("dst/link"), false, options),
                  std::errc::no_space_on_device);

        EXPECT_EQ(calls, 2);
        if (named) { // the file's temporary too has a name in the target folder
            for (const std::string& temporary : temporaries)
                EXPECT_EQ(temporary.rfind(S("dst/") + CopyTemporaryPrefix, 0), 0u) << temporary;
        }
        EXPECT_EQ(ReadFile(P("dst/file.txt")), "previous backup");
        EXPECT_EQ(ReadFile(P("dst/link")), "previous link backup");
        EXPECT_EQ(Names(P("dst")), (std::vector<std::string>{"file.txt", "link"}));
    }
}

// The content moves in chunks of the chosen size, each told with the bytes done so far; a
// false answer stops the copy there, keeping the previous target and leaving no temporary.
TEST_F(FileCopyTest, ChunksAreToldAndCanStopTheCopy) {
    const std::string content = RandomBytes(300000);
    WriteFile(P("src/file.bin"), content);
    WriteFile(P("dst/file.bin"), "previous backup");
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary" : "unnamed temporary where possible");
        CCopyOptions options;
        options.NamedTemporary = named;
        options.Reflink = false;
        options.ChunkBytes = 65536;
        std::vector<std::uint64_t> told;
        const CopyProgress stopAtThird = [&told](std::uint64_t done) {
            told.push_back(done);
            return told.size() < 3;
        };
        EXPECT_EQ(CopyFileItem(S("src/file.bin"), S("dst/file.bin"), {}, options, stopAtThird),
                  std::errc::operation_canceled);
        EXPECT_EQ(told, (std::vector<std::uint64_t>{65536, 131072, 196608}));
        EXPECT_EQ(ReadFile(P("dst/file.bin")), "previous backup");
        EXPECT_EQ(Names(P("dst")), std::vector<std::string>{"file.bin"});

        told.clear();
        const CopyProgress all = [&told](std::uint64_t done) {
            told.push_back(done);
            return true;
        };
        EXPECT_FALSE(CopyFileItem(S("src/file.bin"), S("dst/copy.bin"), {}, options, all));
        // Five chunks per reading; a source written within the clock's last tick is read again.
        const std::vector<std::uint64_t> reading{65536, 131072, 196608, 262144, 300000};
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.size() % reading.size(), 0u);
        for (std::size_t i = 0; i < told.size(); ++i)
            EXPECT_EQ(told[i], reading[i % reading.size()]);
        EXPECT_EQ(ReadFile(P("dst/copy.bin")), content);
        std::filesystem::remove(P("dst/copy.bin"));
    }
}

// Through a named temporary file the copy is the same as through an unnamed one.
TEST_F(FileCopyTest, NamedTemporaryCopyKeepsContentAndMode) {
    WriteFile(P("src/file.bin"), RandomBytes(70000));
    ASSERT_EQ(::chmod(P("src/file.bin").c_str(), 0640), 0);
    WriteFile(P("dst/old.bin"), "old");
    CCopyOptions options;
    options.NamedTemporary = true;

    ASSERT_FALSE(CopyFileItem(S("src/file.bin"), S("dst/new.bin"), true, options));
    ASSERT_FALSE(CopyFileItem(S("src/file.bin"), S("dst/old.bin"), false, options));

    for (const char* name : {"dst/new.bin", "dst/old.bin"}) {
        EXPECT_EQ(ReadFile(P(name)), ReadFile(P("src/file.bin"))) << name;
        EXPECT_EQ(LStat(P(name)).st_mode & 07777, 0640u) << name;
    }
    EXPECT_EQ(Names(P("dst")), (std::vector<std::string>{"new.bin", "old.bin"}));
}

// A real vfat file system: no unnamed temporary files (O_TMPFILE), no hard links and no
// RENAME_NOREPLACE.
class VfatCopyTest : public FileCopyTest {
  protected:
    void SetUp() override {
        FileCopyTest::SetUp();
        if (const std::string why = Fat.Mount(S("vfat.img"), S("vfat")); !why.empty())
            GTEST_SKIP() << why;
    }
    void TearDown() override {
        Fat.Unmount();
        FileCopyTest::TearDown();
    }
    test::FatMount Fat;
};

TEST_F(VfatCopyTest, CopiesThroughANamedTemporaryFile) {
    ASSERT_EQ(::open(S("vfat").c_str(), O_TMPFILE | O_WRONLY, 0600), -1);
    ASSERT_EQ(errno, EOPNOTSUPP); // what the program meets on such a drive
    const std::string content = RandomBytes(300000);
    WriteFile(P("src/new.bin"), content);
    WriteFile(P("src/changed.txt"), "version 2");
    WriteFile(P("vfat/changed.txt"), "version 1");
    // An even second: FAT keeps times in 2-second steps.
    const struct timespec times[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
    for (const char* name : {"src/new.bin", "src/changed.txt"})
        ASSERT_EQ(::utimensat(AT_FDCWD, S(name).c_str(), times, 0), 0);

    // Its modes cannot be kept there (chmod fails): the copy goes on without them.
    const std::error_code added = CopyFileItem(S("src/new.bin"), S("vfat/new.bin"), true);
    EXPECT_FALSE(added) << added.message();
    const std::error_code replaced =
        CopyFileItem(S("src/changed.txt"), S("vfat/changed.txt"), false);
    EXPECT_FALSE(replaced) << replaced.message();
    EXPECT_EQ(CopyFileItem(S("src/changed.txt"), S("vfat/new.bin"), true), std::errc::file_exists);

    EXPECT_TRUE(ReadFile(P("vfat/new.bin")) == content);
    EXPECT_EQ(ReadFile(P("vfat/changed.txt")), "version 2");
    // The times hold, though fusefat stamps a renamed file with the time of the rename.
    for (const char* name : {"vfat/new.bin", "vfat/changed.txt"})
        EXPECT_EQ(LStat(P(name)).st_mtim.tv_sec, 1'700'000'000) << name;
    // No temporary is left behind.
    EXPECT_EQ(Names(P("vfat")), (std::vector<std::string>{"changed.txt", "new.bin"}));
}

// A drive that keeps no extended attributes takes the copy without them and says so; a source
// without any is nothing to say.
TEST_F(VfatCopyTest, ATargetWithoutAttributesTakesTheCopyAndSaysSo) {
    WriteFile(P("src/tagged.txt"), "tagged");
    WriteFile(P("src/plain.txt"), "plain");
    ASSERT_EQ(::setxattr(S("src/tagged.txt").c_str(), "user.origin", "camera", 6, 0), 0);

    CCopyOutcome outcome;
    EXPECT_FALSE(
        CopyFileItem(S("src/tagged.txt"), S("vfat/tagged.txt"), CCopyFlags{}, {}, {}, &outcome));
    EXPECT_TRUE(outcome.AttributesNotKept);
    EXPECT_EQ(ReadFile(P("vfat/tagged.txt")), "tagged");
    EXPECT_FALSE(
        CopyFileItem(S("src/plain.txt"), S("vfat/plain.txt"), CCopyFlags{}, {}, {}, &outcome));
    EXPECT_FALSE(outcome.AttributesNotKept);
    EXPECT_EQ(Names(P("vfat")), (std::vector<std::string>{"plain.txt", "tagged.txt"}));
}

// Between file systems of different kinds the content goes by read and write.
TEST_F(FileCopyTest, CopiesAcrossFileSystems) {
    char pattern[] = "/dev/shm/corvane-copy-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string content = RandomBytes((2 << 20) + 3);
    WriteFile(std::string(pattern) + "/far.bin", content);

    EXPECT_FALSE(CopyFileItem(std::string(pattern) + "/far.bin", S("near.bin"), true));
    EXPECT_FALSE(CopyFileItem(S("near.bin"), std::string(pattern) + "/back.bin", true));

    EXPECT_EQ(ReadFile(P("near.bin")), content);
    EXPECT_EQ(ReadFile(std::string(pattern) + "/back.bin"), content);
    std::filesystem::remove_all(pattern);
}

TEST_F(FileCopyTest, ReportsRealFailuresAndKeepsTheTarget) {
    WriteFile(P("file.txt"), "x");
    std::filesystem::create_directories(P("folder/inner"));

    // Missing source, missing target folder, a folder as source, a folder in the target's way.
    EXPECT_EQ(CopyFileItem(S("missing"), S("copy"), false), std::errc::no_such_file_or_directory);
    EXPECT_EQ(CopyFileItem(S("file.txt"), S("nofolder/copy"), false),
              std::errc::no_such_file_or_directory);
    EXPECT_EQ(CopyFileItem(S("folder"), S("copy"), false), std::errc::is_a_directory);
    EXPECT_TRUE(CopyFileItem(S("file.txt"), S("folder"), false));
    EXPECT_TRUE(std::filesystem::is_directory(P("folder/inner")));
    EXPECT_EQ(Names(P()), (std::vector<std::string>{"file.txt", "folder"}));
}

// A fifo that took the place of a listed file is refused at once, not read until a writer
// comes (which would hang an unattended run).
TEST_F(FileCopyTest, RefusesAFifoWithoutWaitingForAWriter) {
    ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0644), 0);
    std::promise<std::error_code> result;
    auto done = result.get_future();
    std::thread copy([&] { result.set_value(CopyFileItem(S("fifo"), S("copy"), false)); });
    const bool finished = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!finished) // let the blocked open through so the test can end
        ::close(::open(P("fifo").c_str(), O_WRONLY));
    copy.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(done.get(), std::errc::not_supported);
    EXPECT_FALSE(std::filesystem::exists(P("copy")));
}

// Runs `body` on a thread whose file-system identity is the unprivileged "nobody" (the
// change is per thread and drops the file capabilities of that thread only).
void AsNobody(const std::function<void()>& body) {
    std::thread([&] {
        ::setfsgid(65534);
        ::setfsuid(65534);
        body();
    }).join();
}

TEST_F(FileCopyTest, AccessDeniedLeavesTheTargetAndNoTemporary) {
    CORVANE_SKIP_UNLESS_ROOT("copies as the user \"nobody\" (setfsuid)");
    std::filesystem::permissions(Dir, std::filesystem::perms::all);
    WriteFile(P("secret.txt"), "secret");
    ASSERT_EQ(::chmod(P("secret.txt").c_str(), 0600), 0);
    WriteFile(P("open.txt"), "readable");
    ASSERT_EQ(::chmod(P("open.txt").c_str(), 0644), 0);
    WriteFile(P("out/secret.txt"), "previous");
    std::filesystem::permissions(P("out"), std::filesystem::perms::all);
    WriteFile(P("locked/open.txt"), "previous too");
    ASSERT_EQ(::chmod(P("locked").c_str(), 0555), 0);

    std::error_code unreadable, unwritable;
    AsNobody([&] {
        unreadable = CopyFileItem(S("secret.txt"), S("out/secret.txt"), false);
        unwritable = CopyFileItem(S("open.txt"), S("locked/open.txt"), false);
    });

    EXPECT_EQ(unreadable, std::errc::permission_denied);
    EXPECT_EQ(unwritable, std::errc::permission_denied);
    EXPECT_EQ(ReadFile(P("out/secret.txt")), "previous");
    EXPECT_EQ(ReadFile(P("locked/open.txt")), "previous too");
    EXPECT_EQ(Names(P("out")), std::vector<std::string>{"secret.txt"});
    EXPECT_EQ(Names(P("locked")), std::vector<std::string>{"open.txt"});
}

// A copy never grants more than its source: set-uid and set-gid go where the copy does not get
// the source's owner and group; as root with KeepOwner it does get them, and keeps the bits.
TEST_F(FileCopyTest, SetUidOnlyWithTheSourcesOwner) {
    CORVANE_SKIP_UNLESS_ROOT("gives files to the user \"nobody\"");
    WriteFile(P("src/tool"), "#!/bin/sh\n");
    ASSERT_EQ(::chown(P("src/tool").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(P("src/tool").c_str(), 06755), 0);
    std::filesystem::create_directories(P("dst"));

    ASSERT_FALSE(CopyFileItem(S("src/tool"), S("dst/plain"), CCopyFlags{true, false}));
    ASSERT_FALSE(CopyFileItem(S("src/tool"), S("dst/owned"), CCopyFlags{true, true}));

    const struct stat plain = LStat(P("dst/plain"));
    EXPECT_EQ(plain.st_uid, 0u);
    EXPECT_EQ(plain.st_mode & 07777, 0755u) << "set-uid and set-gid dropped";
    const struct stat owned = LStat(P("dst/owned"));
    EXPECT_EQ(owned.st_uid, 65534u);
    EXPECT_EQ(owned.st_gid, 65534u);
    EXPECT_EQ(owned.st_mode & 07777, 06755u);
}

// A source written while it is read is read again; one that keeps changing is not installed,
// and the previous copy stays. A source replaced by another file (rename) counts as changed.
TEST_F(FileCopyTest, ASourceThatChangesWhileItIsReadIsNotInstalled) {
    WriteFile(P("src/file.bin"), std::string(200000, 'a'));
    SetTimes(P("src/file.bin"), 1'600'000'000, 0);
    WriteFile(P("dst/file.bin"), "previous backup");
    struct Case {
        const char* Name;
        int Changes; // how many readings see a change
        bool ByRename;
    };
    for (const Case& c : {Case{"once in place", 1, false}, Case{"once by rename", 1, true},
                          Case{"always in place", 100, false}}) {
        SCOPED_TRACE(c.Name);
        WriteFile(P("dst/file.bin"), "previous backup");
        int readings = 0;
        char generation = 'b';
        CCopyOptions options;
        options.AfterContent = [&] {
            if (readings++ >= c.Changes)
                return;
            // Same size, so only the times tell.
            const std::string content(200000, generation++);
            if (c.ByRename) {
                WriteFile(P("src/replacement"), content);
                std::filesystem::rename(P("src/replacement"), P("src/file.bin"));
            } else {
                const int fd = ::open(P("src/file.bin").c_str(), O_WRONLY);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::pwrite(fd, content.data(), content.size(), 0),
                          static_cast<ssize_t>(content.size()));
                ::close(fd);
            }
        };
        const std::error_code error =
            CopyFileItem(S("src/file.bin"), S("dst/file.bin"), false, options);
        if (c.Changes > 1) {
            EXPECT_EQ(error, SourceChangedError());
            EXPECT_EQ(ReadFile(P("dst/file.bin")), "previous backup");
            EXPECT_NE(error.message().find("changed while it was copied"), std::string::npos);
        } else {
            EXPECT_FALSE(error) << error.message();
            EXPECT_EQ(ReadFile(P("dst/file.bin")), ReadFile(P("src/file.bin")));
            EXPECT_EQ(LStat(P("dst/file.bin")).st_mtim.tv_sec,
                      LStat(P("src/file.bin")).st_mtim.tv_sec);
        }
        EXPECT_EQ(Names(P("dst")), std::vector<std::string>{"file.bin"});
    }
}

// A real writer rewriting the file in place, block by block, while the copy reads it: the
// kernel's own time stamps must show the change. The hook only makes sure the writer has
// written after the copy looked at the file. While it writes, nothing is installed; once it
// has finished its pass, the copy is the file as the writer left it.
TEST_F(FileCopyTest, ABusyWriterIsSeenAndTheCopyWaitsForItsEnd) {
    constexpr size_t Block = 4096;
    constexpr size_t Blocks = 256;
    WriteFile(P("src/busy.bin"), std::string(Block * Blocks, '0'));
    WriteFile(P("dst/busy.bin"), "previous backup");
    std::atomic<int> writes{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> stopped{false};
    std::thread writer([&] {
        const int fd = ::open(P("src/busy.bin").c_str(), O_WRONLY);
        for (char generation = '1'; !stop.load();
             generation = generation == '9' ? '1' : generation + 1) {
            const std::string block(Block, generation);
            for (size_t i = 0; i < Blocks; ++i) {
                ::pwrite(fd, block.data(), Block, static_cast<off_t>(i * Block));
                writes.fetch_add(1);
            }
        }
        ::close(fd);
        stopped = true;
    });
    auto waitForWrites = [&] {
        const int start = writes.load();
        while (writes.load() < start + 2)
            std::this_thread::yield();
    };
    for (const bool busyThroughout : {true, false}) {
        SCOPED_TRACE(busyThroughout ? "busy throughout" : "done after the first reading");
        int readings = 0;
        CCopyOptions options;
        options.AfterContent = [&] {
            if (readings++ > 0 && !busyThroughout)
                return;
            waitForWrites();
            if (!busyThroughout) {
                stop = true;
                while (!stopped.load())
                    std::this_thread::yield();
            }
        };
        const std::error_code error =
            CopyFileItem(S("src/busy.bin"), S("dst/busy.bin"), false, options);
        if (busyThroughout) {
            EXPECT_EQ(error, SourceChangedError());
            EXPECT_EQ(readings, 3);
            EXPECT_EQ(ReadFile(P("dst/busy.bin")), "previous backup");
        } else {
            EXPECT_FALSE(error) << error.message();
            EXPECT_EQ(readings, 2);
            EXPECT_EQ(ReadFile(P("dst/busy.bin")), ReadFile(P("src/busy.bin")));
        }
        EXPECT_EQ(Names(P("dst")), std::vector<std::string>{"busy.bin"});
    }
    writer.join();
}

// Temporaries: one name pattern; a folder read leaves them out, and a target folder's read
// removes those that no copy holds any more, never one a copy is still writing.
TEST_F(FileCopyTest, LeftTemporariesAreHiddenAndRemovedUnlessHeld) {
    const std::string stale = std::string(CopyTemporaryPrefix) + "abc123";
    const std::string held = std::string(CopyTemporaryPrefix) + "zz9zz9";
    const std::string lookalike = std::string(CopyTemporaryPrefix) + "notours.txt";
    WriteFile(P("dst/" + stale), "partial");
    WriteFile(P("dst/" + held), "being written");
    WriteFile(P("dst/" + lookalike), "a user's file");
    WriteFile(P("dst/kept.txt"), "kept");
    const int holder = ::open(P("dst/" + held).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    CLocalFileSystem files;
    std::vector<CDirEntry> entries;
    ASSERT_FALSE(files.ReadFolder(S("dst"), entries));
    EXPECT_EQ(entries.size(), 2u) << "only the user's files are listed";
    EXPECT_TRUE(std::filesystem::exists(P("dst/" + stale))) << "a plain read removes nothing";

    ASSERT_FALSE(files.ReadTargetFolder(S("dst"), entries));
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(Names(P("dst")), (std::vector<std::string>{lookalike, held, "kept.txt"}));
    ::close(holder);
}

} // namespace
} // namespace corvane
