// Runs as root over folders other users write into: links they plant never redirect a copy, a
// removal or a restore; copies keep owners and never grant more than their source; folder
// modes and times are kept; temporaries of killed copies go and never travel.
#include "PassFixture.h"

#include "platform/FileCopy.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr uid_t Nobody = 65534;

struct stat LStat(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

class RunAsRootTest : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        if (!RunningAsRoot())
            return;
        // Another user may reach into the test folder, as into /home.
        fs::permissions(Dir, fs::perms::all);
        WriteFile(P("victim/a.txt"), "root's a");
        WriteFile(P("victim/important.txt"), "root's important file");
        fs::permissions(P("victim"), fs::perms::owner_all);
    }

    // Gives `relative` and everything below it to "nobody".
    void GiveToNobody(const std::string& relative) {
        ASSERT_EQ(::lchown(P(relative).c_str(), Nobody, Nobody), 0);
        if (!fs::is_directory(fs::symlink_status(P(relative))))
            return;
        for (const auto& item : fs::recursive_directory_iterator(P(relative)))
            ASSERT_EQ(::lchown(item.path().c_str(), Nobody, Nobody), 0);
    }

    // "nobody" replaces the folder `relative` with a link to `target`.
    void PlantLink(const std::string& relative, const std::string& target) {
        ASSERT_EQ(RunAsNobody("rm -rf \"" + S(relative) + "\" && ln -s \"" + S(target) + "\" \"" +
                              S(relative) + "\""),
                  0);
    }

    void ExpectVictimUntouched() {
        EXPECT_EQ(ReadFile(P("victim/a.txt")), "root's a");
        EXPECT_EQ(ReadFile(P("victim/important.txt")), "root's important file");
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(P("victim")))
            names.push_back(item.path().filename().string());
        EXPECT_EQ(names.size(), 2u);
    }
};

// A link in the backup where a folder was: the backup writes nothing through it.
TEST_F(RunAsRootTest, LinkInsideTheBackupIsNotFollowed) {
    CORVANE_SKIP_UNLESS_ROOT("plants links as the user \"nobody\"");
    WriteFile(P("src/sub/a.txt"), "user's a");
    WriteFile(P("src/sub/new.txt"), "user's new");
    fs::create_directories(P("dst/src"));
    GiveToNobody("src");
    GiveToNobody("dst");
    PlantLink("dst/src/sub", "victim");
    AddEntry();

    Run(0);

    ExpectVictimUntouched();
    EXPECT_THAT(Log(), HasSubstr("Failed to create folder"));
}

// The backup root itself replaced by a link, with removal on: nothing behind it is removed.
TEST_F(RunAsRootTest, BackupRootReplacedByALinkLosesNothingBehindIt) {
    CORVANE_SKIP_UNLESS_ROOT("plants links as the user \"nobody\"");
    WriteFile(P("src/only-in-source.txt"), "x");
    fs::create_directories(P("dst/src"));
    GiveToNobody("src");
    GiveToNobody("dst");
    PlantLink("dst/src", "victim");
    AddEntry();
    for (const bool trash : {false, true}) {
        SCOPED_TRACE(trash ? "into the trash" : "for good");
        Settings.BackupDelete = true;
        Settings.BackupTrash = trash;
        Run(0);
        ExpectVictimUntouched();
    }
}

// A restore by root into a source where the user replaced a folder with a link to a folder
// only root may write: nothing there is overwritten.
TEST_F(RunAsRootTest, RestoreDoesNotWriteThroughALinkInTheSource) {
    CORVANE_SKIP_UNLESS_ROOT("plants links as the user \"nobody\"");
    WriteFile(P("dst/src/notes/a.txt"), "user's text");
    fs::create_directories(P("src/notes"));
    GiveToNobody("src");
    GiveToNobody("dst");
    PlantLink("src/notes", "victim");
    AddEntry();

    Run(1);

    ExpectVictimUntouched();
}

