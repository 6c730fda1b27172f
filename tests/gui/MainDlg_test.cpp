// The main window driven as a person would: refreshes and row updates from real summary scans
// of a small tree, sorting, selection and details, the context menu, Remove, the session
// commands with their failures, drops, the close steps and the keys that must not close it.
#include "gui/base/ElidedLabel.h"
#include "gui/main/MainDlg.h"

#include "app/MainApp.h"
#include "gui/base/AlphaFader.h"
#include "gui/base/ImageComboBox.h"
#include "gui/base/SortListCtrl.h"
#include "gui/entry/AddFolderDlg.h"
#include "gui/log/ViewLogDlg.h"
#include "gui/main/ManageSetsDlg.h"
#include "gui/main/SummaryLine.h"
#include "gui/schedule/ScheduleEventDlg.h"
#include "gui/summary/ViewFoldersDlg.h"
#include "paths/Format.h"
#include "session/Session.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"
#include "support/FaultyFileSystem.h"
#include "support/MainWindowFixture.h"
#include "support/ModalSteps.h"
#include "support/ScriptedActionUi.h"
#include "support/ScriptedSessionUi.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace corvane::gui {
namespace {

using test::ScriptedSessionUi;

// The summary line shows this text whenever it has no current totals: after a refresh, a cancel,
// or a run that stopped the scans.
const QString kPrompt = QString::fromUtf8(kSummaryPrompt);

// The visible window of type W among the descendants of `parent`, waiting a little for it.
template <class W> W* WaitForWindow(const QWidget& parent, int timeoutMs = 3000) {
    // Polls until a visible window of type W turns up or the timeout ends; the caller gets nullptr
    // if none appears.
    W* found = nullptr;
    // Not finding it is the caller's answer (nullptr), not a failure here.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // findChildren searches all descendants, so windows parented deeper than the main
            // window are found too; if several are visible, the last one in the list is returned.
            for (W* window : parent.findChildren<W*>())
                if (window->isVisible())
                    found = window;
            return found != nullptr;
        },
        timeoutMs));
    return found;
}

// Folder reads that wait while Held is set: a scan that runs as long as a test wants.
struct HeldFolders {
    test::CFaultyFileSystem Files;
    // Atomic because the test thread sets it while scan threads read it inside the fault hook.
    std::atomic<bool> Held{false};
    HeldFolders() {
        // Each folder read spins while Held is true and then reports no error, so a held scan
        // stays in progress and afterwards goes on normally.
        Files.ReadFolderFault = [this](const std::string&) {
            while (Held.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::error_code();
        };
    }
};

// HeldFolders is the first base, so Files is constructed before MainWindowFixture's constructor
// receives its address.
struct MainDlgTest : HeldFolders, test::MainWindowFixture {
    // The first argument is the slot that the scheduler tests fill with their FixedClock; here it
    // is null, and the file system is the held one.
    MainDlgTest() : MainWindowFixture(nullptr, &Files) {}

    CSet& Active() { return App->Session.SetAt(App->Session.ActiveSet); }

    // Every entry backs up to the same backup folder, includes all files and leaves out *.tmp.
    // Only the session changes, so the window shows the entry after Open or a refresh.
    void AddEntry(const std::string& source, int recursive = 1) {
        CBackup entry;
        entry.SourceFolder = source;
        entry.DestinationFolder = S("backup");
        entry.IncludeFiles = "*.*";
        entry.ExcludeFiles = "*.tmp";
        entry.Recursive = recursive;
        Active().AddBackup(entry);
    }

    // Replaces any earlier window. It uses EXPECT rather than ASSERT because the function returns
    // a reference.
    CMainDlg& Open() {
        Window = std::make_unique<CMainDlg>(Deps());
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        return *Window;
    }

