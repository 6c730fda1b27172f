// The session's questions and file dialogs on the desktop: the answers of each button, the
// dialogs as a session operation asks for them, and a whole save through them.
#include "gui/main/QtSessionUi.h"

#include "session/Session.h"
#include "support/ModalSteps.h"
#include "support/TestEnv.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace corvane::gui {
namespace {

using test::ClickButton;
using test::ModalSteps;

// Each case drives one modal question: the step grabs the QMessageBox when it opens, records its
// caption and text, then presses the named button so that AskYesNoCancel can return.
TEST(QtSessionUiTest, EachButtonGivesItsAnswer) {
    struct Case {
        QString Button;
        SessionUi::Answer Expected;
    };
    const Case cases[] = {
        {"Yes", SessionUi::Yes}, {"No", SessionUi::No}, {"Cancel", SessionUi::Cancel}};
    QtSessionUi ui;
    for (const Case& each : cases) {
        QString caption, text;
        // Declared inside the loop, so each case gets its own ModalSteps with a single step for
        // this question only.
        ModalSteps steps;
        steps.ThenOn<QMessageBox>([&](QMessageBox* box) {
            caption = box->windowTitle();
            text = box->text();
            ClickButton(box, each.Button);
        });
        // The streamed button name is printed only when the check fails, so it names the case that
        // gave the wrong answer.
        EXPECT_EQ(ui.AskYesNoCancel("Do you want to save the current session?"), each.Expected)
            << each.Button.toStdString();
        EXPECT_EQ(caption, "Corvane");
        EXPECT_EQ(text, "Do you want to save the current session?");
    }

    // Escape is Cancel, never No: an unsaved session is not dropped by a stray key.
    ModalSteps escape;
    escape.ThenOn<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(ui.AskYesNoCancel("Do you want to save the current session?"), SessionUi::Cancel);

    for (const bool yes : {true, false}) {
        ModalSteps steps;
        steps.ThenOn<QMessageBox>([&](QMessageBox* box) {
            // The question icon is checked for both answers, not just one.
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            ClickButton(box, yes ? "Yes" : "No");
        });
        // When yes is true, clicking "Yes" must give true; when it is false, clicking "No" must
        // give false.
        EXPECT_EQ(ui.AskYesNo("/a.cvn already exists.\nDo you want to replace it?"), yes);
    }

    QString shown;
    ModalSteps message;
    message.ThenOn<QMessageBox>([&](QMessageBox* box) {
        // Caption and text are joined, so a single comparison checks both, for example "Corvane" +
        // ": " + the message.
        shown = box->windowTitle() + ": " + box->text();
        ClickButton(box, "OK");
    });
    // ShowMessage returns nothing, so the test sees what was shown only through the step that
    // recorded it and pressed OK.
    ui.ShowMessage("Failed to open session '/a.cvn'.");
    EXPECT_EQ(shown, "Corvane: Failed to open session '/a.cvn'.");
}

// AskYesNo runs on a std::async worker while this thread processes Qt events; the step checks that
// the box was created on the application's main thread, not the caller's.
TEST(QtSessionUiTest, AQuestionFromAnotherThreadIsAskedOnTheWindowsThread) {
    QtSessionUi ui;
    ModalSteps steps;
    steps.ThenOn<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->thread(), QApplication::instance()->thread());
        ClickButton(box, "Yes");
    });
    auto answer = std::async(std::launch::async, [&] { return ui.AskYesNo("Replace?"); });
    // The future is polled with a zero timeout, so this thread keeps processing Qt events between
    // polls; the box on the main thread needs those events to open and be clicked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(answer.get());
}

TEST(QtSessionUiTest, FileDialogsShowWhatTheSessionAsksFor) {
    const FileDialogRequest open{"Open Session",
                                 {{"Corvane Files (*.cvn)", "*.cvn"}, {"All Files (*.*)", "*.*"}},
                                 "cvn",
                                 true};
    // The third argument is false here and true for the save dialog below; the dialog has no
    // parent, so the unique_ptr owns it.
    const std::unique_ptr<QFileDialog> dialog(QtSessionUi::MakeFileDialog(nullptr, open, false));
    EXPECT_EQ(dialog->windowTitle(), "Open Session");
    // The request's "All Files (*.*)" with pattern "*.*" comes out as "All Files (*)", while the
    // first filter passes through unchanged.
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"Corvane Files (*.cvn)", "All Files (*)"}));
    EXPECT_EQ(dialog->defaultSuffix(), "cvn");
    // With the request's last flag true and the third argument false, the dialog accepts only an
    // existing file to open.
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);

    const FileDialogRequest save{
        "Save Session", {{"Corvane Files (*.cvn)", "*.cvn"}}, "cvn", false};
    const std::unique_ptr<QFileDialog> saver(QtSessionUi::MakeFileDialog(nullptr, save, true));
    EXPECT_EQ(saver->fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(saver->acceptMode(), QFileDialog::AcceptSave);
    // The session asks about an existing file itself; a second question would be one too many.
    EXPECT_TRUE(saver->testOption(QFileDialog::DontConfirmOverwrite));

    // The patterns, separated by "; ", are rejoined with spaces inside parentheses after the
    // description: "*.txt; *.log" becomes "(*.txt *.log)".
    EXPECT_EQ(QtSessionUi::NameFilter("Text", "*.txt; *.log"), "Text (*.txt *.log)");
}

// S() and P() name places in the test's own temporary folder: S gives a string for QString and
// CurrentFileName, and P gives a path for std::filesystem.
struct QtSessionUiFiles : test::TempDirTest {};

TEST_F(QtSessionUiFiles, ASaveThroughTheDialogGetsTheDefaultExtensionAndACancelSavesNothing) {
    CSession saved;
    CSession session;
    session.SavedState = &saved;
    QtSessionUi ui;
    // The session must reset successfully before Save can be checked.
    ASSERT_EQ(session.Reset(ui), SessionOk);

    ModalSteps cancel;
    cancel.ThenOn<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    // Rejecting the dialog ends Save as cancelled and leaves the session without a file name.
    EXPECT_EQ(session.Save(ui), SessionCancelled);
    EXPECT_TRUE(session.CurrentFileName().empty());

    ModalSteps steps;
    steps.ThenOn<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Save Session");
        // Typed into the name field of the test's folder, without the extension.
        dialog->setDirectory(QString::fromStdString(S()));
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("home"));
        static_cast<QDialog*>(dialog)->accept(); // the dialog's own OK
    });
    EXPECT_EQ(session.Save(ui), SessionOk);
    // Only "home" was typed; the result "home.cvn" comes from the dialog's default suffix "cvn",
    // which the previous test sets from the request.
    EXPECT_EQ(session.CurrentFileName(), S("home.cvn"));
    EXPECT_TRUE(std::filesystem::exists(P("home.cvn")));

    // Opening it again through the open dialog.
    CSession other;
    ModalSteps opening;
    opening.ThenOn<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(S()));
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("home.cvn"));
        static_cast<QDialog*>(dialog)->accept(); // the dialog's own OK
    });
    // A separate, fresh session loads the file just written, so the saved file must open again
    // under the same name.
    EXPECT_EQ(other.Load(ui), SessionOk);
    EXPECT_EQ(other.CurrentFileName(), S("home.cvn"));
}

} // namespace
} // namespace corvane::gui
