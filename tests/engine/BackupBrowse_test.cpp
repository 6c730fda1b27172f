// Tests of browsing a backup folder: one folder with its version counts, and a search that
// finds names in any case and never enters a link.
#include "engine/BackupBrowse.h"

#include "PassFixture.h"
#include "engine/Versions.h"

#include <filesystem>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Builds a backup tree with names in mixed case, a folder link under the backup root that points
// outside it, and a versions tree beside the root holding copies from two runs.
class BackupBrowseTest : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        WriteFile(P("dst/src/Report.txt"), "12345");
        WriteFile(P("dst/src/docs/report-old.TXT"), "r");
        WriteFile(P("dst/src/docs/b.txt"), "b");
        WriteFile(P("outside/report-secret.txt"), "not in the backup");
        // The link target holds a name that also matches "report", so a search that entered the
        // link would report a third path.
        fs::create_directory_symlink(P("outside"), P("dst/src/linked"));
        // Two runs kept versions of docs/b.txt, one of Report.txt.
        WriteFile(P("dst/src.versions/" + VersionRunName(BaseTime) + "/docs/b.txt"), "b0");
        // The second run, 60 seconds later, gives docs/b.txt its second kept version and
        // Report.txt its only one.
        WriteFile(P("dst/src.versions/" + VersionRunName(BaseTime + 60) + "/docs/b.txt"), "b1");
        WriteFile(P("dst/src.versions/" + VersionRunName(BaseTime + 60) + "/Report.txt"), "r0");
    }

    std::string Root() const { return S("dst/src"); }
};

TEST_F(BackupBrowseTest, AFolderListsFoldersFirstWithSizesAndVersionCounts) {
    std::vector<CBackupItem> items;
    // A false result is expected when the folder was listed; the missing folder at the end of the
    // test gives true.
    ASSERT_FALSE(ListBackupFolder(Fs, Root(), "", items));
    std::vector<std::string> names;
    for (const CBackupItem& item : items)
        names.push_back(item.Name);
    // The link comes between the folder and the file, and byte order alone would put "Report.txt"
    // before "linked", so this also fixes how the entries after the folder are ordered.
    EXPECT_THAT(names, ElementsAre("docs", "linked", "Report.txt"));
    EXPECT_TRUE(items[0].Folder);
    EXPECT_TRUE(items[1].Link);
    EXPECT_FALSE(items[1].Folder) << "a link to a folder is not a folder of the backup";
    EXPECT_EQ(items[2].Size, 5u);
    EXPECT_EQ(items[2].Versions, 1u);

    ASSERT_FALSE(ListBackupFolder(Fs, Root(), "docs", items));
    ASSERT_EQ(items.size(), 2u);
    // Path is relative to the backup root, with the listed folder in front of the name.
    EXPECT_EQ(items[0].Path, "docs/b.txt");
    EXPECT_EQ(items[0].Versions, 2u);
    // report-old.TXT has no copy in any run folder, so its count is zero.
    EXPECT_EQ(items[1].Versions, 0u);

    EXPECT_TRUE(ListBackupFolder(Fs, Root(), "missing", items));
}

TEST_F(BackupBrowseTest, SearchFindsNamesInAnyCaseAndNeverEntersALink) {
    std::vector<std::string> found;
    // The empty third argument is the callback that says whether the walk may go on; matches
    // arrive in batches through the last callback.
    SearchBackup(Fs, Root(), "REPORT", {}, [&found](std::vector<CBackupItem>&& items) {
        for (const CBackupItem& item : items)
            found.push_back(item.Path);
    });
    // The root's match comes before the one in docs, and nothing from the linked folder appears.
    EXPECT_THAT(found, ElementsAre("Report.txt", "docs/report-old.TXT"));

    int folders = 0;
    // The callback counts calls and returns false on the second, so exactly two calls prove the
    // walk stops at the first false.
    SearchBackup(
        Fs, Root(), "", [&folders] { return ++folders < 2; }, [](std::vector<CBackupItem>&&) {});
    EXPECT_EQ(folders, 2) << "the walk ends when told to";
}

} // namespace
} // namespace corvane::test
