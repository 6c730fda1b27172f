// Tests of the folder walk on real trees: order, masks, counters, stop, links and folders
// that cannot be read.
#include "engine/Scanner.h"

#include "platform/LocalFileSystem.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Fixture over the real local file system; each test builds its own tree under the fixture folder,
// then walks it either through Scan below or by calling ScanFolder directly.
class ScannerTest : public test::TempDirTest {
  protected:
    CLocalFileSystem Fs;

    // root/ a.txt B.TXT c.doc x.tmp  sub/ d.txt  sub/deep/ e.txt  skip/ f.txt  Docs.old/ g.txt
    void MakeTree() {
        // Each file gets the single byte "x". B.TXT and the folder Docs.old are there so the tests
        // can check masks against upper-case names and folder names that contain a dot.
        for (const char* file : {"a.txt", "B.TXT", "c.doc", "x.tmp", "sub/d.txt", "sub/deep/e.txt",
                                 "skip/f.txt", "Docs.old/g.txt"})
            test::WriteFile(P(file), "x");
    }

    // Walks the fixture root and returns each listed path with the root prefix S("", true) cut off
    // by its length, so a nested file comes back as "sub/d.txt". It also checks that ScanFolder's
    // returned count matches the list size.
    std::vector<std::string> Scan(CScanOptions options, const CScanProgress& progress = {}) {
        CFileInfoList list;
        const std::size_t count = ScanFolder(Fs, list, S("", true), options, progress);
        EXPECT_EQ(count, list.size());
        std::vector<std::string> names;
        for (const CFileInfo& info : list)
            names.push_back(info.Path.substr(S("", true).size()));
        return names;
    }

    // Sorted insertion is the default, so most expected lists are in name order rather than walk
    // order.
    static CScanOptions Options(const std::string& include, int mode = InsertSorted) {
        CScanOptions options;
        options.IncludeFiles = include;
        options.Mode = mode;
        return options;
    }
};

using Names = std::vector<std::string>;

TEST_F(ScannerTest, SortedListingWithMasks) {
    MakeTree();
    CScanOptions options = Options("*.txt;*.doc");
    // "SKIP" removes the folder skip even though its case differs. "*.*" removes Docs.old but not
    // sub or sub/deep, because their names have no dot. The space after the semicolon does not
    // stop the second mask from working.
    options.ExcludeFolders = "SKIP; *.*";
    options.ExcludeFiles = "*.doc";
    // B.TXT sorts before a.txt because upper-case letters come first in byte order. x.tmp fails
    // the include mask and c.doc is dropped by ExcludeFiles.
    EXPECT_EQ(Scan(options),
              (Names{"B.TXT", "a.txt", "sub", "sub/d.txt", "sub/deep", "sub/deep/e.txt"}));
}

// With InsertAppend the list keeps walk order: sub is entered before top.txt is listed, and inside
// sub the folder deep and its file come before in.txt.
TEST_F(ScannerTest, WalkOrderIsFoldersFirstPreOrder) {
    test::WriteFile(P("top.txt"), "x");
    test::WriteFile(P("sub/in.txt"), "x");
    test::WriteFile(P("sub/deep/low.txt"), "x");
    EXPECT_EQ(Scan(Options("*.*", InsertAppend)),
              (Names{"sub", "sub/deep", "sub/deep/low.txt", "sub/in.txt", "top.txt"}));
}

// An empty include and "nothing;" match no file, yet sub and sub/deep are still listed, because
// folders are not filtered by the include mask.
TEST_F(ScannerTest, IncludeMaskTable) {
    MakeTree();
    const struct {
        const char* Include;
        Names Expected;
    } cases[] = {
        {"*.txt;a*", {"B.TXT", "a.txt", "a.txt", "sub", "sub/d.txt", "sub/deep", "sub/deep/e.txt"}},
        {" *.doc ; ;*.tmp ", {"c.doc", "sub", "sub/deep", "x.tmp"}},
        {"", {"sub", "sub/deep"}},
        {"nothing;", {"sub", "sub/deep"}},
    };
    for (const auto& c : cases) {
        CScanOptions options = Options(c.Include);
        // Leaves only sub and sub/deep as folders in every case, so each expected list differs
        // only in its files.
        options.ExcludeFolders = "skip;*.old";
        EXPECT_EQ(Scan(options), c.Expected) << "include '" << c.Include << "'";
    }
}

