// The set manager: the naming checks, duplicate, rename, delete and OK, driven by clicks and
// keys on a working copy that reaches the session only on OK.
#include "gui/main/ManageSetsDlg.h"

#include "gui/base/SortListCtrl.h"
#include "gui/main/SetNameDlg.h"
#include "settings/Settings.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace corvane::gui {
namespace {

// Object names of the dialog's controls, looked up through ControlAs; renaming a control in the
// dialog breaks every lookup that uses these.
constexpr const char *kList = "setList", *kNew = "newButton", *kDuplicate = "duplicateButton",
                     *kRename = "renameButton", *kDelete = "deleteButton";
// Full texts the dialog's message boxes must show: AnswerMessage results are compared against them
// whole, so any change of wording fails the checks.
const QString kEmptyName = "You must enter at least one readable character to continue.";
const QString kNameTaken =
    "A set with this name has already been created. Please specify another name.";

// The visible window of type W among the descendants of `parent`, waiting a little for it.
template <class W> W* WaitForWindow(const QWidget& parent) {
    W* found = nullptr;
    // qWaitFor keeps processing events and re-running the lambda until it returns true or 2000 ms
    // pass. findChildren searches all descendants, so a box opened over the naming window is found
    // too. When several are visible, the last one in findChildren order wins.
    const bool shown = QTest::qWaitFor(
        [&] {
            for (W* window : parent.findChildren<W*>())
                if (window->isVisible())
                    found = window;
            return found != nullptr;
        },
        2000);
    // On timeout this returns nullptr, which callers either check or pass straight on.
    return shown ? found : nullptr;
}

// gtest builds a fresh fixture for each test, so every test starts from the same three sets and
// ActiveSet 2.
struct ManageSetsFixture : ::testing::Test {
    RegistryStore Store = RegistryStore::UserStore();
    CSettings Settings{Store};
    CDialogValues Values;
    CWindowContext Context{Store, Settings, Values};
    CSession Session;

    ManageSetsFixture() {
        CSet daily;
        daily.Name = "Daily";
        // Only Daily has an active schedule, which the listing test uses to tell its icon apart.
        // Condition and Email give the duplicate test non-default schedule fields to compare
        // through Scheduler.Equals.
        daily.Scheduler.Active = 1;
        daily.Scheduler.Condition = 2;
        daily.Scheduler.Email = "ann@example.org";
        for (const char* source : {"/home/ann/mail", "/home/ann/photos"}) {
            CBackup entry;
            entry.SourceFolder = source;
            entry.DestinationFolder = "/media/ann/disk";
            entry.IncludeFiles = "*.*";
            daily.AddBackup(entry);
        }
        Session.AddSet(daily);
        for (const char* name : {"Weekly", "Archive"}) {
            CSet set;
            set.Name = name;
            Session.AddSet(set);
        }
        // Index 2 is Archive. The delete tests expect the index to follow that set. Deleting Daily
        // shifts Archive to index 1, so ActiveSet must become 1.
        Session.ActiveSet = 2;
    }

    // Reads the session itself, not the list, so it shows only what OK committed.
    std::vector<std::string> LiveNames() const {
        std::vector<std::string> names;
        for (const CSet& set : Session.Sets)
            names.push_back(set.Name);
        return names;
    }
};

// An open set manager with helpers to drive it.
struct Manager {
    CManageSetsDlg Dialog;
    // Members initialize in declaration order, so Dialog must stay declared before List, whose
    // reference is taken from it.
    CSortListCtrl& List;

    Manager(CWindowContext& context, CSession& session)
        : Dialog(context, session), List(*Dialog.ControlAs<CSortListCtrl>(kList)) {
        Dialog.show();
        // Waiting for exposure gives the rows real geometry before RowPoint measures them for
        // clicks.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    }

    QPushButton& Button(const char* name) { return *Dialog.ControlAs<QPushButton>(name); }
    void Click(const char* name) { QTest::mouseClick(&Button(name), Qt::LeftButton); }

    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < List.RowCount(); ++i)
            rows << List.Row(i)->text(0);
        return rows;
    }
    // Uses the first exact match. An unknown name yields QPoint(), so the click lands at the
    // viewport's top-left corner instead of failing here.
    QPoint RowPoint(const QString& name) const {
        const auto items = List.findItems(name, Qt::MatchExactly);
        return items.isEmpty() ? QPoint() : List.visualItemRect(items[0]).center();
    }
    void SelectRow(const QString& name) {
        // Item views take mouse input on their viewport, not on the view widget itself.
        QTest::mouseClick(List.viewport(), Qt::LeftButton, {}, RowPoint(name));
    }

    // Types `name` into the open naming window and presses Enter.
    CSetNameDlg* EnterName(const QString& name) {
        // Returns nullptr if no naming window becomes visible within 2 s; callers check the result
        // or rely on the row checks that follow.
        CSetNameDlg* naming = WaitForWindow<CSetNameDlg>(Dialog);
        if (!naming)
            return nullptr;
        auto* edit = naming->ControlAs<QLineEdit>("nameEdit");
        // Duplicate and Rename open with a proposed name, so it is cleared before typing.
        edit->clear();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        return naming;
    }

