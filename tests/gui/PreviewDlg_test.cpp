// The Preview window on real trees: opened from the main window (Ctrl+P), it lists what the
// run would change without changing it, filters by kind, and its Execute runs that action.
#include "engine/Preview.h"
#include "gui/base/SortListCtrl.h"
#include "gui/main/MainDlg.h"
#include "gui/preview/PreviewDlg.h"
#include "support/FaultyFileSystem.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace corvane::gui {
namespace {

namespace fs = std::filesystem;

// Polls with QTest::qWaitFor until some child of type W is visible, or until timeoutMs passes. It
// returns that window, or null on timeout, so the bool from qWaitFor is dropped. If several are
// visible, the last one in findChildren order wins.
template <class W> W* WaitForWindow(const QWidget& parent, int timeoutMs = 5000) {
    W* found = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // Only visible windows count, so a hidden window of the same type left from an earlier
            // step is not returned.
            for (W* window : parent.findChildren<W*>())
                if (window->isVisible())
                    found = window;
            return found != nullptr;
        },
        timeoutMs));
    return found;
}

// Each listed path below the test folder with its Change text; hidden rows left out.
std::map<std::string, QString> ShownRows(CPreviewDlg& dialog, const std::string& root) {
    // Column 1 holds the backup path and column 0 the Change text. Each key is the path with root
    // cut off, so ".../backup/src/new.txt" becomes "new.txt". Every listed path must start with
    // root, or substr goes wrong.
    auto* list = dialog.ControlAs<CSortListCtrl>("previewList");
    std::map<std::string, QString> rows;
    for (int row = 0; row < list->RowCount(); ++row)
        if (!list->Row(row)->isHidden())
            rows[list->CellText(row, 1).toStdString().substr(root.size())] = list->CellText(row, 0);
    return rows;
}

// Hands the fault-injecting file system to the main window, so every folder read of a preview or a
// run goes through Files.
struct PreviewDlgTest : test::MainWindowFixture {
    // Folder reads wait while Held is set: a preview that lasts as long as a test wants.
    test::CFaultyFileSystem Files;
    std::atomic<bool> Held{false};

    PreviewDlgTest() : MainWindowFixture(nullptr, &Files) {
        // Blocks each folder read for as long as Held is true, then returns an empty error_code so
        // the read goes on normally. Held is atomic because the test thread sets it while reading
        // threads poll it.
        Files.ReadFolderFault = [this](const std::string&) {
            while (Held.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::error_code();
        };
    }

    // src holds a new and a changed file; its backup a file since removed from src.
    void ArrangeTrees() {
        // Deletions are on so the backup's gone.txt is expected as a Delete row. The totals below
        // follow from the file texts: "new" is 3 bytes, "changed content" 15 and "gone" 4.
        App->Settings.BackupDelete = true;
        App->Settings.BackupTrash = false;
        test::WriteFile(P("src/new.txt"), "new");
        test::WriteFile(P("src/changed.txt"), "changed content");
        test::WriteFile(P("backup/src/changed.txt"), "old");
        // Three files with equal content on both sides. After the times below match, they are
        // expected to be absent from the list.
        for (const char* name : {"a", "b", "c"}) {
            test::WriteFile(P(std::string("src/same-") + name), name);
            test::WriteFile(P(std::string("backup/src/same-") + name), name);
        }
        test::WriteFile(P("backup/src/gone.txt"), "gone");
        // Equal times, so the files of both sides that match count as the same.
        for (const auto& item : fs::recursive_directory_iterator(Dir))
            if (item.is_regular_file() && item.path().filename().string().rfind("same-", 0) == 0)
                fs::last_write_time(item.path(),
                                    fs::file_time_type::clock::now() - std::chrono::hours(1));
        // One backup entry from src into backup, which the trees mirror as backup/src, added to
        // the active set so Execute and Preview have something to run.
        CBackup entry;
        entry.SourceFolder = S("src");
        entry.DestinationFolder = S("backup");
        entry.IncludeFiles = "*.*";
        entry.Recursive = 1;
        App->Session.SetAt(App->Session.ActiveSet).AddBackup(entry);
    }

    // The window is kept in the fixture's Window so it outlives this call. EXPECT rather than
    // ASSERT because the function returns a reference.
    CMainDlg& Open() {
        Window = std::make_unique<CMainDlg>(Deps());
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        return *Window;
    }

    // Waits for the dialog and then for its background fill to end, so the rows are complete when
    // the caller reads them. It returns null if no preview appeared within 5 s.
    CPreviewDlg* OpenPreviewByKey() {
        QTest::keyClick(Window.get(), Qt::Key_P, Qt::ControlModifier);
        CPreviewDlg* preview = WaitForWindow<CPreviewDlg>(*Window);
        if (preview)
            static_cast<void>(QTest::qWaitFor([preview] { return !preview->Filling(); }, 5000));
        return preview;
    }
};

TEST_F(PreviewDlgTest, CtrlPListsTheChangesByKindAndChangesNothing) {
    ArrangeTrees();
    Open();
    CPreviewDlg* preview = OpenPreviewByKey();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowModality(), Qt::WindowModal);
    const std::string root = S("backup/src/");
    const std::map<std::string, QString> all = {
        {"new.txt", "Add"}, {"changed.txt", "Update"}, {"gone.txt", "Delete"}};
    EXPECT_EQ(ShownRows(*preview, root), all);
    EXPECT_EQ(preview->ControlAs<QLabel>("previewTotals")->text(),
              QStringLiteral("Would add 1 (3 bytes), update 1 (15 bytes), delete 1 (4 bytes)."));
    EXPECT_FALSE(fs::exists(P("backup/src/new.txt")));
    EXPECT_TRUE(fs::exists(P("backup/src/gone.txt")));
    // The preview marks a run while it lists folders, so the flag must be back at 0 once the
    // window is open.
    EXPECT_EQ(App->ActionRunning.load(), 0) << "the preview kept the run flag";

