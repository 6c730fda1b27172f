// The Browse Backup window on a real backup folder: the tree filled in the background with
// version counts, the search, restoring chosen items to the source or a chosen folder with the
// question before a newer file, the Versions window from it, and the View Folders window's
// Restore to Source button.
#include "gui/browse/BrowseBackupDlg.h"

#include "engine/Versions.h"
#include "gui/base/SortListCtrl.h"
#include "gui/summary/ViewFoldersDlg.h"
#include "platform/LocalFileSystem.h"
#include "settings/Settings.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

namespace corvane::gui {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// A whole-second time shared by all backup copies and by the two version runs, named from kTime
// and kTime + 60, so each run holds an older a.txt and the Versions column can count 2.
constexpr std::int64_t kTime = 1'700'000'000;

// Both entries are set to the same whole second, the first as access time and the second as
// modification time; a failed ASSERT here leaves only this helper, not the calling SetUp.
void SetTime(const fs::path& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
}

struct BrowseBackupTest : test::TempDirTest {
    void SetUp() override {
        TempDirTest::SetUp();
        // Logging is switched on so the restore test can find its "Restored 2 files of" line in
        // corvane.log.
        Settings.LogActivate = true;
        Settings.LogFileName = S("corvane.log");
        // The backup copy of source folder src lives under bak/src; "a backup" is 8 bytes, which
        // is what the size column must show for a.txt.
        WriteFile(P("bak/src/a.txt"), "a backup");
        WriteFile(P("bak/src/docs/Notes.txt"), "notes backup");
        WriteFile(P("bak/src/docs/deep/plan.txt"), "plan backup");
        // Every backup copy gets kTime, so a source file later stamped kTime + 100 counts as newer
        // and brings up the overwrite question.
        for (const char* file : {"a.txt", "docs/Notes.txt", "docs/deep/plan.txt"})
            SetTime(P(std::string("bak/src/") + file), kTime);
        WriteFile(P("bak/src.versions/" + VersionRunName(kTime) + "/a.txt"), "a older");
        WriteFile(P("bak/src.versions/" + VersionRunName(kTime + 60) + "/a.txt"), "a old");
        // src starts empty, so only a.txt, written by a test, can already exist at the target;
        // elsewhere is where Restore To goes.
        fs::create_directories(P("src"));
        fs::create_directories(P("elsewhere"));
        Entry.SourceFolder = S("src");
        Entry.DestinationFolder = S("bak");
    }

    // The folder chooser always answers elsewhere, and the overwrite question records each target
    // in Asked and returns the current Answer. The wait covers the first background fill of the
    // tree; it is an EXPECT because this helper returns a value.
    std::unique_ptr<CBrowseBackupDlg> Make() {
        auto dialog =
            std::make_unique<CBrowseBackupDlg>(Context, Files, Entry, nullptr, [this](QWidget*) {
                return QString::fromStdString(S("elsewhere"));
            });
        dialog->SetOverwriteQuestion([this](const std::string&, const std::string& target) {
            Asked.push_back(target);
            return Answer;
        });
        dialog->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->Busy(); }, 5000));
        return dialog;
    }

    static QTreeWidget& Tree(CBrowseBackupDlg& dialog) {
        return *dialog.ControlAs<QTreeWidget>("backupTree");
    }
    // Looks only at the direct children of `parent`, by the text of column 0, and gives nullptr
    // when none matches, so deeper items need the path walked one level at a time.
    static QTreeWidgetItem* Find(QTreeWidgetItem* parent, const QString& name) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        return nullptr;
    }
    static QString Status(CBrowseBackupDlg& dialog) {
        return dialog.ControlAs<QLabel>("statusText")->text();
    }

    RegistryStore Store = RegistryStore::UserStore();
    CSettings Settings{Store};
    CDialogValues Values;
    CWindowContext Context{Store, Settings, Values};
    CLocalFileSystem Files;
    CBackup Entry;
    std::vector<std::string> Asked;
    // Skip by default, so the first restore leaves a newer source file as it is.
    OverwriteAnswer Answer = OverwriteAnswer::Skip;
};

TEST_F(BrowseBackupTest, TheTreeOpensFolderByFolderAndTheSearchListsMatchesFlat) {
    auto dialog = Make();
    QTreeWidget& tree = Tree(*dialog);
    QTreeWidgetItem* root = tree.invisibleRootItem();
    // docs comes before a.txt although "a" sorts before "d", so folders are listed ahead of files.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "docs");
    QTreeWidgetItem* a = Find(root, "a.txt");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(CBrowseBackupDlg::kSizeColumn), "8");
    EXPECT_EQ(a->text(CBrowseBackupDlg::kVersionsColumn), "2");
    EXPECT_EQ(root->child(0)->childCount(), 0) << "a folder is listed when it is opened";

    // Expanding starts the background listing of docs; Busy goes false once its children are in.
    tree.expandItem(root->child(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Busy(); }, 5000));
    EXPECT_TRUE(Find(root->child(0), "Notes.txt"));
    EXPECT_TRUE(Find(root->child(0), "deep"));

    auto* search = dialog->ControlAs<QLineEdit>("searchEdit");
    // Typed in upper case, the search still finds plan.txt, and shows it as one flat row with its
    // path under the backup root.
    QTest::keyClicks(search, "PLAN");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Busy(); }, 5000));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "docs/deep/plan.txt");

    search->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Busy(); }, 5000));
    EXPECT_EQ(tree.topLevelItemCount(), 2) << "an empty search shows the tree again";
}