// "*.*" matches Docs.old but not skip. So skip is listed once and counted, while Docs.old is
// neither listed nor counted, and its g.txt is never reached.
TEST_F(ScannerTest, ExcludedFolderIsNeitherListedCountedNorEntered) {
    MakeTree();
    std::atomic<std::int32_t> folders{0};
    CScanProgress progress;
    progress.FolderCount = &folders;
    CScanOptions options = Options("*.*");
    options.ExcludeFolders = "*.*";
    const Names names = Scan(options, progress);
    EXPECT_EQ(std::count(names.begin(), names.end(), "skip"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Docs.old"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Docs.old/g.txt"), 0);
    EXPECT_EQ(folders.load(), 3); // sub, sub/deep, skip
}

// A folder whose name matches an include mask is listed as a folder only, never as a file.
TEST_F(ScannerTest, FlagsRecurseAndListFolders) {
    MakeTree();
    fs::create_directory(P("dir.txt"));
    CScanOptions options = Options("*.txt");
    options.ExcludeFolders = "skip;*.old";
    // Without recursion sub is listed but not entered. dir.txt is listed because it is a folder,
    // not because it matches *.txt.
    options.Recurse = false;
    EXPECT_EQ(Scan(options), (Names{"B.TXT", "a.txt", "dir.txt", "sub"}));
    options.ListFolders = false;
    EXPECT_EQ(Scan(options), (Names{"B.TXT", "a.txt"}));
    // Recursing again reaches sub/d.txt and sub/deep/e.txt, but with ListFolders off, sub and
    // sub/deep themselves stay out of the list.
    options.Recurse = true;
    EXPECT_EQ(Scan(options), (Names{"B.TXT", "a.txt", "sub/d.txt", "sub/deep/e.txt"}));
}

TEST_F(ScannerTest, CountersTotalsAndSizeOnDisk) {
    test::WriteFile(P("empty"), "");
    test::WriteFile(P("one"), "1");
    test::WriteFile(P("sub/big"), std::string(4097, 'b'));
    // files starts at 5 so the test can show that the walk adds to the counter instead of setting
    // it.
    std::atomic<std::int32_t> files{5}, folders{0};
    std::atomic<std::uint64_t> bytes{0}, onDisk{0};
    CScanProgress progress;
    progress.FileCount = &files;
    progress.FolderCount = &folders;
    progress.ByteTotal = &bytes;
    progress.ClusterSize = 4096;
    progress.SizeOnDisk = &onDisk;
    Scan(Options("*"), progress);
    EXPECT_EQ(files.load(), 5 + 3); // added to, never reset
    EXPECT_EQ(folders.load(), 1);
    EXPECT_EQ(bytes.load(), 4098u);
    // With 4096-byte clusters, the empty file takes no cluster, the 1-byte file takes one (4096),
    // and the 4097-byte file takes two (8192). The byte total is 0 + 1 + 4097 = 4098.
    EXPECT_EQ(onDisk.load(), 0u + 4096u + 8192u);
}

// Sizes round up to whole clusters. A cluster size of 0 returns the size unchanged instead of
// dividing by zero.
TEST(SizeOnDisk, RoundsUpToWholeClusters) {
    EXPECT_EQ(SizeOnDisk(0, 4096), 0u);
    EXPECT_EQ(SizeOnDisk(1, 4096), 4096u);
    EXPECT_EQ(SizeOnDisk(4096, 4096), 4096u);
    EXPECT_EQ(SizeOnDisk(4097, 4096), 8192u);
    EXPECT_EQ(SizeOnDisk(4097, 0), 4097u);
}

// A stop request ends every loop at its next check: the first sub-folder is still listed,
// and it stays in the list, but no files follow.
TEST_F(ScannerTest, StopRequestKeepsWhatWasFound) {
    for (const char* file : {"sub/in.txt", "1.txt", "2.txt"})
        test::WriteFile(P(file), "x");
    // The stop flag is already set before the walk starts.
    std::atomic<int> stop{1};
    CScanProgress progress;
    progress.Stop = &stop;
    EXPECT_EQ(Scan(Options("*.txt"), progress), (Names{"sub"}));
}

// Another thread watches the counters and asks for a stop while the walk runs (how far the
// walk gets depends on timing); the list and the counters must agree, without data races.
TEST_F(ScannerTest, StopFromAnotherThreadWhileCountersAreWatched) {
    // 20 folders of 50 empty files each, 1000 files in all, so the walk is long enough to be
    // stopped midway.
    for (int folder = 0; folder < 20; ++folder)
        for (int file = 0; file < 50; ++file)
            test::WriteFile(P("f" + std::to_string(folder) + "/" + std::to_string(file)), "");
    std::atomic<int> stop{0};
    std::atomic<std::int32_t> files{0}, folders{0};
    CScanProgress progress;
    progress.Stop = &stop;
    progress.FileCount = &files;
    progress.FolderCount = &folders;
    std::thread watcher([&] {
        // The watcher asks for a stop once 100 files or all 20 folders have been counted,
        // whichever comes first.
        while (files.load() < 100 && folders.load() < 20)
            std::this_thread::yield();
        stop = 1;
    });
    CFileInfoList list;
    const std::size_t count = ScanFolder(Fs, list, S("", true), Options("*"), progress);
    watcher.join();
    EXPECT_EQ(count, list.size());
    // Every listed item was counted either as a file or as a folder, so a stopped walk must still
    // leave the counters equal to the list.
    EXPECT_EQ(count, static_cast<std::size_t>(files.load() + folders.load()));
}

