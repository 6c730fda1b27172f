// The Settings window: every field through its page and back from the store file, a number
// that cannot be taken keeping the window open with nothing changed, Cancel, the session file
// association, the enabling rules, "Browse..." and "Check..." against a real SMTP server.
#include "gui/settings/SettingsDlg.h"

#include "gui/base/SortListCtrl.h"
#include "gui/base/Strings.h"
#include "gui/base/ToolTips.h"
#include "gui/main/MainDlg.h"
#include "gui/settings/CaptionPanel.h"
#include "gui/settings/SettingsGeneralDlg.h"
#include "gui/tray/SystemTray.h"
#include "platform/DesktopIntegration.h"
#include "session/Session.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxes.h"
#include "support/ModalSteps.h"
#include "support/SmtpTestServer.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace corvane::gui {
namespace {

namespace fs = std::filesystem;

// Removes the session file association before and after each test, so a test that ticks
// "generalAssociate" leaves nothing behind for the next one.
struct SettingsDlgTest : test::WindowFixture {
    std::unique_ptr<CSettingsDlg> Window;

    void SetUp() override { RemoveAssociation(); }
    void TearDown() override {
        Window.reset();
        RemoveAssociation();
    }
    void RemoveAssociation() {
        // The false flag asks for no association. It is the same call with the same constants that
        // every test uses to undo one.
        Settings.SetFileTypeAssociation(kSessionExtension, kSessionIconIndex, kSessionProgId,
                                        kSessionTypeName, false);
    }

