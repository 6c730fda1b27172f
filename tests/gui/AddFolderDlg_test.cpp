// The Add Folder window driven by keys and clicks: a new entry typed in and stored, an entry
// edited, each refused input keeping the window open, the history lists, browsing, drops and
// the accept-at-once path of dropped folders.
#include "gui/entry/AddFolderDlg.h"

#include "gui/base/HistoryComboBox.h"
#include "paths/PathTags.h"
#include "platform/LocalFileSystem.h"
#include "session/Session.h"
#include "settings/RegistryKey.h"
#include "support/MessageBoxes.h"
#include "support/ModalSteps.h"
#include "support/WindowFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>

namespace corvane::gui {
namespace {

namespace fs = std::filesystem;

// Object names of the dialog's controls. Window looks controls up by these through ControlAs, so
// they must match the dialog's object names exactly.
constexpr const char *kSource = "sourceFolder", *kRecursive = "recursive",
                     *kSourceTags = "sourceTags", *kBrowseSource = "browseSource",
                     *kBackup = "backupFolder", *kChangeAll = "changeAll",
                     *kBackupTags = "backupTags", *kBrowseBackup = "browseBackup",
                     *kExcludeFolders = "excludeFolders", *kInclude = "includeFiles",
                     *kExcludeFiles = "excludeFiles";

// The refusal texts, compared word for word (including the newline), so any wording change in the
// dialog must be copied here.
const QString kAlreadyAdded =
    "A folder with the name 'Docs' has already been added.\nPlease rename this folder before "
    "adding it.";
const QString kFullPath = "You need to enter the full path for folders.";
const QString kConflict = "Source and backup folders conflicts.";
const QString kSourceMissing = "The source folder does not exist. Do you still want to use it?";
const QString kDropRefused = "You can only use drag-n-drop to add one folder or multiple files.";

// Each history list lives under this key, with values named by the list name plus an index:
// Source0, Source1, and so on.
std::string HistoryKey(const std::string& name) {
    return "Software\\Marrowfield\\Corvane\\Settings\\Add Folder\\" + name;
}

// A real tree: data/Docs, data/Mail with three files, backup; one set holding
// /srv/other/Docs.
struct AddFolderFixture : test::WindowFixture {
    fs::path Root;
    CSession Session;
    CLocalFileSystem Files;

    AddFolderFixture() {
        // Each test gets its own tree named after the running test. It is wiped first, so files
        // left by an earlier run cannot change the results.
        Root = test::TestHome() / "addfolder" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Root);
        fs::create_directories(Root / "data" / "Docs");
        fs::create_directories(Root / "data" / "Mail");
        fs::create_directories(Root / "backup");
        for (const char* name : {"a.eml", "b.eml", "c.eml"})
            std::ofstream(Root / "data" / "Mail" / name) << "x";
        CSet set;
        set.Name = "Daily";
        // The set's last backup folder is what a new entry starts with as its backup folder.
        set.LastDestinationFolder = Path("backup");
        CBackup entry;
        // This entry's last path part is "Docs", so adding data/Docs is refused as a duplicate
        // name.
        entry.SourceFolder = "/srv/other/Docs";
        entry.DestinationFolder = "/media/old";
        entry.IncludeFiles = "*.*";
        set.AddBackup(entry);
        Session.AddSet(set);
    }

    std::string Path(const std::string& relative) const { return (Root / relative).string(); }
    // The fixture holds a single set, at index 0.
    const CSet& Set() const { return Session.SetAt(0); }

    // Writes name0, name1, … in the given order. The ASSERT only leaves this helper, not the test.
    void SeedHistory(const std::string& name, const std::vector<std::string>& values) {
        CRegistryKey reg(Store);
        ASSERT_EQ(reg.Create(HKey::CurrentUser, "%s", HistoryKey(name).c_str()), kErrorSuccess);
        for (size_t i = 0; i < values.size(); ++i)
            reg.WriteString(name + std::to_string(i), values[i]);
    }
    // Reads name0, name1, … until the first failed read, so a missing index ends the list. An
    // empty value still counts as an element, which is why the tests expect a trailing "".
    std::vector<std::string> StoredHistory(const std::string& name) {
        CRegistryKey reg(Store);
        reg.Open(HKey::CurrentUser, "%s", HistoryKey(name).c_str());
        std::vector<std::string> values;
        for (int i = 0;; ++i) {
            std::string text;
            if (reg.ReadString(name + std::to_string(i), text, "") != kErrorSuccess)
                return values;
            values.push_back(text);
        }
    }
};

// Counts Show events but lets each one through by returning false. Used to prove the window is
// never shown.
struct ShowCounter : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        Count += event->type() == QEvent::Show ? 1 : 0;
        return false;
    }
};