TEST_F(ScannerTest, MergesIntoAnExistingSortedList) {
    test::WriteFile(P("b"), "x");
    test::WriteFile(P("d"), "x");
    CFileInfoList list;
    for (const char* name : {"a", "c", "d"}) {
        CFileInfo info;
        info.Path = S(name);
        list.Insert(info, InsertSorted);
    }
    // The return value is the number of items this walk added (b and d), not the size of the
    // merged list.
    EXPECT_EQ(ScanFolder(Fs, list, S("", true), Options("*")), 2u);
    ASSERT_EQ(list.size(), 5u);
    const Names expected{"a", "b", "c", "d", "d"};
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].Path, S(expected[i]));
    EXPECT_NE(list[3].Attributes, InvalidFileAttributes); // the scanned "d" goes in front
    EXPECT_EQ(list[4].Attributes, InvalidFileAttributes);
}

// folderlink must not be entered, so real/file appears only once. The pipe mkfifo creates is not
// listed at all.
TEST_F(ScannerTest, LinksAreListedNotFollowedAndFifosAreLeftOut) {
    test::WriteFile(P("real/file"), "x");
    fs::create_directory_symlink(P("real"), P("folderlink"));
    fs::create_symlink("real/file", P("filelink"));
    ASSERT_EQ(mkfifo(P("pipe").c_str(), 0644), 0);
    CFileInfoList list;
    ScanFolder(Fs, list, S("", true), Options("*"));
    Names names;
    for (const CFileInfo& info : list) {
        names.push_back(info.Path.substr(S("", true).size()));
        if (names.back().find("link") != std::string::npos) {
            // Both links, the file link and the folder link, carry exactly the reparse-point
            // attribute.
            EXPECT_EQ(info.Attributes, FileAttributeReparsePoint) << names.back();
        }
    }
    EXPECT_EQ(names, (Names{"filelink", "folderlink", "real", "real/file"}));
}

TEST_F(ScannerTest, MissingFolderListsNothingAndIsReported) {
    std::vector<std::string> unread;
    CScanProgress progress;
    progress.UnreadFolders = &unread;
    CFileInfoList list;
    // A root that does not exist adds nothing and returns 0. Its path, exactly as passed in, is
    // the one entry in UnreadFolders.
    EXPECT_EQ(ScanFolder(Fs, list, S("missing", true), Options("*.*"), progress), 0u);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(unread, (std::vector<std::string>{S("missing", true)}));
}

// Root reads every folder, so the walk runs in a child that has become "nobody".
TEST_F(ScannerTest, UnreadableSubFolderIsReportedAndSkipped) {
    CORVANE_SKIP_UNLESS_ROOT("lists as the user \"nobody\" (setuid)");
    test::WriteFile(P("open/a.txt"), "x");
    test::WriteFile(P("locked/secret.txt"), "x");
    // Opens every permission on the fixture folder and on open so that only locked is unreadable
    // to the child.
    fs::permissions(Dir, fs::perms::all);
    fs::permissions(P("open"), fs::perms::all);
    fs::permissions(P("locked"), fs::perms::none);

    // The fork lets only the child drop root; the test process keeps its ids for the other tests
    // and for cleanup.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // If the group or user cannot be switched, the child exits with 10 before scanning
        // anything.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(10);
        std::vector<std::string> unread;
        CScanProgress progress;
        progress.UnreadFolders = &unread;
        CFileInfoList list;
        ScanFolder(Fs, list, S("", true), Options("*"), progress);
        // Expects three sorted entries: locked (listed but not read), open, and open/a.txt.
        // secret.txt must not appear.
        const bool listed =
            list.size() == 3 && list[0].Path == S("locked") && list[2].Path == S("open/a.txt");
        const bool reported = unread == std::vector<std::string>{S("locked", true)};
        // _exit ends the child without running the parent's atexit handlers or flushing its copied
        // streams. The result travels back only as the exit code.
        _exit(listed ? (reported ? 0 : 2) : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong listing, 2: not reported, 10: no nobody";
}

} // namespace
} // namespace corvane