    // Each call destroys the previous window and builds a new one on the fixture's Settings, so OK
    // writes into the same object the test then reads.
    CSettingsDlg& Open() {
        Window = std::make_unique<CSettingsDlg>(Context, Settings);
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        return *Window;
    }
    // A missing control is reported by name first, but the dereference that follows still needs a
    // real control.
    template <class W> W& As(const char* name) {
        W* control = Window->ControlAs<W>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    // Sets the state without a click, so the dialog must react to the state change itself.
    void Tick(const char* name, bool on) { As<QAbstractButton>(name).setChecked(on); }
    void Type(const char* name, const QString& text) { As<QLineEdit>(name).setText(text); }
    void ClickOk() { As<QPushButton>("ok").click(); }

    // The visible message of the window, closed with OK; empty when none shows in `waitMs`.
    QString Message(int waitMs = 1000) {
        // waitMs bounds the wait. A short value such as 100 checks that no further box appears
        // without slowing the test much.
        QMessageBox* box = test::WaitForMessageBox(Window.get(), waitMs);
        if (!box)
            return {};
        // Kept after the box is gone, so a test can tell a warning from an information message.
        LastIcon = box->icon();
        const QString text = box->text();
        box->button(QMessageBox::Ok)->click();
        // Lets the event loop handle the close before the test goes on.
        QTest::qWait(10);
        return text;
    }
    QMessageBox::Icon LastIcon = QMessageBox::NoIcon;

    // The settings as the store file on disk gives them.
    CSettings Reloaded() {
        // Reads the store file into a separate object; a false result from Load is expected here.
        CSettings loaded(Store);
        EXPECT_FALSE(loaded.Load());
        return loaded;
    }
    // The path of the MIME package written for the session file type; it exists only while the
    // association is set.
    fs::path MimePackage() const { return MimePackagePath(kSessionMimeType); }
};

TEST_F(SettingsDlgTest, EveryFieldGoesThroughItsPageIntoTheStoreFile) {
    Open();
    // Every field away from its default.
    Tick("generalGridlines", true);
    Tick("generalAutomaticScan", false);
    Tick("generalCheckUpdates", false);
    Tick("generalAlphaBlending", true);
    // Index 8 is stored as ClusterSize 8 and shows as "128 kB" when the window is opened again.
    As<QComboBox>("generalClusterSize").setCurrentIndex(8);
    Type("generalTooltipDelay", "1250");
    Tick("compareChecksum", true);
    // Before the change, hour shifts default to the FAT and exFAT choice.
    EXPECT_EQ(As<QComboBox>("compareHourShifts").currentText(), "On FAT and exFAT drives");
    // Index 2 here is stored as TimeRuleNever and index 1 of the two-seconds list as
    // TimeRuleAlways, so the stored rule is not simply the list index.
    As<QComboBox>("compareHourShifts").setCurrentIndex(2);
    As<QComboBox>("compareTwoSeconds").setCurrentIndex(1);
    Tick("loggingActivate", true);
    Type("loggingFileName", "/tmp/corvane test.log");
    Tick("actionsNoInteract", true);
    Tick("actionsDisplaySummary", false);
    Tick("actionsPlaySound", false);
    Tick("actionsPostShutdown", true);
    Tick("actionsDisplayError", false);
    Tick("actionsVerifyCopies", true);
    Type("actionsMassDeleteCount", "25");
    // Zero is a legal per cent; the number test shows that the range is 0 to 100.
    Type("actionsMassDeletePercent", "0");
    Tick("backupOverwrite", true);
    Tick("backupSecurity", true);
    Tick("backupCompression", true);
    Tick("backupDelete", true);
    Tick("backupTrash", false);
    Tick("restoreOverwrite", true);
    Tick("restoreSecurity", true);
    Tick("restoreCompression", true);
    Tick("schedulerActive", true);
    Tick("schedulerSkipOnBattery", true);
    Tick("schedulerSkipOnMetered", true);
    Type("schedulerServer", "mail.example.org");
    Type("schedulerPort", "587");
    Tick("schedulerLoginRequired", true);
    Type("schedulerLogin", "ann");
    Type("schedulerPassword", "s3cret pass");
    EXPECT_EQ(As<QLineEdit>("schedulerSender").placeholderText(), "the login, or user@host");
    // The spaces around the sender are typed on purpose; the stored value is trimmed.
    Type("schedulerSender", " backups@example.org ");
    Tick("trayHideIdle", true);
    Tick("trayAnimate", false);
    Tick("trayPlaySound", false);
    Tick("trayBalloons", false);
    Tick("displayInformation", true);
    Tick("displayProgress", true);
    Tick("displaySummary", true);
    Tick("displayError", false);
    As<QComboBox>("displayNotices").setCurrentIndex(0); // none
    Tick("missedExecute", true);
    EXPECT_EQ(As<QLineEdit>("schedulerPassword").echoMode(), QLineEdit::Password);
    ClickOk();
    EXPECT_EQ(Window->Result(), ResultOk);
    // Writes Settings to the store file; as with Load, a false result counts as success.
    ASSERT_FALSE(Settings.Save());

    const CSettings s = Reloaded();
    EXPECT_TRUE(s.GridlinesList);
    EXPECT_FALSE(s.AutomaticScan);
    EXPECT_FALSE(s.CheckUpdates);
    EXPECT_TRUE(s.AlphaBlending);
    EXPECT_EQ(s.ClusterSize, 8u);
    EXPECT_EQ(s.TooltipDelay, 1250u);
    // The checksum radio button is stored as CompareType 1; the Cancel test shows the default is
    // 0.
    EXPECT_EQ(s.CompareType, 1u);
    EXPECT_EQ(s.IgnoreHourShifts, TimeRuleNever);
    EXPECT_EQ(s.IgnoreTwoSeconds, TimeRuleAlways);
    EXPECT_TRUE(s.LogActivate);
    EXPECT_EQ(s.LogFileName.Get(), "/tmp/corvane test.log");
    EXPECT_TRUE(s.NoInteract);
    EXPECT_FALSE(s.DisplaySummary);
    EXPECT_FALSE(s.PlaySound);
    EXPECT_TRUE(s.PostShutdown);
    EXPECT_FALSE(s.DisplayError);
    EXPECT_TRUE(s.VerifyCopies);
    EXPECT_EQ(s.MassDeleteCount, 25u);
    EXPECT_EQ(s.MassDeletePercent, 0u);
    EXPECT_TRUE(s.BackupOverwrite);
    EXPECT_TRUE(s.BackupSecurity);
    EXPECT_TRUE(s.BackupCompression);
    EXPECT_TRUE(s.BackupDelete);
    EXPECT_FALSE(s.BackupTrash);
    EXPECT_TRUE(s.RestoreOverwrite);
    EXPECT_TRUE(s.RestoreSecurity);
    EXPECT_TRUE(s.RestoreCompression);
    EXPECT_TRUE(s.SchedulerActive); // the autostart entry, written by Save
    EXPECT_TRUE(s.SkipOnBattery);
    EXPECT_TRUE(s.SkipOnMetered);
    EXPECT_EQ(s.SMTPServer.Get(), "mail.example.org");
    EXPECT_EQ(s.SMTPPort, 587u);
    EXPECT_TRUE(s.SMTPLoginRequired);
    EXPECT_EQ(s.SMTPLogin.Get(), "ann");
    EXPECT_EQ(s.SMTPPassword.Get(), "s3cret pass");
    EXPECT_EQ(s.SMTPSender.Get(), "backups@example.org");
    EXPECT_EQ(s.RunNotifications, static_cast<std::uint32_t>(RunNoticesNone));
    EXPECT_TRUE(s.TrayHideIdle);
    EXPECT_FALSE(s.TrayAnimate);
    EXPECT_FALSE(s.TrayPlaySound);
    EXPECT_FALSE(s.TrayBalloons);
    EXPECT_TRUE(s.DisplayInformation);
    EXPECT_TRUE(s.DisplayProgress);
    EXPECT_TRUE(s.ScheduledDisplaySummary);
    EXPECT_FALSE(s.ScheduledDisplayError);
    // "missedExecute" is stored as MissedEvents 2.
    EXPECT_EQ(s.MissedEvents, 2u);
    // The password is kept only in its encoded form.
    EXPECT_EQ(test::ReadFile(Store.Path()).find("s3cret"), std::string::npos);

    // Opened again, the window shows what was stored.
    Settings.SchedulerActive = false;
    // Brings the autostart entry in line with SchedulerActive, which was just cleared.
    ASSERT_FALSE(Settings.UpdateAutostart());
    Window.reset();
    CSettings again = Reloaded();
    // The new window is built on `again`, the settings reloaded from the file, so what it shows
    // comes from disk and not from Settings. It is not shown, because the checks only read control
    // values.
    Window = std::make_unique<CSettingsDlg>(Context, again);
    EXPECT_EQ(As<QComboBox>("generalClusterSize").currentText(), "128 kB");
    EXPECT_EQ(As<QLineEdit>("generalTooltipDelay").text(), "1250");
    EXPECT_TRUE(As<QRadioButton>("compareChecksum").isChecked());
    EXPECT_EQ(As<QComboBox>("compareHourShifts").currentText(), "Never");
    EXPECT_EQ(As<QComboBox>("compareTwoSeconds").currentText(), "Always");
    EXPECT_TRUE(As<QRadioButton>("missedExecute").isChecked());
    // The password field holds the clear text again after the round trip, though the file keeps
    // only the encoded form.
    EXPECT_EQ(As<QLineEdit>("schedulerPassword").text(), "s3cret pass");
}

TEST_F(SettingsDlgTest, TreeCaptionsPanelAndControlNames) {
    CSettingsDlg& window = Open();
    EXPECT_EQ(window.windowTitle(), "Settings");
    const QStringList captions = {"General",           "General - Compare", "General - Logging",
                                  "Actions",           "Actions - Backup",  "Actions - Restore",
                                  "Scheduler",         "Scheduler - Tray",  "Scheduler - Display",
                                  "Scheduler - Missed"};
    // Ten pages in tree order, each parent before its children; this is the order that gives the
    // page indices used throughout these tests.
    ASSERT_EQ(window.PageCount(), captions.size());
    for (int index = 0; index < window.PageCount(); ++index)
        EXPECT_EQ(window.Caption(index), captions[index]);
    // Three top-level items, expanded, the first one selected and showing General.
    QTreeWidget& tree = As<QTreeWidget>("settingsTree");
    // Three top-level items. Under the flattened order, Scheduler is page 6, so its first child
    // "Tray" is page 7.
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(2)->child(0)->text(0), "Tray");
    for (int top = 0; top < 3; ++top)
        EXPECT_TRUE(tree.topLevelItem(top)->isExpanded());
    EXPECT_EQ(window.CurrentPage(), 0);
    EXPECT_EQ(window.Panel().Caption(), "General");

