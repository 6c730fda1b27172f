// The Versions window (its list, buttons that need a selection, restoring), the View Folders
// window's way to it, and the Set Options window.
#include "gui/versions/VersionsDlg.h"

#include "gui/base/SortListCtrl.h"
#include "gui/main/SetOptionsDlg.h"
#include "gui/summary/ViewFoldersDlg.h"
#include "platform/LocalFileSystem.h"
#include "session/Set.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace corvane::gui {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// Two version runs are named from this time and from it plus 60, so their order in the list is
// known: the run at kTime + 60 is the newer one.
constexpr std::int64_t kTime = 1'700'000'000;

// Each test gets a backup folder bak/src whose doc/a.txt holds "now", and two version runs of it
// under bak/src.versions: "older" at kTime and "old" at kTime + 60.
struct VersionsWindowTest : test::TempDirTest {
    void SetUp() override {
        TempDirTest::SetUp();
        WriteFile(P("bak/src/doc/a.txt"), "now");
        WriteFile(P("bak/src.versions/" + VersionRunName(kTime) + "/doc/a.txt"), "older");
        WriteFile(P("bak/src.versions/" + VersionRunName(kTime + 60) + "/doc/a.txt"), "old");
        // The empty folder is the target of restoring elsewhere, and a test checks that it stays
        // empty.
        fs::create_directories(P("elsewhere"));
    }

    // The folder chooser is replaced by a lambda that returns chosen, so passing an empty QString
    // plays a chooser the user cancelled.
    std::unique_ptr<CVersionsDlg> Make(QString chosen) {
        return std::make_unique<CVersionsDlg>(Context, Files,
                                              CVersionPlace{S("bak/src"), "doc/a.txt"}, nullptr,
                                              [chosen](QWidget*) { return chosen; });
    }

    // Context takes Store, Settings and Values, and members are built in declaration order, so
    // these three must stay declared above it.
    RegistryStore Store = RegistryStore::UserStore();
    CSettings Settings{Store};
    CDialogValues Values;
    CWindowContext Context{Store, Settings, Values};
    CLocalFileSystem Files;
};

TEST_F(VersionsWindowTest, ListsNewestFirstAndRestoresTheSelectedVersion) {
    auto dialog = Make(QString::fromStdString(S("elsewhere")));
    auto& list = *dialog->ControlAs<CSortListCtrl>("versionsList");
    auto* toBackup = dialog->ControlAs<QPushButton>("restoreBackupButton");
    auto* toFolder = dialog->ControlAs<QPushButton>("restoreToButton");
    ASSERT_EQ(2, list.RowCount());
    // Row 0 is the newer run. Its second column is expected to be 3, the length of the "old" it
    // holds.
    EXPECT_EQ(kTime + 60, list.CellNumber(0, 0));
    EXPECT_EQ(3, list.CellNumber(0, 1));
    // Both restore buttons need a selected row, and none is selected yet.
    EXPECT_FALSE(toBackup->isEnabled());
    EXPECT_FALSE(toFolder->isEnabled());

    // Row 1 is the older run, so restoring it into the backup replaces "now" with "older".
    list.setCurrentItem(list.Row(1));
    ASSERT_TRUE(toBackup->isEnabled());
    toBackup->click();
    EXPECT_EQ("older", ReadFile(P("bak/src/doc/a.txt")));
    EXPECT_TRUE(dialog->ControlAs<QLabel>("statusText")->text().startsWith("Restored"));

    // Restoring to the chosen folder puts a.txt directly in elsewhere, without the doc subfolder.
    list.setCurrentItem(list.Row(0));
    toFolder->click();
    EXPECT_EQ("old", ReadFile(P("elsewhere/a.txt")));
    // The restore copies the file, so the version it came from is still there afterwards.
    EXPECT_EQ("old", ReadFile(P("bak/src.versions/" + VersionRunName(kTime + 60) + "/doc/a.txt")));
}

