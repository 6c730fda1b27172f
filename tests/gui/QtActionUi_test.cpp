// The run's questions as message boxes (texts, buttons, icons, answers), its sounds, the wait of
// the calling thread in an event loop, and worker threads reaching the windows through the relay.
#include "gui/run/QtActionUi.h"

#include "engine/ActionUiRelay.h"
#include "engine/PerformAction.h"
#include "gui/run/CommandLineHelpDlg.h"
#include "gui/run/MassDeletionDlg.h"
#include "gui/run/QtUiExecutor.h"
#include "gui/run/RunTray.h"
#include "platform/Sound.h"
#include "settings/Settings.h"
#include "support/ModalSteps.h"
#include "support/RecordingSounds.h"
#include "support/SmtpTestServer.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

namespace corvane::gui {
namespace {

using test::ClickButton;
using test::ModalSteps;

// Ui is declared last, so every member it is built from is constructed before it and destroyed
// after it. Sounds and Tray record what the UI does.
struct QtActionUiTest : ::testing::Test {
    RegistryStore Store = RegistryStore::UserStore();
    CSettings Settings{Store};
    CDialogValues Values;
    CWindowContext Context{Store, Settings, Values};
    test::RecordingSounds Sounds;
    CRunTray Tray;
    test::NoShutdown Shutdown;
    QtActionUi Ui{Context, Sounds, Tray, Shutdown};
};

// Strips the '&' mnemonic markers and sorts, so "&Retry" compares as "Retry" whatever the button
// order.
QStringList ButtonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts << button->text().remove(QLatin1Char('&'));
    texts.sort();
    return texts;
}

TEST_F(QtActionUiTest, PromptsShowTheirTextButtonsAndIconAndReturnTheAnswer) {
    // Ask makes the call and returns its answer as an int. Click is the text of the button
    // pressed, and Answer is the value Ask must return after that click.
    struct Case {
        const char* Name;
        std::function<int(QtActionUi&)> Ask;
        QMessageBox::Icon Icon;
        QStringList Buttons; // sorted
        const char* Click;
        int Answer;
    };
    const std::string text = "Failed to create folder '/media/ann/disk/x'.";
    // The three-way error prompt returns Prompt constants. The yes/no and OK/Cancel prompts return
    // bools, cast so true is 1 and false is 0.
    const Case cases[] = {
        {"error Abort",
         [&](QtActionUi& ui) { return ui.AskAbortRetryIgnore(text); },
         QMessageBox::Critical,
         {"Abort", "Ignore", "Retry"},
         "Abort",
         PromptAbort},
        {"error Retry",
         [&](QtActionUi& ui) { return ui.AskAbortRetryIgnore(text); },
         QMessageBox::Critical,
         {"Abort", "Ignore", "Retry"},
         "Retry",
         PromptRetry},
        {"error Ignore",
         [&](QtActionUi& ui) { return ui.AskAbortRetryIgnore(text); },
         QMessageBox::Critical,
         {"Abort", "Ignore", "Retry"},
         "Ignore",
         PromptIgnore},
        {"media OK",
         [&](QtActionUi& ui) { return int(ui.AskMediaAvailable(text)); },
         QMessageBox::Information,
         {"Cancel", "OK"},
         "OK",
         1},
        {"media Cancel",
         [&](QtActionUi& ui) { return int(ui.AskMediaAvailable(text)); },
         QMessageBox::Information,
         {"Cancel", "OK"},
         "Cancel",
         0},
        {"privilege No",
         [&](QtActionUi& ui) { return int(ui.AskContinueWithoutSecurity(text)); },
         QMessageBox::Question,
         {"No", "Yes"},
         "No",
         0},
        {"run Yes",
         [&](QtActionUi& ui) { return int(ui.AskRunAction(text)); },
         QMessageBox::Question,
         {"No", "Yes"},
         "Yes",
         1},
        {"associate No",
         [&](QtActionUi& ui) { return int(ui.AskAssociateFileType(text)); },
         QMessageBox::Question,
         {"No", "Yes"},
         "No",
         0},
        {"error message",
         [&](QtActionUi& ui) {
             // The Show calls return nothing, so the lambda answers 0 to fit the table.
             ui.ShowError(text);
             return 0;
         },
         QMessageBox::Critical,
         {"OK"},
         "OK",
         0},
        {"information",
         [&](QtActionUi& ui) {
             ui.ShowInformation(text);
             return 0;
         },
         QMessageBox::Information,
         {"OK"},
         "OK",
         0},
        {"plain message",
         [&](QtActionUi& ui) {
             ui.ShowMessage(text);
             return 0;
         },
         QMessageBox::NoIcon,
         {"OK"},
         "OK",
         0},
    };
    // Each case gets fresh ModalSteps. The handler runs once the prompt's message box is up while
    // Ask blocks, records what the box shows, then clicks the case's button to end it.
    for (const Case& c : cases) {
        QString shownText, caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        ModalSteps steps;
        steps.ThenOn<QMessageBox>([&](QMessageBox* box) {
            shownText = box->text();
            caption = box->windowTitle();
            icon = box->icon();
            buttons = ButtonTexts(box);
            ClickButton(box, c.Click);
        });
        EXPECT_EQ(c.Ask(Ui), c.Answer) << c.Name;
        // Confirms a box actually appeared. Without this check, an Ask that answered without
        // asking would pass on its answer alone.
        EXPECT_TRUE(steps.AllDone()) << c.Name;
        EXPECT_EQ(shownText.toStdString(), text) << c.Name;
        EXPECT_EQ(caption, "Corvane") << c.Name;
        EXPECT_EQ(icon, c.Icon) << c.Name;
        EXPECT_EQ(buttons, c.Buttons) << c.Name;
    }
}

// The mass-deletion window: counts, folder and first paths, and each way out of it. Escape
// (and Enter, the default) keep the items.
TEST_F(QtActionUiTest, MassDeletionWindowShowsTheCountsAndGivesEachAnswer) {
    // 12 items to remove out of 13 held, with two paths listed. The list must add "... and 10
    // more" for the 12 − 2 that are not shown.
    CMassDeletion deletion;
    deletion.BackupFolder = "/media/ann/usb/Photos";
    deletion.Items = 12;
    deletion.Held = 13;
    deletion.FirstPaths = {"/media/ann/usb/Photos/a.jpg", "/media/ann/usb/Photos/b.jpg"};
    struct Case {
        const char* Button; // null: a key
        Qt::Key Key;
        MassDeletionAnswer Answer;
    };
    // Both keys must give SkipDeletions, so neither Escape nor the default button removes
    // anything.
    const Case cases[] = {{"continue", Qt::Key_unknown, MassDeletionAnswer::Continue},
                          {"skip", Qt::Key_unknown, MassDeletionAnswer::SkipDeletions},
                          {"abort", Qt::Key_unknown, MassDeletionAnswer::Abort},
                          {nullptr, Qt::Key_Escape, MassDeletionAnswer::SkipDeletions},
                          {nullptr, Qt::Key_Return, MassDeletionAnswer::SkipDeletions}};
    for (const Case& c : cases) {
        // Labels each failure with the case, either the button name or "key".
        SCOPED_TRACE(c.Button ? c.Button : "key");
        QString question;
        QStringList paths;
        ModalSteps steps;
        steps.ThenOn<CMassDeletionDlg>([&](CMassDeletionDlg* window) {
            question = window->findChild<QLabel*>(QStringLiteral("question"))->text();
            auto* list = window->findChild<QListWidget*>(QStringLiteral("paths"));
            for (int i = 0; i < list->count(); ++i)
                paths << list->item(i)->text();
            if (c.Button)
                window->findChild<QPushButton*>(QString::fromLatin1(c.Button))->click();
            else
                QTest::keyClick(window, c.Key);
        });
        // Blocks in the window's event loop until the step presses the button or key.
        EXPECT_EQ(Ui.AskMassDeletion(deletion), c.Answer);
        EXPECT_TRUE(steps.AllDone());
        // The count sentence breaks the line before the folder path.
        EXPECT_TRUE(question.contains("remove 12 of the 13 items in\n/media/ann/usb/Photos"))
            << question.toStdString();
        EXPECT_EQ(paths, (QStringList{"/media/ann/usb/Photos/a.jpg", "/media/ann/usb/Photos/b.jpg",
                                      "... and 10 more"}));
    }
}

TEST_F(QtActionUiTest, AnErrorPromptIgnoresEscapeAndIgnoreErrorsAnswersWithoutAsking) {
    ModalSteps steps;
    bool stayedOpen = false;
    steps.ThenOn<QMessageBox>([&](QMessageBox* box) {
        // Escape and then the close request are sent first. Only if the box is still visible
        // afterwards does Retry end it.
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        stayedOpen = box->isVisible();
        ClickButton(box, "Retry");
    });
    EXPECT_EQ(Ui.AskAbortRetryIgnore("Failed"), PromptRetry);
    EXPECT_TRUE(stayedOpen) << "neither Escape nor the close button aborts a run";

    // With errors ignored, PromptIgnore comes back at once. The step would close any box that
    // appeared, and Done() being 0 shows none did.
    Ui.SetIgnoreErrors(true);
    ModalSteps none;
    none.ThenOn<QMessageBox>([](QMessageBox* box) { box->close(); });
    EXPECT_EQ(Ui.AskAbortRetryIgnore("Failed"), PromptIgnore);
    EXPECT_EQ(none.Done(), 0u);
}

TEST_F(QtActionUiTest, CommandLineHelpListsEveryOption) {
    QStringList shown;
    QString caption;
    ModalSteps steps;
    steps.ThenOn<CCommandLineHelpDlg>([&](CCommandLineHelpDlg* help) {
        caption = help->windowTitle();
        for (QLabel* label : help->findChildren<QLabel*>())
            shown << label->text();
        help->ControlAs<QAbstractButton>("ok")->click();
    });
    // Each tab-separated line must be split into an option label and a description label, as the
    // checks below expect.
    Ui.ShowCommandLineHelp("Commandline Help",
                           "<program> /f <file name> [options]\n/e\t\t\tExecute the action\n"
                           "/v\t\t\tVerbose mode\n");
    EXPECT_EQ(caption, "Commandline Help");
    for (const char* text :
         {"<program> /f <file name> [options]", "/e", "Execute the action", "/v", "Verbose mode"})
        EXPECT_TRUE(shown.contains(text)) << text;
}

TEST_F(QtActionUiTest, SoundsPlayTheThemeEvents) {
    // 999 is no ActionSound value. It must play nothing, so four calls record only three sounds.
    for (ActionSound sound : {ActionSound::Completed, ActionSound::Cancelled,
                              ActionSound::TrayShown, static_cast<ActionSound>(999)})
        Ui.PlaySound(sound);
    // The theme events mapped to Completed, Cancelled and TrayShown, in call order.
    EXPECT_EQ(Sounds.Played,
              (std::vector<std::string>{"complete", "dialog-warning", "window-attention"}));
}

TEST_F(QtActionUiTest, WaitUntilKeepsTimersRunningAndWakesOnTheSignal) {
    CRunSignal signal;
    std::atomic<bool> flag{false};
    int ticks = 0;
    QTimer timer;
    // A 10 ms timer over a wait of about 300 ms. More than 5 ticks can only happen if WaitUntil
    // keeps running the event loop.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The flag is set before Notify, so the predicate is already true when the waiting thread
        // wakes.
        flag = true;
        signal.Notify();
    });
    Ui.WaitUntil(signal, [&] { return flag.load(); });
    writer.join();
    EXPECT_TRUE(flag.load());
    EXPECT_GT(ticks, 5) << "the GUI thread handled its events while it waited";

    // With the predicate true from the start, WaitUntil must return without any Notify.
    Ui.WaitUntil(signal, [] { return true; }); // already true: returns at once
}