    // Selecting a tree item switches both the visible page and the panel's caption and
    // description.
    tree.setCurrentItem(tree.topLevelItem(2)->child(0));
    EXPECT_EQ(window.CurrentPage(), 7);
    EXPECT_EQ(window.Panel().Caption(), "Scheduler - Tray");
    EXPECT_EQ(window.Panel().Description(),
              "Settings for how the tray icon should behave when scheduler is active");
    EXPECT_TRUE(window.Page(7)->isVisible());
    EXPECT_FALSE(window.Page(0)->isVisible());
    EXPECT_EQ(window.Panel().Colour(), QColor(0x60, 0x60, 0x80));
    EXPECT_GE(window.Panel().height(), 54);

    // Every named control with a tooltip in the string table has its tip, and every one an
    // accessible name.
    int tips = 0;
    // Every named control outside Qt's internals must carry its tip from the string table, if it
    // has one, and every control that can take focus must have an accessible name.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (HasToolTip(name)) {
            EXPECT_EQ(control->toolTip(), ToolTipText(name)) << name.toStdString();
            ++tips;
        }
        if (control->focusPolicy() != Qt::NoFocus) {
            EXPECT_FALSE(
                QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty())
                << name.toStdString();
        }
    }
    EXPECT_EQ(tips, 47); // with the sender address, the notification choice and Verify copies
}