// An open window with helpers to drive it.
struct Window {
    // Only a reference is kept, so the dialog must outlive the Window.
    CAddFolderDlg& Dialog;

    // Shows the dialog and waits until it is exposed, so the key and mouse events below reach it.
    explicit Window(CAddFolderDlg& dialog) : Dialog(dialog) {
        Dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    }

    QComboBox& Combo(const char* name) { return *Dialog.ControlAs<QComboBox>(name); }
    QCheckBox& Box(const char* name) { return *Dialog.ControlAs<QCheckBox>(name); }
    QString Text(const char* name) { return Combo(name).currentText(); }
    // Selects all and presses Delete, then types key by key, so the dialog gets the same edit
    // signals a user would cause. An empty text only clears the field.
    void Type(const char* name, const QString& text) {
        QLineEdit* edit = Combo(name).lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Opens the drop-down list and chooses the item with the keyboard.
    void PickTag(const char* name, const QString& tag) {
        QComboBox& tags = Combo(name);
        tags.showPopup();
        QAbstractItemView* view = tags.view();
        EXPECT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }, 2000));
        // Sets the current row and then presses Return, so the choice goes through the combo's
        // keyboard activation path.
        view->setCurrentIndex(tags.model()->index(tags.findText(tag), 0));
        QTest::keyClick(view, Qt::Key_Return);
    }
    void Click(const char* name) {
        QTest::mouseClick(Dialog.ControlAs<QAbstractButton>(name), Qt::LeftButton);
    }

    // The open message box's text, closed with `answer`; "(none)" when none opens.
    QString Answer(QMessageBox::StandardButton answer = QMessageBox::Ok) {
        // Waits up to 2000 ms. When no box appears it returns "(none)" instead of failing, so the
        // caller's text comparison reports it.
        QMessageBox* box = test::WaitForMessageBox(&Dialog, 2000);
        if (!box)
            return "(none)";
        const QString text = box->text();
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
        // Waits until the box is hidden, so the next step cannot pick up this box again.
        EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isVisible(); }, 2000));
        return text;
    }
};