// "nobody" swaps a folder of the backup for a link and back while root's backups run: whatever
// the timing, nothing lands in or goes from the folder behind the link.
TEST_F(RunAsRootTest, RacingALinkAgainstTheRunChangesNothingBehindIt) {
    CORVANE_SKIP_UNLESS_ROOT("plants links as the user \"nobody\"");
    for (int i = 0; i < 200; ++i)
        WriteFile(P("src/sub/f" + std::to_string(i) + ".txt"), "user's file");
    WriteFile(P("src/sub/a.txt"), "user's a");
    fs::create_directories(P("dst/src/sub"));
    GiveToNobody("src");
    GiveToNobody("dst");
    AddEntry();
    Settings.BackupDelete = true;
    Settings.BackupTrash = false;
    Settings.DisplayError = false;

    std::atomic<bool> stop{false};
    std::thread planter([&] {
        const std::string sub = S("dst/src/sub");
        const std::string away = S("dst/src/away");
        // Paths of the temporary folder hold no quotes or blanks.
        const std::string script = "while [ ! -e " + S("stop") + " ]; do mv " + sub + " " + away +
                                   " 2>/dev/null; ln -s " + S("victim") + " " + sub + "; rm -f " +
                                   sub + "; mv " + away + " " + sub + " 2>/dev/null; done";
        RunAsNobody(script);
    });
    for (int round = 0; round < 5; ++round) {
        // Each round a file to copy and one whose backup copy is to be removed. (Only paths of
        // the source: one into the backup could itself pass through the planted link.)
        WriteFile(P("src/sub/round" + std::to_string(round) + ".txt"), "new");
        fs::remove(P("src/sub/f" + std::to_string(round) + ".txt"));
        Run(0);
    }
    WriteFile(P("stop"), "");
    planter.join();

    ExpectVictimUntouched();
}

// As root, copies keep owner and group; set-uid stays only with the owner; a private folder
// stays private in the backup, with its time; a restore gives the files back to their owner.
TEST_F(RunAsRootTest, OwnersModesAndFolderTimesAreKept) {
    CORVANE_SKIP_UNLESS_ROOT("gives files to the user \"nobody\"");
    WriteFile(P("src/tool"), "#!/bin/sh\n");
    WriteFile(P("src/private/letter.txt"), "dear");
    GiveToNobody("src"); // first: a change of owner clears set-uid
    ASSERT_EQ(::chmod(P("src/tool").c_str(), 04755), 0);
    ASSERT_EQ(::chmod(P("src/private/letter.txt").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(P("src/private").c_str(), 0700), 0);
    SetTime(P("src/private"), BaseTime);
    AddEntry();

    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "owners kept" : "owners not kept");
        fs::remove_all(P("dst"));
        Settings.KeepOwnership = keep;
        Run(0);

        const struct stat tool = LStat(P("dst/src/tool"));
        EXPECT_EQ(tool.st_uid, keep ? Nobody : 0u);
        EXPECT_EQ(tool.st_mode & 07777, keep ? 04755u : 0755u);
        const struct stat folder = LStat(P("dst/src/private"));
        EXPECT_EQ(folder.st_mode & 07777, 0700u);
        EXPECT_EQ(folder.st_uid, keep ? Nobody : 0u);
        EXPECT_EQ(folder.st_mtim.tv_sec, BaseTime);
        EXPECT_EQ(LStat(P("dst/src/private/letter.txt")).st_uid, keep ? Nobody : 0u);
    }

    Settings.KeepOwnership = true;
    fs::remove_all(P("dst"));
    Run(0);
    fs::remove_all(P("src/private"));
    Run(1);
    const struct stat restored = LStat(P("src/private/letter.txt"));
    EXPECT_EQ(restored.st_uid, Nobody);
    EXPECT_EQ(LStat(P("src/private")).st_uid, Nobody);
    EXPECT_EQ(LStat(P("src/private")).st_mode & 07777, 0700u);
}

// A temporary left by a killed copy is removed by the next run into that folder, and is never
// counted, copied back or restored.
TEST_F(RunAsRootTest, TemporariesOfKilledCopiesGoAndNeverTravel) {
    const std::string temporary = std::string(CopyTemporaryPrefix) + "k1ll3d";
    WriteFile(P("src/a.txt"), "a");
    WriteFile(P("dst/src/" + temporary), "half a copy");
    WriteFile(P("src/" + temporary), "half a restored copy");
    AddEntry();

    auto backup = Run(0);
    EXPECT_FALSE(fs::exists(P("dst/src/" + temporary)));
    EXPECT_EQ(backup->FilesAdded.Size(), 1u);
    EXPECT_TRUE(fs::exists(P("src/" + temporary))) << "a backup does not clean its source";

    WriteFile(P("dst/src/" + temporary), "half a copy");
    fs::remove(P("src/a.txt"));
    auto restore = Run(1);
    EXPECT_EQ(restore->FilesAdded.Size(), 1u);
    EXPECT_FALSE(fs::exists(P("src/" + temporary)));
}

} // namespace
} // namespace corvane::test