TEST_F(QtActionUiTest, AWorkerThreadsPromptIsShownOnTheGuiThroughTheRelay) {
    // The relay forwards calls to Ui through an executor bound to the application object, so calls
    // made on other threads run on the GUI thread.
    ActionUiRelay relay(ActionUi(Ui), QtUiExecutor(QApplication::instance()));
    CRunSignal signal;
    std::atomic<int> answer{0};
    std::atomic<bool> done{false};
    bool shownOnGuiThread = false;
    ModalSteps steps;
    // Records whether the box is shown on the application's own thread, as the relay must ensure.
    steps.ThenOn<QMessageBox>([&](QMessageBox* box) {
        shownOnGuiThread = QThread::currentThread() == QApplication::instance()->thread();
        ClickButton(box, "Retry");
    });
    // The worker blocks in the relay until the GUI thread has shown the prompt and got the answer.
    // The tooltip call then goes the same way before done is set.
    std::thread worker([&] {
        answer = relay.AskAbortRetryIgnore("Failed to copy");
        relay.TraySetTooltip("42% completed");
        done = true;
        signal.Notify();
    });
    // The GUI thread must wait in an event loop, or the calls the worker sends through the relay
    // would never run and the worker would never finish.
    relay.WaitUntil(signal, [&] { return done.load(); }); // on the GUI thread: a direct call
    worker.join();
    EXPECT_EQ(answer.load(), PromptRetry);
    EXPECT_TRUE(shownOnGuiThread);
    // The tooltip set through the relay reaches the real tray object.
    EXPECT_EQ(Tray.Tooltip, "42% completed");
}

TEST_F(QtActionUiTest, NotificationEmailGoesToTheSettingsServer) {
    test::SmtpTestServer server(test::TestHome() / "smtp-notification");
    // A port of 0 means the test server did not start listening, so there is nothing to send to.
    ASSERT_NE(server.Port(), 0u);
    Settings.SMTPServer = "127.0.0.1";
    Settings.SMTPPort = server.Port();
    CNotificationMail mail;
    mail.SetName = "Photos";
    mail.Recipients = "ann@example.org";
    Ui.SendNotificationEmail(mail);
    ASSERT_EQ(server.MessageCount(), 1);
    // The mail body must name the set that it reports on.
    EXPECT_NE(server.Message(1).find(" Set Name: Photos"), std::string::npos);
}

} // namespace
} // namespace corvane::gui