TEST_F(SettingsDlgTest, EnablingFollowsTheControllingBox) {
    // A controller checkbox and the controls it enables while it is ticked and disables while it
    // is not.
    struct CRule {
        const char* Controller;
        std::vector<const char*> Dependents;
    };
    const CRule rules[] = {
        {"loggingActivate", {"loggingFileName", "loggingFileNameLabel", "loggingBrowse"}},
        {"backupDelete", {"backupTrash"}},
        {"trayHideIdle", {"trayPlaySound"}},
        {"schedulerLoginRequired",
         {"schedulerLogin", "schedulerPassword", "schedulerLoginLabel", "schedulerPasswordLabel"}},
    };
    // Opened with every controller off, then each clicked on and off again.
    Open();
    // Each controller starts off because Settings holds its defaults. It is clicked only when its
    // state differs from the next target, so each rule goes off, on and off again.
    for (const CRule& rule : rules) {
        auto& controller = As<QCheckBox>(rule.Controller);
        for (const bool on : {false, true, false}) {
            if (controller.isChecked() != on)
                controller.click();
            for (const char* dependent : rule.Dependents)
                EXPECT_EQ(Window->Control(dependent)->isEnabled(), on)
                    << rule.Controller << " -> " << dependent;
        }
    }
    // Opened with the controllers on, the dependents start enabled.
    Settings.LogActivate = true;
    // With the four controllers set in Settings, the new window must enable their dependents from
    // the stored values, without any click.
    Settings.BackupDelete = true;
    Settings.TrayHideIdle = true;
    Settings.SMTPLoginRequired = true;
    Open();
    for (const CRule& rule : rules)
        for (const char* dependent : rule.Dependents)
            EXPECT_TRUE(Window->Control(dependent)->isEnabled()) << dependent;
}

TEST_F(SettingsDlgTest, NumberFieldsTakeDigitsOnly) {
    Open();
    for (const char* name : {"generalTooltipDelay", "schedulerPort", "actionsMassDeleteCount"}) {
        QLineEdit& edit = As<QLineEdit>(name);
        edit.clear();
        edit.setFocus();
        // Letters, the minus sign, the space and the period are refused as they are typed, leaving
        // only the digits "1234".
        QTest::keyClicks(&edit, "1a2-3 .4");
        EXPECT_EQ(edit.text(), "1234") << name;
    }
}

