// The Action Summary window: caption, the five texts, which "View..." buttons are enabled,
// and the lists those buttons open.
#include "gui/summary/ActionSummaryDlg.h"

#include "gui/base/SortListCtrl.h"
#include "gui/summary/ViewFoldersDlg.h"
#include "platform/FileSystem.h"
#include "settings/Settings.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace corvane::gui {
namespace {

// Builds a normal file with a fixed write time, so only the path and size differ between entries.
CFileInfo File(const std::string& path, std::uint64_t size) {
    CFileInfo info;
    info.Path = path;
    info.Attributes = FileAttributeNormal;
    info.Size = size;
    info.Written = FileTimeFromUnixSeconds(1'700'000'000);
    return info;
}
// A folder is a zero-size File with the directory attribute. It adds to the folder counts but not
// to the size totals.
CFileInfo Folder(const std::string& path) {
    CFileInfo info = File(path, 0);
    info.Attributes = FileAttributeDirectory;
    return info;
}

// Each test gets a fresh store, settings and values. Opened records every path the dialog asked to
// open.
struct ActionSummaryFixture : ::testing::Test {
    RegistryStore Store = RegistryStore::UserStore();
    CSettings Settings{Store};
    CDialogValues Values;
    CWindowContext Context{Store, Settings, Values};
    QStringList Opened;

    std::unique_ptr<CActionSummaryDlg> Open(const CActionSummary& summary) {
        // The open callback records the path instead of launching anything, and returns true to
        // report success.
        auto dialog = std::make_unique<CActionSummaryDlg>(Context, summary, nullptr,
                                                          [this](const QString& path) {
                                                              Opened << path;
                                                              return true;
                                                          });
        dialog->show();
        // Waits until the window is exposed, so positions such as y() are laid out before the
        // tests compare them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static QString Text(const CActionSummaryDlg& dialog, const char* name) {
        return dialog.ControlAs<QLabel>(name)->text();
    }
    static bool Enabled(const CActionSummaryDlg& dialog, const char* name) {
        return dialog.ControlAs<QPushButton>(name)->isEnabled();
    }
    // Clicks a "View..." button and returns the View Folders window it opened.
    static CViewFoldersDlg* View(CActionSummaryDlg& dialog, const char* name) {
        QTest::mouseClick(dialog.ControlAs<QPushButton>(name), Qt::LeftButton);
        CViewFoldersDlg* view = nullptr;
        // Polls for up to 3000 ms until the child window is visible and no longer Filling, so Rows
        // sees the whole list. On timeout it returns null, which the callers' ASSERT_NE catches.
        const bool shown = QTest::qWaitFor(
            [&] {
                view = dialog.findChild<CViewFoldersDlg*>();
                return view && view->isVisible() && !view->Filling();
            },
            3000);
        return shown ? view : nullptr;
    }
    // Reads column 0 row by row in display order, so the expected lists follow the list's own
    // sorting.
    static QStringList Rows(CViewFoldersDlg& view) {
        QStringList rows;
        auto* list = view.ControlAs<CSortListCtrl>("foldersList");
        for (int i = 0; i < list->RowCount(); ++i)
            rows << list->Row(i)->text(0);
        return rows;
    }
};

TEST_F(ActionSummaryFixture, NothingAddedShowsZeroCountsWithoutASizeAndDisablesItsViewButton) {
    CActionSummary summary;
    summary.Set.ActiveAction = ActionKind::Backup;
    for (const char* name : {"/b/1", "/b/2", "/b/3"})
        summary.FilesModified.Append(File(name, 512));
    auto dialog = Open(summary);
    EXPECT_EQ(dialog->windowTitle(), "Backup Summary");
    // The added and deleted texts count both files and folders. With nothing counted no size is
    // appended, and the View button stays disabled.
    EXPECT_EQ(Text(*dialog, "addedText"), "0 files, 0 folders");
    EXPECT_FALSE(Enabled(*dialog, "addedView"));
    EXPECT_EQ(Text(*dialog, "updatedText"), "3 files (1.50 kB)");
    EXPECT_TRUE(Enabled(*dialog, "updatedView"));
    EXPECT_EQ(Text(*dialog, "deletedText"), "0 files, 0 folders");
    EXPECT_FALSE(Enabled(*dialog, "deletedView"));
    EXPECT_FALSE(Enabled(*dialog, "processedView"));
    // Elapsed is left at its default here, which shows as 00:00:00.
    EXPECT_EQ(Text(*dialog, "timeText"), "00:00:00");
}

TEST_F(ActionSummaryFixture, CountsSizesAndTimeOfARestore) {
    CActionSummary summary;
    summary.Set.ActiveAction = ActionKind::Restore;
    // 25 × 3600 + 120 = 90120 s. Minus one day (86400 s) that leaves 3720 s, which is the 01:02:00
    // expected below.
    summary.Elapsed = 25 * 3600 + 2 * 60; // whole days are not shown
    summary.FoldersAdded.Append(Folder("/s/new"));
    summary.FilesAdded.Append(File("/s/new/a", 1024));
    summary.FilesAdded.Append(File("/s/new/b", 1024));
    summary.FoldersDeleted.Append(Folder("/s/old")); // folders alone enable the button
    summary.FoldersProcessed.Append(Folder("/s/empty"));
    auto dialog = Open(summary);
    EXPECT_EQ(dialog->windowTitle(), "Restore Summary");
    // Two 1024-byte files make 2048 bytes, shown as "2.00 kB". The folder is counted but adds no
    // size, and the count keeps the plural "folders" even for 1.
    EXPECT_EQ(Text(*dialog, "addedText"), "2 files, 1 folders (2.00 kB)");
    EXPECT_TRUE(Enabled(*dialog, "addedView"));
    // The updated line names files only, with no folder count.
    EXPECT_EQ(Text(*dialog, "updatedText"), "0 files");
    EXPECT_FALSE(Enabled(*dialog, "updatedView"));
    EXPECT_EQ(Text(*dialog, "deletedText"), "0 files, 1 folders");
    EXPECT_TRUE(Enabled(*dialog, "deletedView"));
    EXPECT_EQ(Text(*dialog, "processedText"), "0 files, 1 folders");
    EXPECT_TRUE(Enabled(*dialog, "processedView"));
    EXPECT_EQ(Text(*dialog, "timeText"), "01:02:00");
}

TEST_F(ActionSummaryFixture, EachViewButtonListsItsFoldersAndFilesUnderItsCaption) {
    CActionSummary summary;
    summary.FoldersAdded.Append(Folder("/t/added-dir"));
    summary.FilesAdded.Append(File("/t/added-dir/new.txt", 3));
    summary.FilesModified.Append(File("/t/changed.txt", 4));
    summary.FoldersDeleted.Append(Folder("/t/gone-dir"));
    summary.FilesDeleted.Append(File("/t/gone.txt", 5));
    // The processed items are appended out of name order, so the expected rows check that the list
    // sorts them.
    summary.FoldersProcessed.Append(Folder("/t/added-dir"));
    summary.FilesProcessed.Append(File("/t/changed.txt", 4));
    summary.FilesProcessed.Append(File("/t/added-dir/new.txt", 3));
    auto dialog = Open(summary);

    struct Case {
        const char* button;
        QString caption;
        QStringList rows; // sorted by name
    };
    const Case cases[] = {
        {"addedView", "Added Files/Folders", {"/t/added-dir", "/t/added-dir/new.txt"}},
        {"updatedView", "Updated Files/Folders", {"/t/changed.txt"}},
        {"deletedView", "Deleted Files/Folders", {"/t/gone-dir", "/t/gone.txt"}},
        {"processedView",
         "Processed Files/Folders",
         {"/t/added-dir", "/t/added-dir/new.txt", "/t/changed.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        CViewFoldersDlg* view = View(*dialog, c.button);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), c.caption);
        EXPECT_EQ(Rows(*view), c.rows);
        // Escape closes the view. The wait then confirms it is gone, so the next View call's
        // findChild cannot return the old window.
        QTest::keyClick(view, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->findChild<CViewFoldersDlg*>(); }));
    }

    // An item opens from there with the desktop's program.
    CViewFoldersDlg* view = View(*dialog, "deletedView");
    ASSERT_NE(view, nullptr);
    auto* list = view->ControlAs<CSortListCtrl>("foldersList");
    // In the sorted deleted list, row 0 is /t/gone-dir and row 1 is /t/gone.txt.
    const QPoint row = list->visualItemRect(list->Row(1)).center();
    // A single click first selects the row, then the double click opens it through the fixture's
    // callback.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    // Only the clicked file reached the callback, and only once.
    EXPECT_EQ(Opened, QStringList({"/t/gone.txt"}));
}

TEST_F(ActionSummaryFixture, FoldersThatCouldNotBeReadAreToldAndTheLogNamedOnlyWhenKept) {
    struct Case {
        std::size_t Folders;
        bool Log;
        const char* Text;
    };
    // Unlike the counts above, this line uses the singular "folder" for 1. The log hint is added
    // only when logging is on.
    for (const Case& c :
         {Case{2, true, "2 folders (see the log)"}, Case{1, true, "1 folder (see the log)"},
          Case{2, false, "2 folders"}, Case{1, false, "1 folder"}}) {
        // Set before Open, so the dialog built in this pass sees it. Each pass destroys the
        // previous dialog when `dialog` goes out of scope.
        Settings.LogActivate = c.Log;
        CActionSummary unread;
        unread.UnreadFolders = c.Folders;
        auto dialog = Open(unread);
        EXPECT_EQ(dialog->ControlAs<QLabel>("notReadText")->text(), c.Text);
    }
    QStringList texts;

    CActionSummary nothing;
    nothing.Set.ActiveAction = ActionKind::Restore;
    nothing.NothingRead = true;
    auto failed = Open(nothing);
    // Looks through every label's text, because this message is checked without an object name.
    // The joined texts print if the check fails.
    texts.clear();
    for (QLabel* label : failed->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("No backup folder could be read.")) << texts.join('|').toStdString();
}

TEST_F(ActionSummaryFixture, ACancelledRunSaysSoFirst) {
    CActionSummary cancelled;
    cancelled.Cancelled = true;
    auto dialog = Open(cancelled);
    const auto* line = dialog->ControlAs<QLabel>("cancelledText");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "The backup was cancelled; below is what it did until then.");
    // The cancelled line must sit above the counts.
    EXPECT_LT(line->y(), dialog->ControlAs<QLabel>("addedText")->y());
    // With Cancelled unset the control does not exist at all: ControlAs returns null rather than a
    // hidden label.
    EXPECT_EQ(Open(CActionSummary{})->ControlAs<QLabel>("cancelledText"), nullptr);
}

// Only a clean run goes without a result line; the others never read as plainly completed.
TEST_F(ActionSummaryFixture, ARunWithErrorsOrAFailureSaysSoFirst) {
    struct {
        RunOutcome Outcome;
        std::size_t Errors;
        const char* Failure;
        // The result text is built from the outcome: the error count gets ", see the log", and the
        // failure text follows "Failed: ".
        const char* Expected; // nullptr: no result line
    } cases[] = {
        {RunOutcome::Completed, 0, "", nullptr},
        {RunOutcome::CompletedWithErrors, 2, "", "Completed with errors (2 errors, see the log)"},
        {RunOutcome::Failed, 0, "The backup drive is missing.",
         "Failed: The backup drive is missing."},
    };
    for (const auto& row : cases) {
        CActionSummary summary;
        summary.Outcome = row.Outcome;
        summary.Errors = row.Errors;
        summary.Failure = row.Failure;
        auto dialog = Open(summary);
        const auto* line = dialog->ControlAs<QLabel>("resultText");
        if (!row.Expected) {
            // A clean run creates no resultText control, so the position check is skipped.
            EXPECT_EQ(line, nullptr);
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), row.Expected);
        // Like the cancelled line, the result line must appear above the counts.
        EXPECT_LT(line->y(), dialog->ControlAs<QLabel>("addedText")->y());
    }
}

} // namespace
} // namespace corvane::gui