    // Looked up by object name on every call, so it always follows the current Window.
    CSortListCtrl& List() { return *Window->ControlAs<CSortListCtrl>("folderList"); }
    QString Text(const char* name) { return Window->ControlAs<QLabel>(name)->text(); }
    QWidget& Control(const char* name) { return *Window->Control(name); }
    // Returns the first row whose column 0 matches, or -1 if none does. Rows move when the list is
    // sorted, so the tests look a row up again after each sort or refresh.
    int RowOf(const std::string& name) {
        for (int row = 0; row < List().RowCount(); ++row)
            if (List().Row(row)->text(0).toStdString() == name)
                return row;
        return -1;
    }
    void Select(int row) { List().setCurrentItem(List().Row(row)); }
};

// With no entries in the set, Add is the only entry control that stays enabled.
TEST_F(MainDlgTest, EmptySetDisablesTheEntryControls) {
    CMainDlg& window = Open();
    EXPECT_FALSE(Control("folderList").isEnabled());
    EXPECT_FALSE(Control("actionCombo").isEnabled());
    EXPECT_FALSE(Control("executeButton").isEnabled());
    EXPECT_FALSE(Control("editButton").isEnabled());
    EXPECT_FALSE(Control("removeButton").isEnabled());
    EXPECT_TRUE(Control("addButton").isEnabled());
    EXPECT_EQ(window.ControlAs<QGroupBox>("foldersGroup")->title(), "Folders To Backup");
    // Nothing to rescan in an empty list: no invitation to.
    EXPECT_EQ(Text("summaryText"), "");
    EXPECT_EQ(window.ControlAs<QComboBox>("setCombo")->currentText(), "Default Set");
    // Every control a person reaches has a name for screen readers.
    for (QWidget* control : window.findChildren<QWidget*>())
        if (control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(&window) &&
            !control->objectName().isEmpty()) {
            // Every focusable, visible control that has an object name must give screen readers a
            // non-empty name.
            EXPECT_FALSE(
                QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty())
                << control->objectName().toStdString();
        }
}

TEST_F(MainDlgTest, RescanFillsRowsAndSummaryAndMissingFoldersAreMarked) {
    // Tree a holds 1000 + 3000 bytes in two counted files plus skip.tmp, which the *.tmp exclude
    // leaves out; b holds one 24-byte file.
    test::WriteFile(P("a/one.txt"), std::string(1000, 'x'));
    test::WriteFile(P("a/sub/two.txt"), std::string(3000, 'y'));
    test::WriteFile(P("a/sub/skip.tmp"), "t");
    test::WriteFile(P("b/three.txt"), std::string(24, 'z'));
    // Stored in tag form; RowOf(S("a")) below still finds the row, so column 0 shows the resolved
    // path.
    AddEntry("%CORVANE_TEST_ROOT%/a");
    AddEntry(S("b"), 0);
    // This folder is never created, so its row must be marked as missing.
    AddEntry(S("missing"));
    Open();

    EXPECT_EQ(Window->ControlAs<QGroupBox>("foldersGroup")->title(),
              "Folders To Backup (3 entries)");
    ASSERT_EQ(List().RowCount(), 3);
    const int a = RowOf(S("a")), b = RowOf(S("b")), missing = RowOf(S("missing"));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(missing, 0);
    // A missing folder gets the flag and a light red background; an existing one gets neither.
    EXPECT_EQ(List().TagFlags(missing), kMissingFolderFlag);
    EXPECT_EQ(List().Row(missing)->background(0).color(), QColor(255, 192, 192));
    EXPECT_EQ(List().TagFlags(a), 0);
    // Until a scan has run, the count columns show "-".
    EXPECT_EQ(List().Row(a)->text(1), "-");

    // Expected totals: 3 files (one, two, three), 1 folder (sub), 1000 + 3000 + 24 = 4024 bytes,
    // and each file takes one 4096-byte cluster, so 3 * 4096 on disk.
    Window->RunCommand(MainCommand::Rescan);
    QTRY_COMPARE_WITH_TIMEOUT(
        Text("summaryText"),
        QString::fromStdString(SummaryLineText(3, 1, 4024, 3 * 4096, App->Settings.ClusterBytes())),
        5000);
    // 4024 / 1024 = 3.93 kB and 12288 / 1024 = 12.00 kB.
    EXPECT_EQ(Text("summaryText"),
              "3 files, 1 folders (3.93 kB), size on disk 12.00 kB (4.00 kB cluster size)");
    const int rowA = RowOf(S("a"));
    // Column 1 is folders, column 2 files and column 3 size. For a that is sub, one.txt plus
    // two.txt, and 4000 bytes.
    EXPECT_EQ(List().Row(rowA)->text(1), "1");
    EXPECT_EQ(List().Row(rowA)->text(2), "2");
    EXPECT_EQ(List().Row(rowA)->text(3), QString::fromStdString(FormatSize(4000)));
    // Not recursive: the top folder's file only, no folders.
    EXPECT_EQ(List().Row(RowOf(S("b")))->text(1), "-");
    EXPECT_EQ(List().Row(RowOf(S("b")))->text(2), "1");
    EXPECT_EQ(List().Row(RowOf(S("missing")))->text(3), "-");

    // Sorting by the file count, then reversed.
    List().Sort(2, 0);
    EXPECT_EQ(List().Row(0)->text(0).toStdString(), S("a"));
    List().Sort(2, 1);
    EXPECT_EQ(List().Row(2)->text(0).toStdString(), S("a"));

    // A refresh brings the prompt back while the rows keep their numbers; the folder that now
    // exists loses its mark.
    std::filesystem::create_directories(P("missing"));
    // Refresh resets the summary but keeps each row's counts, and re-checks whether each folder
    // exists.
    Window->Refresh();
    EXPECT_EQ(Text("summaryText"), kPrompt);
    EXPECT_EQ(List().Row(RowOf(S("a")))->text(2), "2");
    EXPECT_EQ(List().TagFlags(RowOf(S("missing"))), 0);

    // Cancel stops scans and shows the prompt; a row update that stops a scan shows "-".
    Window->RunCommand(MainCommand::CancelScans);
    EXPECT_EQ(Text("summaryText"), kPrompt);
    // Passing true stops the row's scan, so its counts fall back to "-".
    Window->UpdateRow(RowOf(S("a")), true);
    EXPECT_EQ(List().Row(RowOf(S("a")))->text(2), "-");
}

TEST_F(MainDlgTest, SelectionShowsTheStoredValuesAndEnablesEditAndRemove) {
    std::filesystem::create_directories(P("a"));
    AddEntry("%CORVANE_TEST_ROOT%/a");
    Active().BackupAt(0).ExcludeFolders = "cache";
    Open();
    EXPECT_EQ(List().Row(0)->text(0).toStdString(), S("a"));
    Select(0);
    EXPECT_TRUE(Control("editButton").isEnabled());
    EXPECT_TRUE(Control("removeButton").isEnabled());
    // The detail labels show the source exactly as stored, tag included, while the row shows the
    // resolved path.
    EXPECT_EQ(Text("sourceText"), "%CORVANE_TEST_ROOT%/a"); // tags as stored
    EXPECT_EQ(Text("backupText"), QString::fromStdString(S("backup")));
    EXPECT_EQ(Text("excludeFoldersText"), "cache");
    EXPECT_EQ(Text("includeText"), "*.*");
    EXPECT_EQ(Text("excludeFilesText"), "*.tmp");
    // A double-click edits the entry with its values as stored.
    emit List().itemDoubleClicked(List().Row(0), 0);
    auto* edit = WaitForWindow<CAddFolderDlg>(*Window);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->EditMode());
    EXPECT_EQ(edit->ControlAs<QComboBox>("sourceFolder")->currentText(), "%CORVANE_TEST_ROOT%/a");
    edit->reject();