    // The open message box's text; the box is closed with `answer`.
    QString AnswerMessage(QMessageBox::StandardButton answer = QMessageBox::Ok,
                          QMessageBox::Icon* icon = nullptr) {
        // Returns the placeholder text when no box appears, so a missing message shows up as a
        // text mismatch rather than a crash.
        QMessageBox* box = WaitForWindow<QMessageBox>(Dialog);
        if (!box)
            return "(no message)";
        const QString text = box->text();
        if (icon)
            *icon = box->icon();
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
        // Waits for the box to hide so the next WaitForWindow cannot pick up this same box again.
        EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isVisible(); }, 2000));
        return text;
    }
};

TEST_F(ManageSetsFixture, ListsTheSetsAndEnablesTheSetButtonsOnlyWithASelection) {
    Manager manager(Context, Session);
    EXPECT_EQ(manager.Rows(), QStringList({"Daily", "Weekly", "Archive"}));
    for (const char* id : {kDuplicate, kRename, kDelete})
        EXPECT_FALSE(manager.Button(id).isEnabled()) << id;
    EXPECT_TRUE(manager.Button(kNew).isEnabled());
    // A set with an active schedule shows the other image.
    EXPECT_NE(manager.List.Row(0)->icon(0).cacheKey(), manager.List.Row(1)->icon(0).cacheKey());

    // Selecting any row enables all three set buttons; New is enabled even with nothing selected.
    manager.SelectRow("Weekly");
    for (const char* id : {kDuplicate, kRename, kDelete})
        EXPECT_TRUE(manager.Button(id).isEnabled()) << id;
}

TEST_F(ManageSetsFixture, NewSetNamesAreTrimmedAndRefusedWhenBlankOrTaken) {
    struct Case {
        QString typed;
        QString message; // empty: accepted
        QString stored;
    };
    // Cases run in order on one open dialog, so state carries over. "  Monthly \t" is stored
    // trimmed as "Monthly", so typing "Monthly" later is refused. "weekly" is accepted because
    // name comparison is case-sensitive.
    const Case cases[] = {
        {"   ", kEmptyName, ""},
        {"Weekly", kNameTaken, ""},
        {"weekly", "", "weekly"}, // letter case makes another name
        {"  Monthly \t", "", "Monthly"},
        {"Monthly", kNameTaken, ""}, // a set added in this window counts too
    };
    Manager manager(Context, Session);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const int rowsBefore = manager.List.RowCount();
        manager.Click(kNew);
        CSetNameDlg* naming = manager.EnterName(c.typed);
        ASSERT_NE(naming, nullptr);
        EXPECT_EQ(naming->windowTitle(), "New Backup Set");
        if (!c.message.isEmpty()) {
            EXPECT_EQ(manager.AnswerMessage(), c.message);
            // After a refusal the naming window stays open, so the test closes it itself with
            // reject.
            EXPECT_TRUE(naming->isVisible());
            naming->reject();
            EXPECT_EQ(manager.List.RowCount(), rowsBefore);
        } else {
            // Accepted names are appended as the last row; qWaitFor uses Qt's default timeout
            // here.
            EXPECT_TRUE(QTest::qWaitFor([&] { return manager.List.RowCount() > rowsBefore; }));
            EXPECT_EQ(manager.Rows().last(), c.stored);
        }
    }
    EXPECT_EQ(Session.SetCount(), 3); // nothing reaches the session before OK

    // The name of a set deleted in this window is free again.
    manager.SelectRow("Weekly");
    // Weekly is removed only from the working copy, yet its name is already free for the next New.
    manager.Click(kDelete);
    manager.AnswerMessage(QMessageBox::Ok);
    manager.Click(kNew);
    manager.EnterName("Weekly");
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.Rows().last() == "Weekly"; }));
}

TEST_F(ManageSetsFixture, DuplicateCopiesEntriesAndScheduleIntoANewLastSet) {
    Manager manager(Context, Session);
    manager.SelectRow("Daily");
    manager.Click(kDuplicate);
    CSetNameDlg* naming = WaitForWindow<CSetNameDlg>(manager.Dialog);
    ASSERT_NE(naming, nullptr);
    EXPECT_EQ(naming->windowTitle(), "Duplicate Backup Set");
    EXPECT_EQ(naming->ControlAs<QLineEdit>("nameEdit")->text(), "Daily [Copy]");
    // Return without editing accepts the proposed "Daily [Copy]".
    QTest::keyClick(naming->ControlAs<QLineEdit>("nameEdit"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.List.RowCount() == 4; }));
    EXPECT_EQ(manager.Rows().last(), "Daily [Copy]");

    // The original's name is taken.
    manager.SelectRow("Daily");
    manager.Click(kDuplicate);
    manager.EnterName("Daily");
    EXPECT_EQ(manager.AnswerMessage(), kNameTaken);
    // The refused duplicate leaves its naming window open; rejecting it adds nothing, so OK
    // commits four sets.
    WaitForWindow<CSetNameDlg>(manager.Dialog)->reject();

    manager.Click("ok");
    ASSERT_EQ(Session.SetCount(), 4);
    // The copy goes last, at index 3. Its schedule and both entries must equal Daily's, and
    // ActiveSet still points at Archive.
    const CSet& copy = Session.SetAt(3);
    EXPECT_EQ(copy.Name, "Daily [Copy]");
    EXPECT_TRUE(copy.Scheduler.Equals(Session.SetAt(0).Scheduler));
    ASSERT_EQ(copy.BackupCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(copy.BackupAt(i).Equals(Session.SetAt(0).BackupAt(i)));
    EXPECT_EQ(Session.ActiveSet, 2);
}