TEST_F(AddFolderFixture, NewEntryIsTypedTaggedAndStoredNormalisedOnEnter) {
    CAddFolderDlg dialog(Context, Session, Files);
    Window window(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Add Folder");
    EXPECT_FALSE(dialog.EditMode());
    // A new entry gets index 1, because the set already holds one entry at index 0.
    EXPECT_EQ(dialog.EntryIndex(), 1);
    EXPECT_EQ(window.Text(kBackup).toStdString(), Path("backup"));
    EXPECT_TRUE(window.Box(kRecursive).isChecked());
    EXPECT_FALSE(window.Box(kChangeAll).isChecked());
    EXPECT_EQ(window.Text(kSourceTags), "Add Tag");
    // The number of items in the backup tag list is fixed here; changing the tag list changes this
    // count.
    EXPECT_EQ(window.Combo(kBackupTags).count(), 15);
    // Every control can be found by its name.
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        // Skips unnamed widgets and Qt's internal "qt_" children. Every other widget needs an
        // accessible name, or visible text if it is a button.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        auto* button = qobject_cast<QAbstractButton*>(control);
        const bool named =
            !control->accessibleName().isEmpty() || (button && !button->text().isEmpty());
        EXPECT_TRUE(named) << name.toStdString();
    }

    // The leading spaces and the trailing "/ " are dropped on storing: the entry gets exactly
    // Path("data/Mail").
    window.Type(kSource, QString::fromStdString("  " + Path("data/Mail") + "/ "));
    // A tag picked from the list goes to the end of the text, and the list shows "Add Tag".
    window.Type(kBackup, QString::fromStdString(Path("backup") + "/"));
    // Arrow keys open the closed tag list instead of appending a tag per key.
    QTest::keyClick(&window.Combo(kBackupTags), Qt::Key_Down);
    EXPECT_TRUE(window.Combo(kBackupTags).view()->isVisible());
    // Opening the list alone leaves the backup text unchanged.
    EXPECT_EQ(window.Text(kBackup).toStdString(), Path("backup") + "/");
    window.PickTag(kBackupTags, "<YEAR>");
    EXPECT_EQ(window.Text(kBackup).toStdString(), Path("backup") + "/<YEAR>");
    EXPECT_EQ(window.Text(kBackupTags), "Add Tag");
    // Stored as "*.eml; *.txt": the parts are trimmed, the empty last part is dropped, and "; "
    // joins the rest.
    window.Type(kInclude, "*.eml;*.txt ;");
    window.Type(kExcludeFolders, " Trash ");
    // Return in the source field acts as OK.
    QTest::keyClick(window.Combo(kSource).lineEdit(), Qt::Key_Return);

    // The backup folder with this year's name does not exist yet.
    EXPECT_EQ(window.Answer(QMessageBox::Ok),
              "The backup folder does not exist. Do you still want to use it?");
    // Answering Ok to the question accepts the missing folder, and the dialog then closes with
    // ResultOk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Result() == ResultOk; }, 2000));
    ASSERT_EQ(Set().BackupCount(), 2);
    const CBackup& entry = Set().BackupAt(1);
    EXPECT_EQ(entry.SourceFolder, Path("data/Mail"));
    EXPECT_EQ(entry.DestinationFolder, Path("backup") + "/<YEAR>"); // stored with the tag
    EXPECT_EQ(entry.IncludeFiles, "*.eml; *.txt");
    EXPECT_EQ(entry.ExcludeFolders, "Trash");
    EXPECT_EQ(entry.ExcludeFiles, "");
    // The recursive check box is stored as the integer 1.
    EXPECT_EQ(entry.Recursive, 1);
    EXPECT_EQ(Set().LastDestinationFolder, Path("backup") + "/<YEAR>");
    EXPECT_EQ(Set().BackupAt(0).DestinationFolder, "/media/old"); // change-all was off
}

TEST_F(AddFolderFixture, EachRefusedInputKeepsTheWindowOpenAndTheSetUnchanged) {
    struct Case {
        std::string source, backup;
        bool recursive;
        QString includes, excludes, excludeFolders;
        QString message;
    };
    const std::string docs = Path("data/Docs"), mail = Path("data/Mail");
    // Each case sets the source, backup, recursion, include, exclude-file and exclude-folder
    // fields, then names the message expected. Case 1 shows that the trailing "/" still gives the
    // name "Docs". Case 4 keeps an unset variable as written, which does not count as a full path.
    // Case 6 refuses the same folder even without recursion.
    const Case cases[] = {
        {docs + "/", Path("backup"), true, "", "", "", kAlreadyAdded},
        {"data/Mail", Path("backup"), true, "", "", "", kFullPath},
        {mail, "", true, "", "", "", kFullPath},
        {mail, "%CORVANE_NO_SUCH_VARIABLE%/x", true, "", "", "", kFullPath},
        {Path("data"), Path("data/backup"), true, "", "", "", kConflict},
        {mail, mail + "/", false, "", "", "", kConflict},
        {"/", Path("backup"), true, "", "", "", kConflict},
        {mail, Path("backup"), true, "", "", "Temp; a/b", "The exclude folder mask is invalid."},
        {mail, Path("backup"), true, "<*.doc>", "", "", "The include file mask is invalid."},
        {mail, Path("backup"), true, "", "*.tmp|*.bak", "", "The exclude file mask is invalid."},
        {mail, Path("backup"), true, "", "\"x\"", "", "The exclude file mask is invalid."},
    };
    CAddFolderDlg dialog(Context, Session, Files);
    Window window(dialog);
    // All cases share one window. Every field is overwritten in each pass, so no earlier input
    // carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.backup);
        window.Type(kSource, QString::fromStdString(c.source));
        window.Type(kBackup, QString::fromStdString(c.backup));
        // setChecked sets the box directly, without a click.
        window.Box(kRecursive).setChecked(c.recursive);
        window.Type(kInclude, c.includes);
        window.Type(kExcludeFiles, c.excludes);
        window.Type(kExcludeFolders, c.excludeFolders);
        window.Click("ok");
        EXPECT_EQ(window.Answer(), c.message);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(window.Text(kSource).toStdString(), c.source); // the input stays
        EXPECT_EQ(Set().BackupCount(), 1);
    }
    // Cancel on the question about a missing source folder keeps the window open too.
    window.Type(kSource, QString::fromStdString(Path("data/Gone")));
    window.Type(kBackup, QString::fromStdString(Path("backup")));
    window.Click("ok");
    EXPECT_EQ(window.Answer(QMessageBox::Cancel), kSourceMissing);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Set().BackupCount(), 1);
    EXPECT_EQ(StoredHistory("Source"), std::vector<std::string>{}); // saved only on success

    // Without sub-folders a backup inside the source is fine.
    for (const char* name : {kInclude, kExcludeFiles, kExcludeFolders})
        window.Type(name, "");
    window.Type(kSource, QString::fromStdString(Path("data")));
    window.Type(kBackup, QString::fromStdString(Path("data/Docs")));
    window.Box(kRecursive).setChecked(false);
    window.Click("ok");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Result() == ResultOk; }, 2000));
    EXPECT_EQ(Set().BackupAt(1).SourceFolder, Path("data"));
    EXPECT_EQ(Set().BackupAt(1).IncludeFiles, "*.*"); // an empty include list means all
    EXPECT_EQ(Set().BackupAt(1).Recursive, 0);
}