    // Clearing the selection empties the detail labels and disables Edit.
    List().clearSelection();
    EXPECT_FALSE(Control("editButton").isEnabled());
    EXPECT_TRUE(Text("sourceText").isEmpty());
    EXPECT_TRUE(Text("excludeFilesText").isEmpty());
}

TEST_F(MainDlgTest, ContextMenuGreying) {
    std::filesystem::create_directories(P("a"));
    AddEntry(S("a"));
    Open();
    struct CCase {
        bool Selected, Scanning;
        bool Rescan, Cancel, View, Action;
    };
    // The expected states per case: Rescan is enabled only while no scan runs, Cancel only while
    // one runs, and View and the Action sub-menu only with a row selected.
    const CCase cases[] = {
        {false, false, true, false, false, false},
        {true, false, true, false, true, true},
        {true, true, false, true, true, true},
        {false, true, false, true, false, false},
    };
    for (const CCase& c : cases) {
        if (c.Selected)
            Select(0);
        else
            List().clearSelection();
        if (c.Scanning) {
            // Held is set before Start, so the scan blocks inside its first folder read and is
            // still running while the menu is built.
            Held = true;
            App->Scans.Start(Active().BackupAt(0), 4096);
        }
        std::unique_ptr<QMenu> menu(Window->MakeContextMenu());
        // The scan is released and waited for, so the next case starts with no scan running.
        Held = false;
        App->Scans.StopAndWait(Active().BackupAt(0).Id);
        // Plain actions are keyed by their data(), which is the int value of their MainCommand. A
        // command missing from the menu reads as false through operator[].
        std::map<int, bool> enabled; // the Action sub-menu under -1
        for (QAction* action : menu->actions()) {
            if (action->menu())
                enabled[-1] = action->isEnabled();
            else if (!action->isSeparator())
                enabled[action->data().toInt()] = action->isEnabled();
        }
        const auto at = [&enabled](MainCommand command) { return enabled[int(command)]; };
        SCOPED_TRACE(testing::Message() << "selected " << c.Selected << " scanning " << c.Scanning);
        EXPECT_EQ(at(MainCommand::Rescan), c.Rescan);
        EXPECT_EQ(at(MainCommand::CancelScans), c.Cancel);
        EXPECT_EQ(at(MainCommand::View), c.View);
        EXPECT_EQ(enabled[-1], c.Action);
    }
}

TEST_F(MainDlgTest, RemoveAsksAndRemovesOnlyOnOk) {
    for (const char* name : {"a", "b"}) {
        std::filesystem::create_directories(P(name));
        AddEntry(S(name));
    }
    Open();
    // Cancel first leaves both entries in place; OK then removes a.
    for (const char* answer : {"Cancel", "OK"}) {
        Select(RowOf(S("a")));
        QTest::keyClick(&List(), Qt::Key_Delete);
        QMessageBox* box = WaitForWindow<QMessageBox>(*Window);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Remove selected folder from set?");
        test::ClickButton(box, answer);
        // A short wait lets the removal finish before the next pass selects a row again.
        QTest::qWait(20);
    }
    QTRY_COMPARE(List().RowCount(), 1);
    EXPECT_EQ(Active().BackupCount(), 1);
    EXPECT_EQ(Active().BackupAt(0).SourceFolder, S("b"));
    // With one entry the title uses the singular "entry".
    EXPECT_EQ(Window->ControlAs<QGroupBox>("foldersGroup")->title(), "Folders To Backup (1 entry)");
}

TEST_F(MainDlgTest, TheTitleNamesTheSessionAndMarksUnsavedChanges) {
    Open();
    EXPECT_EQ(Window->windowTitle(), "Corvane");
    AddEntry(S("a"));
    Window->Refresh();
    // Before any save the title says Untitled, and the asterisk marks the unsaved change.
    EXPECT_EQ(Window->windowTitle(), "Untitled* - Corvane");
    // Scripted answer for the file name the Save As prompt asks for.
    Prompts.SaveFileNames = {S("home.cvn")};
    Window->RunCommand(MainCommand::SaveAs);
    QTRY_COMPARE(Window->windowTitle(), QStringLiteral("home.cvn - Corvane"));
    AddEntry(S("b"));
    // The title picks up the new change without an explicit Refresh.
    QTRY_COMPARE(Window->windowTitle(), QStringLiteral("home.cvn* - Corvane"));
}