TEST_F(VersionsWindowTest, CancelledChooserRestoresNothingAndAFileWithoutVersionsListsNone) {
    // Since the chooser returns nothing, clicking the button must write nothing to elsewhere.
    auto dialog = Make({});
    auto& list = *dialog->ControlAs<CSortListCtrl>("versionsList");
    list.setCurrentItem(list.Row(0));
    dialog->ControlAs<QPushButton>("restoreToButton")->click();
    EXPECT_TRUE(fs::is_empty(P("elsewhere")));

    // No run holds doc/b.txt, so the list is empty and the restore button has no row to enable it.
    CVersionsDlg none(Context, Files, CVersionPlace{S("bak/src"), "doc/b.txt"}, nullptr,
                      [](QWidget*) { return QString(); });
    EXPECT_EQ(0, none.ControlAs<CSortListCtrl>("versionsList")->RowCount());
    EXPECT_FALSE(none.ControlAs<QPushButton>("restoreBackupButton")->isEnabled());
}

TEST_F(VersionsWindowTest, ViewFoldersOffersVersionsForFilesWithAPlace) {
    // The records are the folder src/doc, the file src/doc/a.txt inside the backup's source
    // folder, and /other/b.txt outside any backup.
    CFileInfoList records;
    for (const auto& [path, folder] :
         {std::pair{S("src/doc"), true}, std::pair{S("src/doc/a.txt"), false},
          std::pair{std::string("/other/b.txt"), false}}) {
        CFileInfo record;
        record.Path = path;
        record.Attributes = folder ? FileAttributeDirectory : FileAttributeNormal;
        records.Insert(record, InsertAppend);
    }
    CSet set;
    CBackup entry;
    entry.SourceFolder = S("src");
    entry.DestinationFolder = S("bak");
    set.AddBackup(entry);

    // Without SetVersionLookup the window offers no way to the Versions window, so the button is
    // hidden.
    CViewFoldersDlg plain(Context, {}, records, nullptr, [](const QString&) { return true; });
    EXPECT_TRUE(plain.ControlAs<QPushButton>("versionsButton")->isHidden());

    CViewFoldersDlg view(Context, {}, records, nullptr, [](const QString&) { return true; });
    view.SetVersionLookup(Files,
                          [&set](const std::string& path) { return VersionPlaceOf(set, path); });
    view.show();
    auto& list = *view.ControlAs<CSortListCtrl>("foldersList");
    auto* button = view.ControlAs<QPushButton>("versionsButton");
    EXPECT_FALSE(button->isHidden());
    ASSERT_EQ(3, list.RowCount());
    for (int row = 0; row < list.RowCount(); ++row) {
        list.setCurrentItem(list.Row(row));
        // Of the three rows, only the file under the set's source folder has a version place, and
        // only that row may enable the button.
        const bool withPlace = list.CellText(row, 0) == QString::fromStdString(S("src/doc/a.txt"));
        EXPECT_EQ(withPlace, button->isEnabled()) << list.CellText(row, 0).toStdString();
    }
}

// A new set starts with versions off, 30 days and 10 versions, and the days field stays disabled
// until the check box is ticked.
TEST(SetOptionsWindow, ShowsAndAppliesTheVersionSettings) {
    RegistryStore store = RegistryStore::UserStore();
    CSettings settings{store};
    CDialogValues values;
    CWindowContext context{store, settings, values};
    CSet set;
    CSetOptionsDlg dialog(context, set);
    auto* keep = dialog.ControlAs<QCheckBox>("keepVersionsCheck");
    auto* days = dialog.ControlAs<QLineEdit>("versionDaysEdit");
    auto* count = dialog.ControlAs<QLineEdit>("versionCountEdit");
    EXPECT_FALSE(keep->isChecked());
    EXPECT_EQ("30", days->text());
    EXPECT_EQ("10", count->text());
    EXPECT_FALSE(days->isEnabled());

    keep->setChecked(true);
    EXPECT_TRUE(days->isEnabled());
    // These are edge inputs: 0 days is kept as 0, and a count too large for int32 is expected to
    // come back as the int32 maximum.
    days->setText("0");
    count->setText("99999999999");
    CSet edited;
    // ApplyTo writes into a fresh set, so every value checked below comes from the window's
    // fields.
    dialog.ApplyTo(edited);
    EXPECT_EQ(1, edited.KeepVersions);
    EXPECT_EQ(0, edited.VersionDays);
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), edited.VersionCount);
}

} // namespace
} // namespace corvane::gui