TEST_F(AddFolderFixture, EditShowsTheEntryAndChangesItAndWithChangeAllEveryBackupFolder) {
    {
        // Adds a second entry, data/Docs, whose fields all differ from the defaults; the dialog
        // then edits it at index 1.
        CSet& set = Session.SetAt(0);
        CBackup docs;
        docs.SourceFolder = Path("data/Docs");
        docs.DestinationFolder = "/media/old";
        docs.IncludeFiles = "*.doc";
        docs.ExcludeFiles = "~*";
        docs.ExcludeFolders = "Cache";
        docs.Recursive = 0;
        set.AddBackup(docs);
    }
    CAddFolderDlg dialog(Context, Session, Files, 1);
    Window window(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Edit Folder");
    EXPECT_TRUE(dialog.EditMode());
    EXPECT_EQ(window.Text(kSource).toStdString(), Path("data/Docs"));
    EXPECT_EQ(window.Text(kBackup), "/media/old");
    EXPECT_EQ(window.Text(kInclude), "*.doc");
    EXPECT_EQ(window.Text(kExcludeFiles), "~*");
    EXPECT_EQ(window.Text(kExcludeFolders), "Cache");
    EXPECT_FALSE(window.Box(kRecursive).isChecked());

    // The entry keeps its name "Docs", which another entry shares: editing does not compare.
    window.Type(kBackup, QString::fromStdString(Path("backup")));
    window.Type(kInclude, "*.doc;*.odt");
    // The click turns change-all on. Return on the check box then accepts the dialog.
    QTest::mouseClick(&window.Box(kChangeAll), Qt::LeftButton);
    QTest::keyClick(&window.Box(kChangeAll), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Result() == ResultOk; }, 2000));
    ASSERT_EQ(Set().BackupCount(), 2);
    // The include list is normalised the same way when editing.
    EXPECT_EQ(Set().BackupAt(1).IncludeFiles, "*.doc; *.odt");
    EXPECT_EQ(Set().BackupAt(1).ExcludeFiles, "~*");
    EXPECT_EQ(Set().BackupAt(1).Recursive, 0);
    // With change-all on, the new backup folder is written to entry 0 as well.
    EXPECT_EQ(Set().BackupAt(0).DestinationFolder, Path("backup"));
    EXPECT_EQ(Set().BackupAt(1).DestinationFolder, Path("backup"));
}