TEST_F(MainDlgTest, SavingKeepsTheSelectionAndALongPathIsCutInTheMiddle) {
    // The 300-character folder name makes the path far longer than the label can show.
    const std::string longPath = S("a") + "/" + std::string(300, 'x') + "/end";
    AddEntry(longPath);
    AddEntry(S("b"));
    App->Session.FileName = S("s.cvn");
    Open();
    Select(RowOf(longPath));
    ASSERT_TRUE(Control("editButton").isEnabled());

    // The session already has a file name, so Ctrl+S writes it without asking for one.
    QTest::keyClick(Window.get(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(std::filesystem::exists(P("s.cvn")));
    // Lets the refresh queued by the save run before the selection is checked.
    QCoreApplication::processEvents(); // the refresh after the save
    ASSERT_EQ(List().selectedItems().size(), 1);
    EXPECT_EQ(List().selectedItems()[0]->text(0).toStdString(), longPath);
    EXPECT_TRUE(Control("editButton").isEnabled());
    EXPECT_TRUE(Control("removeButton").isEnabled());

    auto* source = Window->ControlAs<CElidedLabel>("sourceText");
    ASSERT_NE(source, nullptr);
    // The label keeps the whole path as its text; Elided() reports that only the drawn text is
    // shortened.
    EXPECT_EQ(source->text(), QString::fromStdString(longPath)); // whole, for copy and readers
    EXPECT_TRUE(source->Elided());
    // The label is rendered once before its tooltip is checked.
    source->grab();
    EXPECT_EQ(source->toolTip(), QString::fromStdString(longPath));
}

TEST_F(MainDlgTest, SessionCommandsReportTheirFailures) {
    // A file in place of a folder: no user, not even root, can create a file below it.
    test::WriteFile(P("plain"), "not a folder");
    const std::string unwritable = S("plain/session.cvn");
    // A file cut off in its first set.
    test::WriteFile(P("damaged.cvn"), "<?xml version=\"1.0\"?>\n<SESSION version=\"003\">\n<SET");
    Open();

    Prompts.SaveFileNames = {unwritable};
    Window->RunCommand(MainCommand::SaveAs);
    ASSERT_FALSE(Prompts.Texts.empty());
    EXPECT_EQ(Prompts.Texts.back(), "Failed to save session '" + unwritable + "'.");

    Prompts.Texts.clear();
    Prompts.SaveFileNames = {unwritable};
    // The session still has no file of its own, so Save also takes a scripted name and fails the
    // same way.
    Window->RunCommand(MainCommand::Save);
    ASSERT_FALSE(Prompts.Texts.empty());
    EXPECT_EQ(Prompts.Texts.back(), "Failed to save session '" + unwritable + "'.");

    // New on a changed session: the save question, Yes, and the save fails.
    AddEntry(S("x"));
    Prompts.Texts.clear();
    Prompts.YesNoCancelAnswers = {SessionUi::Yes};
    Prompts.SaveFileNames = {unwritable};
    Window->RunCommand(MainCommand::New);
    // The first text is the save question and the second is the failure.
    ASSERT_EQ(Prompts.Texts.size(), 2u);
    EXPECT_EQ(Prompts.Texts[1], "Failed to save session '" + unwritable + "'.");

    // Open of a file that is gone by the time it is read: the message, and the window goes on with
    // a set to work in.
    Prompts.Texts.clear();
    // No to the save question, because the session is still changed from the New above.
    Prompts.YesNoCancelAnswers = {SessionUi::No};
    Prompts.OpenFileNames = {S("gone.cvn")};
    Window->RunCommand(MainCommand::Open);
    ASSERT_FALSE(Prompts.Texts.empty());
    EXPECT_EQ(Prompts.Texts.back(), "Failed to open session '" + S("gone.cvn") + "'.");
    // After the failed open the session still holds exactly one set.
    EXPECT_EQ(App->Session.SetCount(), 1);
    QTRY_COMPARE(List().RowCount(), 0);
    EXPECT_TRUE(Window->ControlAs<QPushButton>("addButton")->isEnabled());

    // A damaged file that leaves no set behind: said so, and still a set to work in.
    Prompts.OpenFileNames = {S("damaged.cvn")};
    Window->RunCommand(MainCommand::Open);
    ASSERT_FALSE(Prompts.Texts.empty());
    // The message carries the parser's line number and reason for the cut-off file.
    EXPECT_EQ(Prompts.Texts.back(), "The session file '" + S("damaged.cvn") +
                                        "' is damaged (line 3: End of tag not found).");
    EXPECT_EQ(App->Session.SetCount(), 1);

    // Save As that works, then Open of that file.
    Prompts.Texts.clear();
    Prompts.SaveFileNames = {S("good.cvn")};
    Window->RunCommand(MainCommand::SaveAs);
    EXPECT_TRUE(Prompts.Texts.empty());
    EXPECT_TRUE(std::filesystem::exists(P("good.cvn")));
    Prompts.OpenFileNames = {S("good.cvn")};
    Window->RunCommand(MainCommand::Open);
    EXPECT_TRUE(Prompts.Texts.empty());
    EXPECT_EQ(App->Session.CurrentFileName(), S("good.cvn"));
}

TEST_F(MainDlgTest, DropsPrefillTheAddFolderWindow) {
    test::WriteFile(P("docs/a.txt"), "a");
    test::WriteFile(P("docs/b.txt"), "b");
    test::WriteFile(P("docs/c.txt"), "c");
    std::filesystem::create_directories(P("photos"));
    Open();

    struct CCase {
        QStringList Paths;
        QString Source, Include;
        bool Recursive;
    };
    // A single folder becomes the source and turns Recursive on. Three files become their parent
    // folder as source, their names joined with "; " as the include list, and Recursive off.
    const CCase cases[] = {
        {{QString::fromStdString(S("photos"))}, QString::fromStdString(S("photos")), "", true},
        {{QString::fromStdString(S("docs/a.txt")), QString::fromStdString(S("docs/b.txt")),
          QString::fromStdString(S("docs/c.txt"))},
         QString::fromStdString(S("docs")),
         "a.txt; b.txt; c.txt",
         false},
    };
    for (const CCase& c : cases) {
        // As a file manager drops them: a text/uri-list of local files.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : c.Paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        // The drop point lies over the list, but both events are sent to the window.
        const QPoint middle = List().viewport()->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &enter);
        // The drop only counts if the drag enter was accepted first.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &drop);
        auto* dialog = WaitForWindow<CAddFolderDlg>(*Window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ControlAs<QComboBox>("sourceFolder")->currentText(), c.Source);
        // The folder case leaves the include field unchecked.
        if (!c.Include.isEmpty()) {
            EXPECT_EQ(dialog->ControlAs<QComboBox>("includeFiles")->currentText(), c.Include);
        }
        EXPECT_EQ(dialog->ControlAs<QCheckBox>("recursive")->isChecked(), c.Recursive);
        dialog->reject();
        // Waits until the window is hidden, so the next case's WaitForWindow cannot find this one.
        QTRY_VERIFY(!dialog->isVisible());
    }

    // A folder with other paths is refused before any window opens.
    Window->DropPaths({QString::fromStdString(S("photos")), QString::fromStdString(S("docs"))});
    QMessageBox* box = WaitForWindow<QMessageBox>(*Window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "You can only use drag-n-drop to add one folder or multiple files.");
    // A short 100 ms wait is enough to show that no Add Folder window opened.
    EXPECT_EQ(WaitForWindow<CAddFolderDlg>(*Window, 100), nullptr);
    box->accept();
}

TEST_F(MainDlgTest, CloseFollowsTheSaveQuestion) {
    // The file starts empty, so any content afterwards proves that a save happened.
    test::WriteFile(P("home.cvn"), "");
    App->Session.FileName = S("home.cvn");
    struct CCase {
        SessionUi::Answer Answer;
        bool Closed;
        bool Saved;
    };
    const CCase cases[] = {
        {SessionUi::Cancel, false, false},
        {SessionUi::No, true, false},
        {SessionUi::Yes, true, true},
    };
    // Each case starts from a reset session, an empty file and no stored last session, then makes
    // one change so the close has something to ask about.
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.Answer);
        App->Session.Reset(Prompts);
        App->Session.FileName = S("home.cvn");
        test::WriteFile(P("home.cvn"), "");
        WriteLastSession("");
        AddEntry(S("a"));
        Open();
        Prompts.YesNoCancelAnswers = {c.Answer};
        Prompts.Texts.clear();
        EXPECT_EQ(Window->RequestClose(), c.Closed);
        EXPECT_EQ(Prompts.Texts,
                  std::vector<std::string>{"Do you want to save the current session?"});
        EXPECT_EQ(Window->isVisible(), !c.Closed);
        // The last session is recorded as home.cvn in every case, Cancel included.
        EXPECT_EQ(ReadLastSession(), S("home.cvn"));
        EXPECT_EQ(!test::ReadFile(P("home.cvn")).empty(), c.Saved);
        if (!c.Closed) {
            EXPECT_EQ(List().RowCount(), 1);
        }
    }
}

