// The preview against the run it foretells: on real trees, what it lists is what the run then
// records, and making it leaves every byte and time of the trees as it was.
#include "engine/Preview.h"

#include "PassFixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// Everything a preview must not change: per item below `root`, its kind, mode, size, time
// and content.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // Full path strings are the keys, and the map keeps them sorted, so two snapshots compare
    // equal regardless of the order in which the directory walk visits items.
    std::map<std::string, std::string> items;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        struct stat facts {};
        // lstat describes a symbolic link itself rather than what it points to, so a link that
        // gets retargeted still changes the snapshot.
        lstat(item.path().c_str(), &facts);
        std::ostringstream line;
        // Nanoseconds are included so that a write within the same second still shows. A folder's
        // time moves when an entry is added to it or removed from it, so a file created and then
        // deleted is caught too.
        line << facts.st_mode << ' ' << facts.st_size << ' ' << facts.st_mtim.tv_sec << '.'
             << facts.st_mtim.tv_nsec;
        // Only regular files are hashed; folders and links are compared by their stat facts alone.
        if (S_ISREG(facts.st_mode))
            line << ' ' << std::hash<std::string>{}(ReadFile(item.path()));
        items[item.path().string()] = line.str();
    }
    return items;
}

using Lists = std::map<PreviewChange, std::vector<std::string>>;

class PreviewTest : public PassTest {
  protected:
    CPreview Preview(int action) {
        Set.ActiveAction = ActionFromNumber(action);
        return MakePreview(Set, Settings, Services, Cancel);
    }

    std::string Relative(const std::string& path) const {
        // The prefix is whatever S gives for the empty path. Stripping it lets preview paths match
        // the run's lists, which come from Names. A path that does not start with the prefix is
        // kept whole.
        const std::string prefix = S("", true);
        return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
    }

    Lists ListsOf(const CPreview& preview) const {
        Lists lists;
        // Items from every entry are merged and grouped by change kind. Each list is sorted so
        // that walk order does not matter, and duplicates are kept so that a path listed twice
        // would make the comparison fail.
        for (const CPreviewEntry& entry : preview.Entries)
            for (const CPreviewItem& item : entry.Items)
                lists[item.Change].push_back(Relative(item.Path));
        for (auto& [change, paths] : lists)
            std::sort(paths.begin(), paths.end());
        return lists;
    }

    Lists ListsOf(const CActionRun& run) const {
        Lists lists;
        auto add = [&](PreviewChange change, const CResultList& list) {
            for (const std::string& path : Names(list))
                lists[change].push_back(path);
        };
        // Folders and files of one kind go into the same list, because preview items share a
        // single change value whatever their Folder flag. Only files can be Update.
        add(PreviewChange::Add, run.FoldersAdded);
        add(PreviewChange::Add, run.FilesAdded);
        add(PreviewChange::Update, run.FilesModified);
        add(PreviewChange::Delete, run.FoldersDeleted);
        add(PreviewChange::Delete, run.FilesDeleted);
        for (auto& [change, paths] : lists)
            std::sort(paths.begin(), paths.end());
        return lists;
    }

  public:
    using PassTest::S;
    // A file with its time set, so that equal copies compare equal.
    void File(const std::string& path, const std::string& content, std::int64_t time = BaseTime) {
        // Setting the time after writing means two files with equal content also carry equal
        // times, so a comparison by time and size sees them as equal.
        WriteFile(P(path), content);
        SetTime(P(path), time);
    }
};

struct PreviewCase {
    const char* Name;
    int Action;
    std::function<void(PreviewTest&, CSettings&, CFaultyFileSystem&)> Arrange;
};

class PreviewMatchesRun : public PreviewTest, public testing::WithParamInterface<PreviewCase> {
  protected:
    // Each case receives the fixture, the settings and the faulty file system, so it can write
    // trees, change options and inject faults before the preview runs.
    void Arrange() { GetParam().Arrange(*this, Settings, Fs); }
};