TEST_F(AddFolderFixture, CancelChangesNothing) {
    // Opens entry 0 for editing. Escape in the source field cancels, so neither the entry nor any
    // history is written.
    CAddFolderDlg dialog(Context, Session, Files, 0);
    Window window(dialog);
    window.Type(kSource, QString::fromStdString(Path("data/Mail")));
    QTest::keyClick(window.Combo(kSource).lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(dialog.Result(), ResultCancel);
    EXPECT_EQ(Set().BackupAt(0).SourceFolder, "/srv/other/Docs");
    EXPECT_EQ(StoredHistory("Source"), std::vector<std::string>{});
}

TEST_F(AddFolderFixture, HistoriesLoadSortedAndSaveNewTextsUnlessTheyDifferOnlyInCase) {
    // The seeded values are out of order and include an empty one. When loaded, the lists are
    // sorted and the empty value is dropped.
    SeedHistory("Source", {"/zeta", "/Alpha"});
    SeedHistory("Include", {"*.DOC", "*.txt", ""});
    SeedHistory("ExcludeFolders", {"Temp"});
    CAddFolderDlg dialog(Context, Session, Files);
    Window window(dialog);
    auto entries = [&](const char* name) {
        return static_cast<CHistoryComboBox&>(window.Combo(name)).Entries();
    };
    EXPECT_EQ(entries(kSource), QStringList({"/Alpha", "/zeta"}));
    EXPECT_EQ(entries(kInclude), QStringList({"*.DOC", "*.txt"}));
    EXPECT_EQ(window.Text(kSource), ""); // a new entry starts empty

    window.Type(kSource, QString::fromStdString(Path("data/Mail")));
    window.Type(kInclude, "*.doc");
    // After trimming, "temp" differs from the saved "Temp" only in case, as "*.doc" does from
    // "*.DOC", so neither history gains a value.
    window.Type(kExcludeFolders, "temp ;");
    window.Click("ok");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Result() == ResultOk; }, 2000));
    // The new path takes its sorted place, and an empty value ends each stored list.
    EXPECT_EQ(StoredHistory("Source"),
              (std::vector<std::string>{"/Alpha", Path("data/Mail"), "/zeta", ""}));
    EXPECT_EQ(StoredHistory("Include"), (std::vector<std::string>{"*.DOC", "*.txt", ""}));
    EXPECT_EQ(StoredHistory("ExcludeFolders"), (std::vector<std::string>{"Temp", ""}));
    // The backup folder is saved to the history even though it was only the default, not typed.
    EXPECT_EQ(StoredHistory("Destination"), (std::vector<std::string>{Path("backup"), ""}));
    EXPECT_EQ(StoredHistory("Exclude"), (std::vector<std::string>{""})); // nothing typed
    EXPECT_EQ(Set().BackupAt(1).IncludeFiles, "*.doc"); // the entry keeps what was typed
}

TEST_F(AddFolderFixture, BrowsingStartsAtTheTypedFolderAndTakesTheChoice) {
    CAddFolderDlg dialog(Context, Session, Files);
    std::vector<CBrowseRequest> asked;
    std::optional<QString> answer = QString::fromStdString(Path("data/Docs"));
    // Replaces the folder chooser. Each request is recorded, and `answer` is returned; an empty
    // optional stands for a cancelled choice.
    dialog.SetFolderBrowser([&](QWidget*, const CBrowseRequest& request) {
        asked.push_back(request);
        return answer;
    });
    Window window(dialog);
    // The trailing "/  " is trimmed before the text becomes the start folder, giving Path("data").
    window.Type(kSource, QString::fromStdString(Path("data") + "/  "));
    window.Click(kBrowseSource);
    window.Type(kBackup, "/");
    answer.reset(); // cancelled: the text stays
    window.Click(kBrowseBackup);

    ASSERT_EQ(asked.size(), 2u);
    // The source chooser cannot create folders; the backup chooser can.
    EXPECT_EQ(asked[0].Title, "Select Source Folder");
    EXPECT_EQ(asked[0].Prompt, "Select the folder to backup");
    EXPECT_EQ(asked[0].StartFolder.toStdString(), Path("data"));
    EXPECT_FALSE(asked[0].AllowNewFolder);
    EXPECT_EQ(asked[1].Title, "Select Backup Folder");
    EXPECT_EQ(asked[1].Prompt, "Select the folder where the backup will be created");
    EXPECT_EQ(asked[1].StartFolder, "/"); // the root keeps its slash
    EXPECT_TRUE(asked[1].AllowNewFolder);
    EXPECT_EQ(window.Text(kSource).toStdString(), Path("data/Docs"));
    EXPECT_EQ(window.Text(kBackup), "/");
}