TEST_F(MainDlgTest, ExitRunsTheCloseStepsAndTheSchedulerQuestion) {
    App->Settings.SchedulerActive = true;
    Open();
    // With the scheduler on the title bar's button only puts the window away (no tray here:
    // minimised); Exit closes.
    Window->close();
    // The close only minimises the window and asks nothing.
    EXPECT_TRUE(Window->isMinimized());
    EXPECT_TRUE(Prompts.Texts.empty());
    Window->showNormal();
    // No session file and the scheduler on: the question, and No keeps the window open.
    Prompts.YesNoAnswers = {false};
    // Exit goes through the menu action, which runs the close steps, unlike the title bar button.
    Window->MenuAction(MainCommand::Exit)->trigger();
    EXPECT_TRUE(Window->isVisible());
    ASSERT_EQ(Prompts.Texts.size(), 1u);
    EXPECT_EQ(Prompts.Texts[0], "The scheduler is active and you do not have a session file "
                                "loaded.\nDo you still want to exit?");
    Prompts.YesNoAnswers = {true};
    // Taken before exiting, to compare with the placement that Exit stores.
    const int width = Window->width();
    Window->MenuAction(MainCommand::Exit)->trigger();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Window->Result(), QDialog::Accepted);
    // The placement is kept for the next start.
    CRegistryKey key(Services.Registry);
    ASSERT_EQ(key.Open(HKey::CurrentUser, "%s", kMainPlacementKey), 0);
    std::uint32_t stored = 0;
    key.ReadDword("HorizSize", stored, 0);
    EXPECT_EQ(stored, static_cast<std::uint32_t>(width));
}