TEST_F(SettingsDlgTest, NumberThatCannotBeTakenKeepsTheWindowOpenWithNothingChanged) {
    struct CCase {
        const char* Field;
        const char* Text;
        int Page;
        const char* Message;
    };
    // 0 and 70000 fall outside the range 1 to 65535, and 99999999999 is out of range as well.
    const char* const port = "Please enter an integer between 1 and 65535 for 'Port'.";
    // Page is the index the window must switch to for the bad field: 0 is General, 3 is Actions
    // and 6 is Scheduler, by the caption list above.
    const CCase cases[] = {
        {"generalTooltipDelay", "", 0, "Please enter an integer for 'Tooltip delay'."},
        {"schedulerPort", "", 6, port},
        {"schedulerPort", "0", 6, port},
        {"schedulerPort", "70000", 6, port},
        {"schedulerPort", "99999999999", 6, port},
        {"actionsMassDeletePercent", "", 3,
         "Please enter an integer between 0 and 100 for 'Per cent of the backup'."},
        {"actionsMassDeletePercent", "101", 3,
         "Please enter an integer between 0 and 100 for 'Per cent of the backup'."},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // The store file's content, or "" when there is none, taken before OK so the test can show
        // that a refused OK writes nothing.
        const std::string storeBefore =
            fs::exists(Store.Path()) ? test::ReadFile(Store.Path()) : "";
        CSettingsDlg& window = Open();
        // Changes on other pages, including the association, and the last page in view.
        Tick("generalAssociate", true);
        Tick("generalGridlines", true);
        Tick("missedNotify", true);
        Type(c.Field, QString::fromLatin1(c.Text));
        // Page 9, "Scheduler - Missed", is in view, so the switch to the page of the bad field can
        // be seen.
        window.SelectPage(9);
        ClickOk();
        EXPECT_EQ(Message(), c.Message);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.Result(), ResultNone);
        EXPECT_EQ(window.CurrentPage(), c.Page);
        EXPECT_TRUE(window.Page(c.Page)->isVisible());
        // After the refusal the focus is on the settings tree.
        EXPECT_EQ(window.focusWidget(), &As<QTreeWidget>("settingsTree"));
        // Only one message, and no page stored anything.
        EXPECT_TRUE(Message(100).isEmpty());
        EXPECT_FALSE(Settings.GridlinesList);
        EXPECT_EQ(Settings.MissedEvents, 0u);
        EXPECT_FALSE(Settings.IsFileTypeAssociated(kSessionExtension));
        EXPECT_FALSE(fs::exists(MimePackage()));
        EXPECT_EQ(fs::exists(Store.Path()) ? test::ReadFile(Store.Path()) : "", storeBefore);
        // Once mended, OK goes through.
        Type(c.Field, "25");
        ClickOk();
        EXPECT_EQ(window.Result(), ResultOk);
        EXPECT_TRUE(Settings.GridlinesList);
        EXPECT_TRUE(Settings.IsFileTypeAssociated(kSessionExtension));
        // The same Settings serves every case, so each change OK applied is undone before the next
        // case.
        RemoveAssociation();
        Settings.GridlinesList = false;
        Settings.MissedEvents = 0;
    }
}

TEST_F(SettingsDlgTest, CancelChangesNothing) {
    Settings.TooltipDelay = 700;
    Settings.LogFileName = "/var/tmp/old.log";
    CSettingsDlg& window = Open();
    Tick("generalAssociate", true);
    Tick("generalGridlines", true);
    Type("generalTooltipDelay", "50");
    Type("loggingFileName", "/tmp/new.log");
    Tick("schedulerActive", true);
    Type("schedulerServer", "other.example.org");
    Tick("compareChecksum", true);
    window.SelectPage(5);
    As<QPushButton>("cancel").click();
    EXPECT_EQ(window.Result(), ResultCancel);
    EXPECT_FALSE(Settings.GridlinesList);
    EXPECT_EQ(Settings.TooltipDelay, 700u);
    EXPECT_EQ(Settings.LogFileName.Get(), "/var/tmp/old.log");
    EXPECT_FALSE(Settings.SchedulerActive);
    // The server keeps its default because Cancel applied nothing.
    EXPECT_EQ(Settings.SMTPServer.Get(), kDefaultSmtpServer);
    EXPECT_EQ(Settings.CompareType, 0u);
    EXPECT_FALSE(Settings.IsFileTypeAssociated(kSessionExtension));
    EXPECT_FALSE(fs::exists(MimePackage()));
    // Neither the store file, the autostart entry nor the MIME package was created.
    EXPECT_FALSE(fs::exists(Store.Path()));
    EXPECT_FALSE(fs::exists(AutostartEntryPath()));
}