TEST_F(ManageSetsFixture, RenameByDoubleClickAcceptsAnotherSetsNameAndKeepsTheActiveSet) {
    Manager manager(Context, Session);
    // A real double click: press and release, then the double-click event.
    manager.SelectRow("Archive");
    // Selecting first gives the double click a selected row, as a real user's first click would.
    QTest::mouseDClick(manager.List.viewport(), Qt::LeftButton, {}, manager.RowPoint("Archive"));
    CSetNameDlg* naming = WaitForWindow<CSetNameDlg>(manager.Dialog);
    ASSERT_NE(naming, nullptr);
    EXPECT_EQ(naming->windowTitle(), "Rename Backup Set");
    EXPECT_EQ(naming->ControlAs<QLineEdit>("nameEdit")->text(), "Archive");
    // " Weekly " is trimmed to "Weekly" and accepted with no message. Renaming may reuse another
    // set's name, unlike New and Duplicate.
    manager.EnterName(" Weekly ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.Rows().last() == "Weekly"; }));

    manager.Click("ok");
    EXPECT_EQ(manager.Dialog.Result(), ResultOk);
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"Daily", "Weekly", "Weekly"}));
    EXPECT_EQ(Session.ActiveSet, 2);
}

TEST_F(ManageSetsFixture, DeleteAsksFirstAndTheActiveSetStaysOnItsSet) {
    Manager manager(Context, Session);
    manager.SelectRow("Daily");
    manager.List.setFocus();
    // The Delete key on the focused list asks the same confirmation as the Delete button. Cancel
    // leaves all three rows.
    QTest::keyClick(&manager.List, Qt::Key_Delete);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    EXPECT_EQ(manager.AnswerMessage(QMessageBox::Cancel, &icon), "Delete selected backup set?");
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(manager.List.RowCount(), 3);

    manager.SelectRow("Daily");
    QTest::keyClick(&manager.List, Qt::Key_Delete);
    manager.AnswerMessage(QMessageBox::Ok);
    EXPECT_EQ(manager.Rows(), QStringList({"Weekly", "Archive"}));
    // After the delete nothing is selected, so Delete is disabled again.
    EXPECT_FALSE(manager.Button(kDelete).isEnabled());

    manager.Click("ok");
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"Weekly", "Archive"}));
    EXPECT_EQ(Session.ActiveSet, 1); // still "Archive"
}

// Archive is both last and active. After it goes, two sets remain and ActiveSet drops to 1, the
// new last index (Weekly).
TEST_F(ManageSetsFixture, DeletingTheActiveLastSetLeavesTheActiveSetInRange) {
    Manager manager(Context, Session);
    manager.SelectRow("Archive");
    manager.Click(kDelete);
    manager.AnswerMessage(QMessageBox::Ok);
    manager.Click("ok");
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"Daily", "Weekly"}));
    EXPECT_EQ(Session.ActiveSet, 1);
}

TEST_F(ManageSetsFixture, OkWithoutAnySetStaysOpenAndCancelKeepsTheSession) {
    Manager manager(Context, Session);
    for (const char* name : {"Daily", "Weekly", "Archive"}) {
        manager.SelectRow(name);
        manager.Click(kDelete);
        manager.AnswerMessage(QMessageBox::Ok);
    }
    // With no rows left the list itself is disabled.
    EXPECT_EQ(manager.List.RowCount(), 0);
    EXPECT_FALSE(manager.List.isEnabled());

    manager.Click("ok");
    // OK with zero sets shows this message and the dialog stays open, so nothing is committed.
    EXPECT_EQ(manager.AnswerMessage(), "You have to create at least one set to continue.");
    EXPECT_TRUE(manager.Dialog.isVisible());

    // Cancel discards the whole working copy. The session keeps its three names, Daily's two
    // entries and ActiveSet 2.
    manager.Click("cancel");
    EXPECT_EQ(manager.Dialog.Result(), ResultCancel);
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"Daily", "Weekly", "Archive"}));
    EXPECT_EQ(Session.SetAt(0).BackupCount(), 2);
    EXPECT_EQ(Session.ActiveSet, 2);
}

} // namespace
} // namespace corvane::gui
