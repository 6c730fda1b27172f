// Scenes of the online windows: Check For Updates showing the version history page as the web
// service makes it, and the Feedback form partly filled in.
#include "Scene.h"

#include "Pages.h"
#include "gui/online/CheckForUpdatesDlg.h"
#include "gui/online/FeedbackDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>

namespace corvane::screenshots {
namespace {

// The page the service answers with, for a release after this one.
HttpResponse SamplePage(const std::string&, const std::atomic<bool>*) {
    // Ignores both the address and the cancel flag; the body comes from pwxp::VersionHistoryPage,
    // fed a latest version and two history entries, newest first.
    pwxp::ServiceConfig config;
    config.LatestVersion = "1.4.0";
    config.History = {
        {"1.4.0", "March 2027",
         "Restores show their progress per folder; faster scans of large trees."},
        {"1.3.1", "December 2026", "First release for the Linux desktop."},
    };
    HttpResponse response;
    // Delivered and status 200 together make a successful answer, unlike Unreachable below, which
    // sets a failure instead.
    response.Delivered = true;
    response.Status = 200;
    response.Body = pwxp::VersionHistoryPage(config);
    return response;
}

QWidget* CheckForUpdates(CSceneContext& scene) {
    gui::COnlineHooks hooks;
    // Replacing FetchPage keeps the window off the network; the loopback address is passed on, but
    // SamplePage never looks at it.
    hooks.FetchPage = SamplePage;
    auto* dialog = new gui::CCheckForUpdatesDlg(scene.Window, "http://127.0.0.1:8080", hooks);
    dialog->show();
    QElapsedTimer timer;
    timer.start();
    // Pumps events in 20 ms slices until the page is shown or 3 seconds pass, whichever comes
    // first.
    while (timer.elapsed() < 3000 && !dialog->PageShown())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return dialog;
}

// No answer from the service: the window says why where the page would be.
HttpResponse Unreachable(const std::string&, const std::atomic<bool>*) {
    HttpResponse response;
    // No status or body is set; the failure kind and its text are all the window gets.
    response.Failure = HttpFailure::Unreachable;
    response.ErrorText = "Couldn't connect to server";
    return response;
}

QWidget* CheckForUpdatesFailed(CSceneContext& scene) {
    gui::COnlineHooks hooks;
    hooks.FetchPage = Unreachable;
    auto* dialog = new gui::CCheckForUpdatesDlg(scene.Window, "http://127.0.0.1:8080", hooks);
    dialog->show();
    QElapsedTimer timer;
    timer.start();
    // The loop ends as soon as the placeholder no longer begins with "Retrieving", or after 3
    // seconds.
    while (timer.elapsed() < 3000 && dialog->PlaceholderText().startsWith("Retrieving"))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return dialog;
}

QWidget* Feedback(CSceneContext& scene) {
    auto* dialog = new gui::CFeedbackDlg(scene.Window, "http://127.0.0.1:8080");
    // Picks entries by index, so what is chosen follows the order of each combo box's entries.
    dialog->ControlAs<QComboBox>("feedbackAbout")->setCurrentIndex(2);
    dialog->ControlAs<QComboBox>("feedbackProblem")->setCurrentIndex(1);
    dialog->ControlAs<QLineEdit>("feedbackEmail")->setText("ann@example.org");
    dialog->ControlAs<QPlainTextEdit>("feedbackComment")
        ->setPlainText("It would help to see, before a restore starts, which files it will "
                       "overwrite.\n\nThanks for the program!");
    return dialog;
}

// Submitted to a loopback service that takes the request and never answers.
QWidget* FeedbackSending(CSceneContext& scene) {
    auto* silent = new QTcpServer;
    // Without a port, listen takes any free one; serverPort is read afterwards to build the
    // address.
    silent->listen(QHostAddress::LocalHost);
    const std::string address = "http://127.0.0.1:" + std::to_string(silent->serverPort());
    auto* dialog = new gui::CFeedbackDlg(scene.Window, address);
    // Parented to the dialog, so the server lives as long as the window and is deleted with it.
    silent->setParent(dialog);
    dialog->ControlAs<QPlainTextEdit>("feedbackComment")->setPlainText("The restore stopped.");
    dialog->show();
    // Submitted after show, so the window is on screen when sending begins; the server never takes
    // the pending connection, so no answer ever comes.
    dialog->OnSubmit();
    QElapsedTimer timer;
    timer.start();
    // A fixed 300 ms of events, since no answer can end the wait early.
    while (timer.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return dialog;
}

const CSceneRegistration kCheckForUpdates("check-for-updates", CheckForUpdates);
const CSceneRegistration kCheckForUpdatesFailed("check-for-updates-failed", CheckForUpdatesFailed);
const CSceneRegistration kFeedback("feedback", Feedback);
const CSceneRegistration kFeedbackSending("feedback-sending", FeedbackSending);

} // namespace
} // namespace corvane::screenshots