TEST_F(SettingsDlgTest, AssociationIsWrittenOnlyWhenTheBoxChanges) {
    Open();
    EXPECT_FALSE(As<QCheckBox>("generalAssociate").isChecked());
    Tick("generalAssociate", true);
    ClickOk();
    EXPECT_TRUE(Settings.IsFileTypeAssociated(kSessionExtension));
    ASSERT_TRUE(fs::exists(MimePackage()));
    ASSERT_TRUE(fs::exists(DesktopEntryPath("corvanefile.desktop")));

    // Unchanged box: nothing is written (a rewrite would replace the files).
    const auto inode = [](const fs::path& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto packageBefore = inode(MimePackage());
    const auto entryBefore = inode(DesktopEntryPath("corvanefile.desktop"));
    Open();
    EXPECT_TRUE(As<QCheckBox>("generalAssociate").isChecked());
    // Another change is made so that OK has something to apply while the association box stays as
    // it was.
    Tick("generalGridlines", true);
    ClickOk();
    EXPECT_EQ(inode(MimePackage()), packageBefore);
    EXPECT_EQ(inode(DesktopEntryPath("corvanefile.desktop")), entryBefore);

    // Unticked: the association goes.
    Open();
    Tick("generalAssociate", false);
    ClickOk();
    EXPECT_FALSE(Settings.IsFileTypeAssociated(kSessionExtension));
    EXPECT_FALSE(fs::exists(DesktopEntryPath("corvanefile.desktop")));
    EXPECT_FALSE(fs::exists(MimePackage()));
}

TEST_F(SettingsDlgTest, BrowseChoosesTheLogFileAndRefusesReadOnlyOnes) {
    const fs::path folder = test::TestHome() / "browse";
    fs::create_directories(folder);
    const fs::path readOnly = folder / "locked.log";
    test::WriteFile(readOnly, "");
    // Mode 0444 makes the file read-only for its owner too; it is set back to 0644 at the end of
    // the test.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    Settings.LogActivate = true;
    Settings.LogFileName = (folder / "old.log").string();
    Open();
    // Page 2 is "General - Logging". LogActivate is true so that "Browse..." is enabled, since it
    // depends on "loggingActivate".
    Window->SelectPage(2);

    // The dialog as it opens; then a read-only file chosen.
    QString title, filter, suffix;
    bool noOverwritePrompt = false, saveMode = false;
    // The click blocks in the file dialog's modal loop, so ModalSteps runs the lambda on that
    // dialog once it opens.
    test::ModalSteps steps;
    steps.ThenOn<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filter = dialog->nameFilters().join(";");
        suffix = dialog->defaultSuffix();
        noOverwritePrompt = dialog->testOption(QFileDialog::DontConfirmOverwrite);
        saveMode = dialog->acceptMode() == QFileDialog::AcceptSave;
        // Typed into the name field, as a person would.
        dialog->setDirectory(QString::fromStdString(folder.string()));
        // Types the name into whichever widget has the focus when the dialog opens.
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("locked.log"));
        static_cast<QDialog*>(dialog)->accept();
    });
    As<QPushButton>("loggingBrowse").click();
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(title, "Create/Open Log File");
    EXPECT_EQ(filter, "Log Files (*.log)");
    EXPECT_EQ(suffix, "log");
    EXPECT_TRUE(noOverwritePrompt);
    EXPECT_TRUE(saveMode);
    // The refusal names the full path, comes with the warning icon, and leaves the field holding
    // the old name.
    EXPECT_EQ(Message(), QString::fromStdString(readOnly.string()) + " is read only.");
    EXPECT_EQ(LastIcon, QMessageBox::Warning);
    EXPECT_EQ(As<QLineEdit>("loggingFileName").text(),
              QString::fromStdString((folder / "old.log").string()));

    // A new name without an extension gets ".log"; an existing writable file is taken as it is.
    test::ModalSteps more;
    // "fresh" has no extension and no file exists under that name, so the field must end up with
    // "fresh.log".
    more.ThenOn<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(folder.string()));
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("fresh"));
        static_cast<QDialog*>(dialog)->accept();
    });
    As<QPushButton>("loggingBrowse").click();
    EXPECT_TRUE(more.AllDone());
    EXPECT_EQ(As<QLineEdit>("loggingFileName").text(),
              QString::fromStdString((folder / "fresh.log").string()));
    // A new writable file is taken without any message.
    EXPECT_TRUE(Message(100).isEmpty());
    ::chmod(readOnly.c_str(), 0644);
}