TEST_F(AddFolderFixture, DroppedFilesFillTheFolderAndIncludesAndSeveralFoldersAreRefused) {
    CAddFolderDlg dialog(Context, Session, Files);
    Window window(dialog);
    const QString mail = QString::fromStdString(Path("data/Mail"));
    // Three files from one folder: the folder becomes the source, the file names fill the include
    // list joined by "; ", and recursion is turned off.
    dialog.DropPaths({mail + "/a.eml", mail + "/b.eml", mail + "/c.eml"});
    EXPECT_EQ(window.Text(kSource), mail);
    EXPECT_EQ(window.Text(kInclude), "a.eml; b.eml; c.eml");
    EXPECT_FALSE(window.Box(kRecursive).isChecked());

    // Two folders in one drop are refused with a message, and every field stays as it was.
    dialog.DropPaths({mail, QString::fromStdString(Path("data/Docs"))});
    EXPECT_EQ(window.Answer(), kDropRefused);
    EXPECT_EQ(window.Text(kSource), mail); // unchanged
    EXPECT_EQ(window.Text(kInclude), "a.eml; b.eml; c.eml");

    // A single folder, given with a trailing slash, is stored trimmed and turns recursion back on.
    dialog.DropPaths({QString::fromStdString(Path("data/Docs") + "/")});
    EXPECT_EQ(window.Text(kSource).toStdString(), Path("data/Docs"));
    EXPECT_TRUE(window.Box(kRecursive).isChecked());
    // The first path becomes the source even though it does not exist.
    dialog.DropPaths({"/no/such/place", mail});
    EXPECT_EQ(window.Text(kSource), "/no/such/place");

    // A drop from a file manager: local file addresses.
    QMimeData data;
    // A file manager delivers local file URLs. The enter event must be accepted before the drop
    // event is sent.
    data.setUrls({QUrl::fromLocalFile(mail + "/b.eml")});
    QDragEnterEvent enter({10, 10}, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&dialog, &drop);
    EXPECT_EQ(window.Text(kSource), mail);
    // The dropped file's name is added to the end of the include list, so "b.eml" now appears
    // twice.
    EXPECT_EQ(window.Text(kInclude), "a.eml; b.eml; c.eml; b.eml");
    // The texts under the pointer leave dropped files to the window.
    EXPECT_FALSE(window.Combo(kSource).lineEdit()->acceptDrops());
}

TEST_F(AddFolderFixture, AcceptAtOnceStoresAWholeDropWithoutShowingTheWindow) {
    CAddFolderDlg dialog(Context, Session, Files);
    // The source is set before exec, and the backup folder comes from the set's last backup
    // folder.
    dialog.SetSourceFolder(QString::fromStdString(Path("data/Mail")));
    dialog.SetAcceptAtOnce(true);
    ShowCounter shows;
    dialog.installEventFilter(&shows);
    // Accept-at-once runs the checks and stores the entry inside exec; the filter counts zero Show
    // events.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(shows.Count, 0);
    EXPECT_EQ(dialog.Result(), ResultOk);
    ASSERT_EQ(Set().BackupCount(), 2);
    EXPECT_EQ(Set().BackupAt(1).SourceFolder, Path("data/Mail"));
    EXPECT_EQ(Set().BackupAt(1).DestinationFolder, Path("backup"));
}

TEST_F(AddFolderFixture, AcceptAtOnceOpensTheWindowWithTheMessageWhenACheckFails) {
    // data/Docs collides with the existing "Docs", so exec has to show the window along with the
    // refusal.
    CAddFolderDlg dialog(Context, Session, Files);
    dialog.SetSourceFolder(QString::fromStdString(Path("data/Docs")));
    dialog.SetAcceptAtOnce(true);
    QString message;
    test::ModalSteps steps;
    // Two steps, one for the message box and one for the window: the first answers the box with
    // Ok, the second clicks Cancel so exec returns Rejected.
    steps
        .ThenOn<QMessageBox>([&](QMessageBox* box) {
            message = box->text();
            EXPECT_TRUE(dialog.isVisible());
            box->button(QMessageBox::Ok)->click();
        })
        .ThenOn<CAddFolderDlg>(
            [](CAddFolderDlg* window) { window->ControlAs<QPushButton>("cancel")->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(message, kAlreadyAdded);
    // The refused drop leaves the set with its one entry.
    EXPECT_EQ(Set().BackupCount(), 1);
}

} // namespace
} // namespace corvane::gui