// src/a.txt is stamped kTime + 100, newer than its backup copy. The docs files have no source
// copy, so they restore without a question. With Answer Skip that gives 2 restored (Notes.txt,
// plan.txt) and 1 skipped (a.txt).
TEST_F(BrowseBackupTest, ChosenItemsGoToTheSourceAskingBeforeANewerFileAndToAChosenFolder) {
    WriteFile(P("src/a.txt"), "a newer");
    SetTime(P("src/a.txt"), kTime + 100);
    auto dialog = Make();
    QTreeWidget& tree = Tree(*dialog);
    auto* restore = dialog->ControlAs<QPushButton>("restoreButton");
    auto* restoreTo = dialog->ControlAs<QPushButton>("restoreToButton");
    // With nothing selected Restore stays disabled.
    EXPECT_FALSE(restore->isEnabled());

    Find(tree.invisibleRootItem(), "a.txt")->setSelected(true);
    Find(tree.invisibleRootItem(), "docs")->setSelected(true);
    ASSERT_TRUE(restore->isEnabled());
    restore->click();
    EXPECT_EQ(Asked, std::vector<std::string>{S("src/a.txt")});
    EXPECT_EQ(ReadFile(P("src/a.txt")), "a newer");
    EXPECT_EQ(ReadFile(P("src/docs/deep/plan.txt")), "plan backup");
    EXPECT_TRUE(Status(*dialog).startsWith("Restored 2 files; 1 skipped"))
        << Status(*dialog).toStdString();
    EXPECT_NE(ReadFile(P("corvane.log")).find("Restored 2 files of"), std::string::npos);

    // The same selection again, now answered with Overwrite, replaces the newer source file with
    // the backup copy.
    Answer = OverwriteAnswer::Overwrite;
    restore->click();
    EXPECT_EQ(ReadFile(P("src/a.txt")), "a backup");

    // Restore To takes the chooser's folder and keeps the layout under it, so docs/Notes.txt lands
    // in elsewhere/docs.
    restoreTo->click();
    EXPECT_EQ(ReadFile(P("elsewhere/a.txt")), "a backup");
    EXPECT_EQ(ReadFile(P("elsewhere/docs/Notes.txt")), "notes backup");
}

TEST_F(BrowseBackupTest, VersionsOpensForASingleFileOnly) {
    auto dialog = Make();
    QTreeWidget& tree = Tree(*dialog);
    auto* versions = dialog->ControlAs<QPushButton>("versionsButton");
    // A folder alone does not enable Versions; one selected file does.
    Find(tree.invisibleRootItem(), "docs")->setSelected(true);
    EXPECT_FALSE(versions->isEnabled());
    tree.clearSelection();
    Find(tree.invisibleRootItem(), "a.txt")->setSelected(true);
    ASSERT_TRUE(versions->isEnabled());
    versions->click();
    auto* window = dialog->findChild<CVersionsDlg*>();
    ASSERT_TRUE(window);
    // One row for each of the two version runs made in SetUp.
    EXPECT_EQ(window->ControlAs<CSortListCtrl>("versionsList")->RowCount(), 2);
    window->close();
}

TEST_F(BrowseBackupTest, AMissingBackupFolderSaysSo) {
    // There is no bak/never to read, so the tree stays empty and the status says so.
    Entry.SourceFolder = S("never");
    auto dialog = Make();
    EXPECT_EQ(Tree(*dialog).topLevelItemCount(), 0);
    EXPECT_TRUE(Status(*dialog).contains("cannot be read"));
}

TEST_F(BrowseBackupTest, ViewFoldersHandsTheSelectedRowsToRestore) {
    CFileInfoList records;
    for (const char* name : {"src/a.txt", "src/docs"}) {
        CFileInfo info;
        info.Path = S(name);
        info.Attributes = FileAttributeNormal;
        records.Insert(info, InsertAppend);
    }
    CViewFoldersDlg view(Context, {}, std::move(records));
    auto* restore = view.ControlAs<QPushButton>("restoreButton");
    // The button stays hidden until a restore handler is set.
    EXPECT_TRUE(restore->isHidden());
    std::vector<std::string> handed;
    view.SetRestoreHandler([&handed](const std::vector<std::string>& paths) { handed = paths; });
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.Filling(); }, 5000));
    auto& list = *view.ControlAs<CSortListCtrl>("foldersList");
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_FALSE(restore->isHidden());
    list.selectAll();
    restore->click();
    // The order of the handed paths is not fixed, so they are sorted before comparing.
    std::sort(handed.begin(), handed.end());
    EXPECT_EQ(handed, (std::vector<std::string>{S("src/a.txt"), S("src/docs")}));
}

} // namespace
} // namespace corvane::gui
