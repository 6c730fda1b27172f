// Run locks: one holder per key across processes, given up when the holder dies, and only in
// a folder that is the user's own.
#include "platform/RunLock.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Result = CRunLock::Result;

class RunLockTest : public test::TempDirTest {};

TEST_F(RunLockTest, OneHolderPerKey) {
    const std::string folder = S("locks");
    CRunLock first;
    CRunLock second;
    // The key is any text, here two parts joined by a newline; Held turns true once Take reports
    // Taken.
    EXPECT_EQ(first.Take(folder, "home.cvn\nHome"), Result::Taken);
    EXPECT_TRUE(first.Held());
    // Take creates the folder with read, write and search for the owner only.
    EXPECT_EQ((fs::status(folder).permissions() & fs::perms::all), fs::perms::owner_all);
    // A second object in the same process is refused too, so holding is per object, not per
    // process.
    EXPECT_EQ(second.Take(folder, "home.cvn\nHome"), Result::HeldElsewhere);
    EXPECT_FALSE(second.Held());
    CRunLock other;
    // A different key has its own lock and is taken while the first is held.
    EXPECT_EQ(other.Take(folder, "home.cvn\nWork"), Result::Taken);
    first.Release();
    // After Release the key is free at once, and the object refused earlier takes it on retry.
    EXPECT_EQ(second.Take(folder, "home.cvn\nHome"), Result::Taken);
}

TEST_F(RunLockTest, HolderThatDiesLetsGo) {
    const std::string folder = S("locks");
    // The pipe tells the parent the child holds the lock, so the parent's check does not race the
    // child's Take.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        CRunLock lock;
        const char taken = lock.Take(folder, "set") == Result::Taken ? 1 : 0;
        [[maybe_unused]] const ssize_t written = write(ready[1], &taken, 1);
        // pause keeps the child, and with it the lock, alive until the SIGKILL.
        pause();
        _exit(0);
    }
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    ASSERT_EQ(taken, 1);
    CRunLock lock;
    EXPECT_EQ(lock.Take(folder, "set"), Result::HeldElsewhere);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The lock is freed with the killed process, though it never called Release.
    EXPECT_EQ(lock.Take(folder, "set"), Result::Taken);
}

TEST_F(RunLockTest, FolderOpenToOthersOrALinkIsRefused) {
    fs::create_directories(P("open"));
    fs::permissions(P("open"), fs::perms::owner_all | fs::perms::others_all);
    fs::create_directories(P("private"));
    fs::permissions(P("private"), fs::perms::owner_all);
    fs::create_directory_symlink(P("private"), P("link"));
    CRunLock lock;
    EXPECT_EQ(lock.Take(S("open"), "set"), Result::Unavailable);
    EXPECT_EQ(lock.Take(S("link"), "set"), Result::Unavailable);
    // An empty folder name is refused, not taken as the working folder.
    EXPECT_EQ(lock.Take("", "set"), Result::Unavailable);
    EXPECT_EQ(lock.Take(S("private"), "set"), Result::Taken);
}

TEST(RunLockNames, FixedNameAndRuntimeFolder) {
    // The console and the windowed program must meet on the same file.
    EXPECT_EQ(RunLockFileName("x"), "run-af63f54c86021707.lock");
    // Keys that differ only in case give different file names.
    EXPECT_NE(RunLockFileName("a.cvn\nHome"), RunLockFileName("a.cvn\nhome"));
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(runtime && *runtime); // the test environment's own
    EXPECT_EQ(RunLockFolder(), std::string(runtime) + "/corvane-runs");
}

} // namespace
} // namespace corvane