TEST_F(MainDlgTest, EscapeAndEnterNeverClose) {
    std::filesystem::create_directories(P("a"));
    AddEntry(S("a"));
    Open();
    QWidget* setCombo = &Control("setCombo");
    setCombo->setFocus();
    // Return and Escape on the set combo and the list must close nothing. Return sent to the
    // scheduler button while it lacks the focus must open nothing either; the same key with the
    // focus opens its message below.
    QTest::keyClick(setCombo, Qt::Key_Return);
    QTest::keyClick(setCombo, Qt::Key_Escape);
    QTest::keyClick(&List(), Qt::Key_Escape);
    QTest::keyClick(&Control("schedulerButton"), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(Window->isVisible());
    // QMessageBox derives from QDialog, so this also proves that no message box opened.
    EXPECT_EQ(WaitForWindow<QDialog>(*Window, 50), nullptr);
    EXPECT_TRUE(Prompts.Texts.empty());

    // Enter on a focused button presses it, as Space does.
    Control("addButton").setFocus();
    QTest::keyClick(&Control("addButton"), Qt::Key_Return);
    auto* dialog = WaitForWindow<CAddFolderDlg>(*Window);
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    EXPECT_TRUE(Window->isVisible());
    Control("schedulerButton").setFocus();
    QTest::keyClick(&Control("schedulerButton"), Qt::Key_Return);
    // With the scheduler off, the button answers with its message.
    auto* message = WaitForWindow<QMessageBox>(*Window);
    ASSERT_NE(message, nullptr);
    message->reject();
}

TEST_F(MainDlgTest, TheDialogsServicesWorkOnTheMainWindowToo) {
    {
        CRegistryKey key(Services.Registry);
        ASSERT_EQ(key.Create(HKey::CurrentUser, "%s", kMainPlacementKey), 0);
        key.WriteDword("HorizSize", 900);
        key.WriteDword("VertSize", 640);
        key.Close();
    }
    // Claims the platform shows window opacity, so the fade runs; Values.CurrentAlpha records the
    // opacity the window asks for.
    PretendPlatformShowsOpacity(true);
    Values.AlphaEffect = true;
    Open();
    // The size of the last run, tooltips from the string table by control name.
    EXPECT_EQ(Window->size(), QSize(900, 640));
    for (const char* id : {"setCombo", "executeButton", "folderList", "summaryText"})
        EXPECT_FALSE(Control(id).toolTip().isEmpty()) << id;
    // The group box gets no tooltip, unlike the controls above.
    EXPECT_TRUE(Control("activeSetGroup").toolTip().isEmpty());
    // Dragged, the window fades out and comes back when it rests.
    const QPoint start = Window->pos();
    // The first move is awaited so the window has settled; the second counts as a drag, after
    // which the opacity drops to 128 and then returns to 255 once the window rests.
    Window->move(start + QPoint(5, 0));
    QTRY_COMPARE(Window->pos(), start + QPoint(5, 0));
    QCoreApplication::processEvents();
    Window->move(start + QPoint(10, 0));
    QTRY_COMPARE(Values.CurrentAlpha.load(), 128);
    QTRY_COMPARE(Values.CurrentAlpha.load(), 255);
    // Restored so the setting does not leak into other tests.
    PretendPlatformShowsOpacity(false);
}

TEST_F(MainDlgTest, MenusHaveTheirKeysAndEveryCommandIsEnabled) {
    Open();
    const std::pair<MainCommand, QKeySequence> keys[] = {
        {MainCommand::New, QKeySequence("Ctrl+N")},
        {MainCommand::Open, QKeySequence("Ctrl+O")},
        {MainCommand::Save, QKeySequence("Ctrl+S")},
        {MainCommand::Log, QKeySequence("Ctrl+L")},
    };
    for (const auto& [command, sequence] : keys) {
        ASSERT_NE(Window->MenuAction(command), nullptr) << int(command);
        EXPECT_EQ(Window->MenuAction(command)->shortcut(), sequence);
    }
    // Every command listed here must be enabled right after opening, even with an empty, unsaved
    // session.
    for (MainCommand command :
         {MainCommand::New, MainCommand::Open, MainCommand::Save, MainCommand::SaveAs,
          MainCommand::Exit, MainCommand::About, MainCommand::CheckForUpdates,
          MainCommand::Documentation, MainCommand::Support, MainCommand::Feedback})
        EXPECT_TRUE(Window->MenuAction(command)->isEnabled()) << int(command);
    EXPECT_TRUE(Window->MenuAction(MainCommand::Log)->isEnabled());
    EXPECT_TRUE(Window->MenuAction(MainCommand::Settings)->isEnabled());
}

TEST_F(MainDlgTest, CtrlLOpensTheLogModally) {
    App->Settings.LogActivate = true;
    App->Settings.LogFileName = S("corvane.log");
    // A log with its header and a single entry, so the log window must list exactly one row.
    test::WriteFile(P("corvane.log"), "Corvane [LOGVERSION 002]\r\n-\r\n1765000000.1\t0\t0\t"
                                      "Backup started for 'Documents'\r\n");
    Open();
    QTest::keyClick(Window.get(), Qt::Key_L, Qt::ControlModifier);
    auto* log = WaitForWindow<CViewLogDlg>(*Window, 5000);
    ASSERT_NE(log, nullptr);
    // Window-modal: the log blocks the main window but not the rest of the application.
    EXPECT_EQ(log->windowModality(), Qt::WindowModal);
    QTRY_COMPARE(log->findChild<CSortListCtrl*>()->RowCount(), 1);
    log->reject();
}

TEST_F(MainDlgTest, ViewScansAnewAndListsWhatItFound) {
    test::WriteFile(P("a/one.txt"), "1");
    test::WriteFile(P("a/sub/two.txt"), "22");
    AddEntry(S("a"));
    Open();
    Select(0);
    Window->RunCommand(MainCommand::View);
    auto* view = WaitForWindow<CViewFoldersDlg>(*Window, 5000);
    ASSERT_NE(view, nullptr);
    // Two files and the sub-folder.
    QTRY_COMPARE(view->findChild<CSortListCtrl*>()->RowCount(), 3);
    view->reject();
}

TEST_F(MainDlgTest, DroppedFolderIsStoredAtOnceAndScannedWhenAutomatic) {
    test::WriteFile(P("photos/cat.jpg"), std::string(2048, 'c'));
    std::filesystem::create_directories(P("backup"));
    Active().LastDestinationFolder = S("backup");
    App->Settings.AutomaticScan = true;
    Open();
    // No Add Folder window is answered here; the entry reaches the set directly.
    Window->DropPaths({QString::fromStdString(S("photos"))});
    QTRY_COMPARE(List().RowCount(), 1);
    ASSERT_EQ(Active().BackupCount(), 1);
    EXPECT_EQ(Active().BackupAt(0).SourceFolder, S("photos"));
    // 1 file, 0 folders, 2048 bytes, taking a single 4096-byte cluster on disk.
    QTRY_COMPARE_WITH_TIMEOUT(Text("summaryText").toStdString(),
                              SummaryLineText(1, 0, 2048, 4096, App->Settings.ClusterBytes()),
                              5000);
    EXPECT_EQ(List().Row(0)->text(2), "1");
}

TEST_F(MainDlgTest, SetChoiceAndManageKeepTheActiveSetInRange) {
    for (const char* name : {"Work", "Archive"}) {
        CSet set;
        set.Name = name;
        App->Session.AddSet(set);
    }
    // Set 2 is scheduled, so its combo item uses image 1; unscheduled sets use image 0.
    App->Session.SetAt(2).Scheduler.Active = 1;
    std::filesystem::create_directories(P("w"));
    // Set 1 gets one existing folder and the Restore action, so switching to it changes both the
    // list and the action combo.
    App->Session.SetAt(1).AddBackup(CBackup());
    App->Session.SetAt(1).BackupAt(0).SourceFolder = S("w");
    App->Session.SetAt(1).ActiveAction = ActionKind::Restore;
    Open();
    auto* sets = Window->ControlAs<CImageComboBox>("setCombo");
    ASSERT_EQ(sets->count(), 3);
    EXPECT_EQ(sets->ItemImage(2), 1);
    EXPECT_EQ(sets->ItemImage(0), 0);

    sets->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which only comes from user interaction, so the
    // signal is emitted by hand.
    emit sets->activated(1);
    QTRY_COMPARE(List().RowCount(), 1);
    EXPECT_EQ(App->Session.ActiveSet, 1);
    // Index 1 of the action combo matches set 1's Restore action.
    EXPECT_EQ(Window->ControlAs<QComboBox>("actionCombo")->currentIndex(), 1);
    EXPECT_TRUE(Control("executeButton").isEnabled());

    // The last set active, and the manager deletes it.
    sets->setCurrentIndex(2);
    emit sets->activated(2);
    QTRY_COMPARE(App->Session.ActiveSet, 2);
    Window->RunCommand(MainCommand::Manage);
    auto* manage = WaitForWindow<CManageSetsDlg>(*Window);
    ASSERT_NE(manage, nullptr);
    auto* setList = manage->ControlAs<CSortListCtrl>("setList");
    setList->setCurrentItem(setList->Row(2));
    // Called directly instead of through the Delete button; the confirmation box still appears.
    manage->OnDelete();
    QMessageBox* box = WaitForWindow<QMessageBox>(*manage);
    ASSERT_NE(box, nullptr);
    test::ClickButton(box, "OK");
    QTRY_COMPARE(setList->RowCount(), 2);
    manage->accept();
    QTRY_COMPARE(sets->count(), 2);
    // After deleting index 2 of three sets, the active index moves back to 1, the last one left.
    EXPECT_EQ(App->Session.ActiveSet, 1);
    EXPECT_EQ(sets->currentIndex(), 1);
}

TEST_F(MainDlgTest, HandOverLoadsTheSessionOrSaysWhyNot) {
    Open();
    Prompts.SaveFileNames = {S("handed.cvn")};
    AddEntry(S("a"));
    Window->RunCommand(MainCommand::SaveAs);
    // The session is emptied in memory while handed.cvn stays on disk for the hand-over.
    App->Session.Reset(Prompts);
    Window->Refresh();
    ASSERT_EQ(List().RowCount(), 0);

    Window->showMinimized();
    Window->OpenHandedOver({QString::fromStdString(S("handed.cvn"))});
    // A hand-over brings a minimised window back to normal.
    EXPECT_FALSE(Window->isMinimized());
    EXPECT_EQ(List().RowCount(), 1);
    EXPECT_TRUE(Prompts.Texts.empty());

    // Any first argument is taken as a session file.
    Window->OpenHandedOver({"/i"});
    // "/i" is taken as a file name, fails to open, and the session keeps one set.
    ASSERT_EQ(Prompts.Texts.size(), 1u);
    EXPECT_EQ(Prompts.Texts[0], "Failed to open session '/i'.");
    EXPECT_EQ(App->Session.SetCount(), 1);

    // Without an argument the window only comes back.
    Window->OpenHandedOver({});
    EXPECT_EQ(Prompts.Texts.size(), 1u);

    // While a run goes on the session stays; the windows opened on it close before the load.
    Window->RunCommand(MainCommand::Add);
    auto* add = WaitForWindow<CAddFolderDlg>(*Window);
    ASSERT_NE(add, nullptr);
    // While an action runs, the hand-over waits: the session stays as it is and the Add window
    // stays open.
    App->ActionRunning = 1;
    Window->OpenHandedOver({QString::fromStdString(S("handed.cvn"))});
    QTest::qWait(300);
    EXPECT_EQ(List().RowCount(), 0);
    EXPECT_TRUE(add->isVisible());
    App->ActionRunning = 0;
    // Once the run ends, the queued load happens and closes the Add window first.
    QTRY_COMPARE(List().RowCount(), 1);
    EXPECT_EQ(WaitForWindow<CAddFolderDlg>(*Window, 50), nullptr);
}

TEST_F(MainDlgTest, CommandLineRunEndsWithoutTheCloseSteps) {
    App->CommandLine.Accepted = true;
    App->CommandLine.Execute = true;
    // AskFirst is answered No, so the run ends without executing an action.
    App->CommandLine.AskFirst = true; // answered No: no action runs
    Open();
    AddEntry(S("a")); // a change that a close would ask about
    Window->StartCommandLineRun();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Window->Result(), QDialog::Accepted);
    EXPECT_TRUE(Prompts.Texts.empty());
    // The close steps are skipped, so no last session is recorded and nothing is asked about the
    // unsaved change.
    EXPECT_EQ(ReadLastSession(), "");
}

