// Tests of the mount-table watch with a real tmpfs mounted and unmounted under it.
#include "platform/MountWatch.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/mount.h>

namespace corvane {
namespace {

class MountWatchTest : public test::TempDirTest {
  protected:
    void TearDown() override {
        // A lazy detach clears a mount left behind by a failed test, and its error is ignored when
        // nothing is mounted.
        umount2(S("drive").c_str(), MNT_DETACH);
        TempDirTest::TearDown();
    }
    bool MountDrive() {
        return mount("corvane-test", S("drive").c_str(), "tmpfs", 0, nullptr) == 0;
    }
};

TEST_F(MountWatchTest, TellsEachMountThatComesOnce) {
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    std::filesystem::create_directories(P("drive"));
    CMountWatch watch;
    // The first call has nothing to compare with, so it reports every mount in the table, the root
    // among them.
    const std::vector<std::string> first = watch.NewMounts();
    EXPECT_NE(std::find(first.begin(), first.end(), "/"), first.end()) << "the first call sees all";
    EXPECT_TRUE(watch.NewMounts().empty()) << "nothing changed";

    ASSERT_TRUE(MountDrive());
    EXPECT_EQ(watch.NewMounts(), std::vector<std::string>{S("drive")});
    EXPECT_TRUE(watch.NewMounts().empty());

    ASSERT_EQ(umount(S("drive").c_str()), 0);
    // An unmount is not reported, but the mount is forgotten, so the next mount at the same place
    // counts as new again.
    EXPECT_TRUE(watch.NewMounts().empty()) << "a mount that goes is not new";
    ASSERT_TRUE(MountDrive());
    EXPECT_EQ(watch.NewMounts(), std::vector<std::string>{S("drive")}) << "plugged in again";
}

TEST_F(MountWatchTest, AnUnreadableTableTellsNothing) {
    // The watch reads the table at the path it is given, and a table that cannot be read yields no
    // mounts.
    CMountWatch watch(S("missing/mountinfo"));
    EXPECT_TRUE(watch.NewMounts().empty());
}

} // namespace
} // namespace corvane