TEST_F(SettingsDlgTest, CheckTestsTheFieldsNotTheStoredSettings) {
    // The server runs under the test home; a port of 0 means it could not start.
    test::SmtpTestServer server(test::TestHome() / "smtp-settings-check");
    ASSERT_NE(server.Port(), 0u);
    // What is stored points nowhere useful; the fields name the test server.
    Settings.SMTPServer = "unused.invalid";
    Settings.SMTPPort = 1;
    Open();
    Window->SelectPage(6);
    Type("schedulerServer", "127.0.0.1");
    Type("schedulerPort", QString::number(server.Port()));
    auto& check = As<QPushButton>("schedulerCheck");
    check.click();
    // Waits up to 20 seconds because the check makes a real network connection.
    EXPECT_EQ(
        Message(20000),
        QStringLiteral("Successfully connected to SMTP server (127.0.0.1:%1).").arg(server.Port()));
    EXPECT_EQ(LastIcon, QMessageBox::Information);
    // The button is enabled again once the check has ended.
    EXPECT_TRUE(check.isEnabled());
    EXPECT_EQ(Settings.SMTPServer.Get(), "unused.invalid");

    // A port where nobody listens: the server stopped, its port refused.
    const unsigned port = server.Port();
    // With the server stopped, its port refuses connections, which gives the failure case.
    server.Stop();
    Type("schedulerPort", QString::number(port));
    // Enter while the button has the focus runs it too.
    check.setFocus();
    // Return on the focused button runs the check just as a click does.
    QTest::keyClick(&check, Qt::Key_Return);
    EXPECT_TRUE(Message(20000).startsWith(
        QStringLiteral("Failed to connect to SMTP server (127.0.0.1:%1).").arg(port)));
    EXPECT_EQ(LastIcon, QMessageBox::Warning);
    // A failed check leaves the Settings window open.
    EXPECT_TRUE(Window->isVisible());
}

} // namespace
} // namespace corvane::gui

// The main window's "&Settings..." and what follows OK.
namespace corvane::gui {
namespace {

// Runs the main window with a tray icon and removes the autostart entry before and after each
// test, because OK can write one.
struct MainSettingsTest : test::MainWindowFixture {
    std::unique_ptr<CSystemTray> Tray;

    void SetUp() override {
        MainWindowFixture::SetUp();
        Tray = std::make_unique<CSystemTray>([] { return true; });
        fs::remove(AutostartEntryPath());
    }
    void TearDown() override {
        // The window is given the tray's raw pointer through Deps, so it is destroyed before the
        // tray.
        Window.reset();
        Tray.reset();
        MainWindowFixture::TearDown();
        fs::remove(AutostartEntryPath());
    }