TEST_F(MainDlgTest, ExecuteRunsTheSetAndTheContextMenuOneEntry) {
    test::WriteFile(P("a/one.txt"), "1");
    test::WriteFile(P("b/two.txt"), "2");
    std::filesystem::create_directories(P("backup"));
    AddEntry(S("a"));
    AddEntry(S("b"));
    Open();
    Window->RunCommand(MainCommand::Rescan);
    // Waits until the scan totals have replaced the prompt, so there are counts for the run to
    // clear.
    QTRY_VERIFY(Text("summaryText") != kPrompt);

    Select(RowOf(S("b")));
    // From the context menu the run covers only the selected entry b.
    Window->RunCommand(MainCommand::RunBackup);
    EXPECT_TRUE(std::filesystem::exists(P("backup/b/two.txt")));
    EXPECT_FALSE(std::filesystem::exists(P("backup/a")));
    // The run stopped the scans; the rows that had numbers are counted again, and the summary
    // line does not keep the totals of before meanwhile.
    EXPECT_EQ(Text("summaryText"), kPrompt);
    // Row a is counted again after the run: one file.
    QTRY_COMPARE(List().Row(RowOf(S("a")))->text(2), QStringLiteral("1"));
    QTRY_VERIFY(Text("summaryText").startsWith("2 files"));

    // The Execute button runs the whole set, so a is backed up as well.
    Window->ControlAs<QPushButton>("executeButton")->click();
    EXPECT_TRUE(std::filesystem::exists(P("backup/a/one.txt")));
}

TEST_F(MainDlgTest, SchedulerButtonExplainsWhileTheSchedulerIsOff) {
    Open();
    // The scheduler is off by default in this fixture, so the button explains instead of opening
    // the editor.
    Window->ControlAs<QPushButton>("schedulerButton")->click();
    QMessageBox* box = WaitForWindow<QMessageBox>(*Window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "You need to activate the scheduler in the settings to change "
                           "scheduled events for a set.");
    box->accept();
    EXPECT_EQ(WaitForWindow<CScheduleEventDlg>(*Window, 50), nullptr);
}

} // namespace
} // namespace corvane::gui