TEST_P(PreviewMatchesRun, ListsWhatTheRunThenDoesAndChangesNothing) {
    AddEntry();
    Arrange();
    // The snapshot is taken after arranging, so only changes made by the preview itself can
    // differ.
    const auto before = Snapshot(Dir);

    const CPreview preview = Preview(GetParam().Action);
    EXPECT_FALSE(preview.Cancelled);
    EXPECT_EQ(Snapshot(Dir), before) << "the preview changed the trees";
    EXPECT_FALSE(fs::exists(P("corvane.log"))) << "the preview wrote to the log";

    // The run uses the same action on the same untouched trees, so its result lists are what the
    // preview claims beforehand.
    const auto run = Run(GetParam().Action);
    EXPECT_EQ(ListsOf(preview), ListsOf(*run));
    // The preview's totals must agree with the run's five lists counted together, not only with
    // its own items.
    EXPECT_EQ(preview.Added.Count + preview.Updated.Count + preview.Deleted.Count,
              run->FilesAdded.Size() + run->FoldersAdded.Size() + run->FilesModified.Size() +
                  run->FilesDeleted.Size() + run->FoldersDeleted.Size());
}

const PreviewCase Cases[] = {
    {"NewTree", 0,
     [](PreviewTest& t, CSettings&, CFaultyFileSystem&) {
         t.File("src/a.txt", "aa");
         t.File("src/sub/deep/b.txt", "bbb");
     }},
    {"ChangedAndEqual", 0,
     [](PreviewTest& t, CSettings&, CFaultyFileSystem&) {
         t.File("src/changed.txt", "new content");
         t.File("dst/src/changed.txt", "old");
         t.File("src/same.txt", "same");
         t.File("dst/src/same.txt", "same");
     }},
    {"NewerInBackupReplaced", 0,
     [](PreviewTest& t, CSettings& s, CFaultyFileSystem&) {
         s.BackupOverwrite = false;
         t.File("src/a.txt", "source");
         // The backup copy is an hour newer than the source. The preview must predict the run's
         // choice under this setting either way.
         t.File("dst/src/a.txt", "edited in the backup", BaseTime + 3600);
     }},
    {"NewerInBackupKept", 0,
     [](PreviewTest& t, CSettings& s, CFaultyFileSystem&) {
         s.BackupOverwrite = true;
         t.File("src/a.txt", "source");
         t.File("dst/src/a.txt", "edited in the backup", BaseTime + 3600);
         t.File("src/b.txt", "source b");
         // In the same tree, b's backup copy is an hour older, so one file of each kind sits under
         // one setting.
         t.File("dst/src/b.txt", "older", BaseTime - 3600);
     }},
    {"DeletedRemoved", 0,
     [](PreviewTest& t, CSettings& s, CFaultyFileSystem&) {
         s.BackupDelete = true;
         s.BackupTrash = false;
         t.File("src/kept.txt", "k");
         t.File("dst/src/kept.txt", "k");
         t.File("dst/src/gone.txt", "g");
         // A whole folder that is missing from the source exercises folder deletion as well as
         // file deletion.
         t.File("dst/src/old/x.txt", "x");
     }},
    {"DeletedLeftWithoutBackupDelete", 0,
     [](PreviewTest& t, CSettings& s, CFaultyFileSystem&) {
         s.BackupDelete = false;
         t.File("src/kept.txt", "k");
         t.File("dst/src/gone.txt", "g");
     }},
    {"UnreadableSourceFolderKeepsItsBackup", 0,
     [](PreviewTest& t, CSettings& s, CFaultyFileSystem& files) {
         s.BackupDelete = true;
         s.BackupTrash = false;
         t.File("src/a.txt", "a");
         t.File("src/sub/x.txt", "x");
         t.File("dst/src/sub/y.txt", "y");
         t.File("dst/src/orphan.txt", "o");
         const std::string unreadable = t.S("src/sub");
         // The match is by prefix, so src/sub and everything beneath it fail to be read, while src
         // itself reads normally.
         files.ReadFolderFault = [unreadable](const std::string& folder) {
             return folder.rfind(unreadable, 0) == 0
                        ? std::make_error_code(std::errc::permission_denied)
                        : std::error_code{};
         };
     }},
    {"RestoreBringsBackMissingAndChanged", 1,
     [](PreviewTest& t, CSettings&, CFaultyFileSystem&) {
         t.File("dst/src/lost.txt", "lost");
         t.File("dst/src/sub/lost2.txt", "lost too");
         t.File("dst/src/changed.txt", "backup copy");
         t.File("src/changed.txt", "changed since");
         // This file exists only in the source. Its name states that a restore never removes it,
         // so it must not appear in either list.
         t.File("src/extra.txt", "never removed by a restore");
     }},
};