    void Start() {
        Window = std::make_unique<CMainDlg>(Deps(Tray.get()));
        Window->SetUpTray(false);
        Window->ShowAtStart();
        QApplication::processEvents();
    }
    // Opens the Settings window from the main menu (or the tray's), lets `change` act on it
    // and presses OK.
    void ChangeSettings(const std::function<void(CSettingsDlg&)>& change, bool fromTray = false) {
        // Opens Settings either from the tray's menu, after the menu pops up, or from the main
        // window's menu.
        if (fromTray) {
            Tray->PopupMenu();
            Tray->MenuItem(TrayCommand::Settings)->trigger();
        } else {
            Window->MenuAction(MainCommand::Settings)->trigger();
        }
        CSettingsDlg* dialog = nullptr;
        // The trigger returns while the dialog is still open, so the test waits until it can find
        // the dialog among the window's children and it is visible.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            dialog = Window->findChild<CSettingsDlg*>();
            return dialog && dialog->isVisible();
        }));
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        change(*dialog);
        dialog->ControlAs<QPushButton>("ok")->click();
        // Waits until the dialog is gone after OK, so the checks that follow see the settings
        // applied.
        QTRY_VERIFY(Window->findChild<CSettingsDlg*>() == nullptr);
    }
    static void Tick(CSettingsDlg& dialog, const char* name, bool on) {
        dialog.ControlAs<QAbstractButton>(name)->setChecked(on);
    }
    QString Message() {
        QMessageBox* box = test::WaitForMessageBox(Window.get(), 1000);
        if (!box)
            return {};
        const QString text = box->text();
        box->button(QMessageBox::Ok)->click();
        return text;
    }
};

TEST_F(MainSettingsTest, OkSavesAndBringsTheProgramInLine) {
    // Set 0 gets an active schedule with NextEvent 0, so a value above 0 after OK shows that the
    // schedule was worked out again.
    CSet& set = App->Session.SetAt(0);
    set.Scheduler.Active = 1;
    set.Scheduler.Condition = 0;
    set.Scheduler.NextEvent = 0;
    Start();
    // The tray icon starts hidden, before the scheduler is turned on.
    ASSERT_TRUE(Tray->IsHidden());
    ChangeSettings([](CSettingsDlg& dialog) {
        Tick(dialog, "schedulerActive", true);
        Tick(dialog, "generalGridlines", true);
        dialog.ControlAs<QLineEdit>("generalTooltipDelay")->setText("900");
    });
    // No message means the save succeeded.
    EXPECT_TRUE(Message().isEmpty());
    EXPECT_TRUE(fs::exists(AutostartEntryPath()));
    EXPECT_TRUE(App->Settings.IsAutostartPresent());
    EXPECT_EQ(Values.TooltipDelay, 900);
    EXPECT_TRUE(Window->ControlAs<CSortListCtrl>("folderList")->GridLines());
    EXPECT_FALSE(Tray->IsHidden());
    EXPECT_GT(App->Session.SetAt(0).Scheduler.NextEvent, 0);
    // Settings loaded fresh from the registry service show that OK also stored the values, not
    // only applied them.
    CSettings stored(Services.Registry, test::TestProgramPath);
    stored.Load();
    EXPECT_TRUE(stored.GridlinesList);
    EXPECT_EQ(stored.TooltipDelay, 900u);

    // From the tray while the window waits there: the icon is to hide while idle, so the
    // window comes back rather than being left where nothing leads to it.
    Window->HideInTray();
    // The window is waiting in the tray before Settings is opened from there.
    ASSERT_TRUE(Tray->WindowInTray());
    ChangeSettings([](CSettingsDlg& dialog) { Tick(dialog, "trayHideIdle", true); },
                   /*fromTray=*/true);
    EXPECT_TRUE(Tray->IsHidden());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Tray->DefaultItem(), TrayCommand::Minimize);

    // The scheduler switched off: the autostart entry goes.
    ChangeSettings([](CSettingsDlg& dialog) { Tick(dialog, "schedulerActive", false); });
    // Turning the scheduler off removes the autostart entry and hides the tray icon again.
    EXPECT_FALSE(fs::exists(AutostartEntryPath()));
    EXPECT_TRUE(Tray->IsHidden());
}

TEST_F(MainSettingsTest, FailedSaveIsReported) {
    // The autostart entry cannot be written where a file stands in for its folder.
    const fs::path folder = AutostartEntryPath().parent_path();
    // A plain file takes the place of the autostart folder, so writing the entry fails and the
    // save reports it.
    fs::remove_all(folder);
    test::WriteFile(folder, "not a folder");
    Start();
    ChangeSettings([](CSettingsDlg& dialog) { Tick(dialog, "schedulerActive", true); });
    EXPECT_TRUE(Message().startsWith("The settings could not be saved: "));
    // Removes the file so later tests can create the folder.
    fs::remove(folder);
}

} // namespace
} // namespace corvane::gui