    // The drop-down and ShowOnly filter the same rows; All brings every row back.
    auto* filter = preview->ControlAs<QComboBox>("previewFilter");
    // Filter index 1 to 3 show Add, Update and Delete, and 0 shows all. The 0 case comes last so
    // ShowOnly starts from the full list.
    const std::pair<int, std::map<std::string, QString>> filters[] = {
        {1, {{"new.txt", "Add"}}},
        {2, {{"changed.txt", "Update"}}},
        {3, {{"gone.txt", "Delete"}}},
        {0, all},
    };
    for (const auto& [index, rows] : filters) {
        filter->setCurrentIndex(index);
        EXPECT_EQ(ShownRows(*preview, root), rows) << index;
    }
    // ShowOnly must also move the drop-down, here to index 3 (Delete).
    preview->ShowOnly(CPreviewDlg::Shown::Deleted);
    EXPECT_EQ(filter->currentIndex(), 3);
    preview->reject();
}

TEST_F(PreviewDlgTest, ExecuteRunsThePreviewedActionOnTheTrees) {
    ArrangeTrees();
    Open();
    CPreviewDlg* preview = OpenPreviewByKey();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Preview().Action, ActionKind::Backup);
    preview->ControlAs<QPushButton>("executeButton")->click();
    // The run does not finish inside click(), so QTRY polls until the trees change.
    QTRY_VERIFY(fs::exists(P("backup/src/new.txt")));
    QTRY_VERIFY(!fs::exists(P("backup/src/gone.txt")));
    EXPECT_EQ(test::ReadFile(P("backup/src/changed.txt")), "changed content");
    // A run started from the preview is recorded under the active set's name.
    EXPECT_EQ(App->LastRun.SetName, App->Session.SetAt(App->Session.ActiveSet).Name);
}

TEST_F(PreviewDlgTest, PreviewIsEnabledWithExecuteAndNeverBesideARun) {
    Open();
    auto* execute = Window->ControlAs<QPushButton>("executeButton");
    auto* previewButton = Window->ControlAs<QPushButton>("previewButton");
    // An empty set: Ctrl+P does nothing, as Execute can't run.
    EXPECT_FALSE(execute->isEnabled());
    EXPECT_FALSE(previewButton->isEnabled());
    EXPECT_FALSE(Window->MenuAction(MainCommand::Preview)->isEnabled());
    EXPECT_EQ(Window->MenuAction(MainCommand::Preview)->shortcut(), QKeySequence("Ctrl+P"));
    QTest::keyClick(Window.get(), Qt::Key_P, Qt::ControlModifier);
    // Short timeout, since no window is expected here.
    EXPECT_EQ(WaitForWindow<CPreviewDlg>(*Window, 200), nullptr);

    ArrangeTrees();
    // Refresh makes the window re-evaluate its enabled states after ArrangeTrees added a backup to
    // the set.
    Window->Refresh();
    EXPECT_TRUE(execute->isEnabled());
    EXPECT_TRUE(previewButton->isEnabled());
    EXPECT_TRUE(Window->MenuAction(MainCommand::Preview)->isEnabled());

    // A run (or the scheduler's) is going: the preview says so and does not start.
    App->ActionRunning.store(1);
    previewButton->click();
    QMessageBox* busy = test::WaitForMessageBox(Window.get(), 2000);
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(busy->text().startsWith("A scheduled event is currently being executed"));
    busy->accept();
    App->ActionRunning.store(0);

    // While the preview lists the folders, no run starts.
    Held = true;
    previewButton->click();
    QTRY_COMPARE(App->ActionRunning.load(), 1);
    Window->RunCommand(MainCommand::Execute);
    EXPECT_FALSE(fs::exists(P("backup/src/new.txt")));
    Held = false;
    // Releasing Held lets the listing finish and the preview open. The run flag drops back to 0.
    CPreviewDlg* preview = WaitForWindow<CPreviewDlg>(*Window);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(App->ActionRunning.load(), 0);
    preview->reject();
}