INSTANTIATE_TEST_SUITE_P(Trees, PreviewMatchesRun, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PreviewTest, ItemsCarryTheirSourcesSizesAndTotals) {
    AddEntry();
    File("src/a.txt", "12345");
    File("src/b.txt", "new");
    File("dst/src/b.txt", "old!!");
    const CPreview preview = Preview(0);
    ASSERT_EQ(preview.Entries.size(), 1u);
    EXPECT_EQ(preview.Entries[0].BackupFolder, S("dst/src"));
    EXPECT_EQ(preview.Added.Count, 1u); // dst/src/a.txt only: dst/src exists
    bool sawA = false;
    for (const CPreviewItem& item : preview.Entries[0].Items)
        if (item.Path == S("dst/src/a.txt")) {
            sawA = true;
            EXPECT_EQ(item.SourcePath, S("src/a.txt"));
            // Five bytes from the content "12345".
            EXPECT_EQ(item.Size, 5u);
            EXPECT_FALSE(item.Folder);
        }
    EXPECT_TRUE(sawA);
    EXPECT_EQ(preview.Updated.Count, 1u);
    // 3 is the size of the source "new", not of the 5-byte backup copy "old!!", so Bytes counts
    // what would be written.
    EXPECT_EQ(preview.Updated.Bytes, 3u);
}

TEST_F(PreviewTest, TellsOfTheMassDeletionQuestionWithoutAsking) {
    AddEntry();
    Settings.BackupDelete = true;
    File("src/kept.txt", "k");
    File("dst/src/kept.txt", "k");
    // Twelve files exist only in the backup, plus kept.txt, so the backup holds 13 items, of which
    // 12 would be deleted.
    for (int i = 0; i < 12; ++i)
        File("dst/src/gone" + std::to_string(i) + ".txt", "g");
    const CPreview preview = Preview(0);
    ASSERT_EQ(preview.Entries.size(), 1u);
    EXPECT_TRUE(preview.Entries[0].WouldAsk);
    EXPECT_EQ(preview.Entries[0].DeleteItems, 12u);
    EXPECT_EQ(preview.Entries[0].Held, 13u);
    EXPECT_EQ(preview.Deleted.Count, 12u);
    // The preview records that the run would ask, yet it shows no prompt and deletes nothing.
    EXPECT_TRUE(Ui.PromptTexts().empty());
    EXPECT_TRUE(fs::exists(P("dst/src/gone0.txt")));
}

TEST_F(PreviewTest, AnEntryTheRunWouldRefuseHasItsReasonAndNoItems) {
    AddEntry("src", "src/inside"); // its backup would land inside its own source
    AddEntry("other", "dst");
    File("src/a.txt", "a");
    File("other/b.txt", "b");
    const CPreview preview = Preview(0);
    ASSERT_EQ(preview.Entries.size(), 2u);
    // The refused entry names its reason and lists nothing, while the other entry still runs, so
    // the preview as a whole is not empty.
    EXPECT_NE(preview.Entries[0].Refusal.find("lies inside its source folder"), std::string::npos)
        << preview.Entries[0].Refusal;
    EXPECT_TRUE(preview.Entries[0].Items.empty());
    EXPECT_TRUE(preview.Entries[1].Refusal.empty());
    EXPECT_FALSE(preview.NothingRuns());
    // Making the preview did not create the backup folder that was refused.
    EXPECT_FALSE(fs::exists(P("src/inside")));

    // With the second entry gone, only the refused one remains, so nothing would run.
    Set.RemoveBackup(1);
    EXPECT_TRUE(Preview(0).NothingRuns());
}

} // namespace
} // namespace corvane::test