TEST_F(PreviewDlgTest, CancelInTheWaitingWindowOpensNoPreview) {
    ArrangeTrees();
    Open();
    Held = true;
    Window->RunCommand(MainCommand::Preview);
    QDialog* wait = nullptr;
    // While reads are held, the only visible QDialog child is the waiting window. The assignment
    // inside QTRY keeps it once found.
    QTRY_VERIFY((wait = WaitForWindow<QDialog>(*Window, 100)) != nullptr);
    // Cancelled while the listing is still blocked. The listing ends only after Held is cleared,
    // so the cancel must stop it from opening a window.
    wait->reject();
    Held = false;
    QTRY_COMPARE(App->ActionRunning.load(), 0);
    // Gives a late preview time to appear before checking that none did.
    QTest::qWait(100);
    EXPECT_EQ(WaitForWindow<CPreviewDlg>(*Window, 100), nullptr);
}

// Notes and empty text without trees: what the window says is all in the preview it is given.
TEST_F(PreviewDlgTest, NotesEmptyTextAndLongListsFillInTheBackground) {
    // A preview built by hand, with no trees: one entry refused and one that would ask. The notes
    // text comes only from these fields.
    CPreview nothing;
    nothing.SetName = "Documents";
    CPreviewEntry refused;
    refused.SourceFolder = "/data/src";
    refused.Refusal = "its backup folder lies inside its source folder";
    CPreviewEntry asking;
    asking.SourceFolder = "/data/photos";
    asking.BackupFolder = "/mnt/backup/photos";
    asking.WouldAsk = true;
    // 40 deletions out of 50 held items, which the note must render as "40 of the 50 items".
    asking.DeleteItems = 40;
    asking.Held = 50;
    nothing.Entries = {refused, asking};
    {
        CPreviewDlg dialog(*Context, nothing);
        dialog.show();
        QTRY_VERIFY(!dialog.Filling());
        const QString notes = dialog.ControlAs<QLabel>("previewNotes")->text();
        EXPECT_TRUE(notes.contains("/data/src would be left out: its backup folder lies inside"))
            << notes.toStdString();
        EXPECT_TRUE(notes.contains("ask before removing 40 of the 50 items in /mnt/backup/photos"))
            << notes.toStdString();
        // Neither entry has items, so the list stays empty.
        EXPECT_EQ(dialog.ControlAs<CSortListCtrl>("previewList")->RowCount(), 0);
        dialog.reject();
    }

    CPreview many;
    many.Entries.resize(1);
    // Every i divisible by 3 is a Delete: 0, 3, …, 1197, which is 400 of the 1200 items, and the
    // other 800 are Adds. That gives the 400 shown rows after ShowOnly(Deleted).
    for (int i = 0; i < 1200; ++i)
        many.Entries[0].Items.push_back({i % 3 == 0 ? PreviewChange::Delete : PreviewChange::Add,
                                         false, "/b/file" + std::to_string(i),
                                         "/s/file" + std::to_string(i), 10, 0});
    CPreviewDlg dialog(*Context, many);
    dialog.show();
    // A list this long is filled in the background behind a waiting window, which must exist right
    // after show.
    EXPECT_NE(dialog.WaitWindow(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Filling(), 20000);
    auto* list = dialog.ControlAs<CSortListCtrl>("previewList");
    EXPECT_EQ(list->RowCount(), 1200);
    // With no refusals or questions, the notes label stays hidden.
    EXPECT_FALSE(dialog.ControlAs<QLabel>("previewNotes")->isVisible());
    dialog.ShowOnly(CPreviewDlg::Shown::Deleted);
    int shown = 0;
    for (int row = 0; row < list->RowCount(); ++row)
        shown += list->Row(row)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 400);
    dialog.reject();
}

} // namespace
} // namespace corvane::gui
