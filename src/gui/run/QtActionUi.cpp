#include "gui/run/QtActionUi.h"

#include "engine/RunSignal.h"
#include "gui/base/BackgroundWork.h"
#include "gui/base/CallMailbox.h"
#include "gui/base/FormHelpers.h"
#include "gui/base/Strings.h"
#include "gui/run/CommandLineHelpDlg.h"
#include "gui/run/FileInfoDlg.h"
#include "gui/run/MassDeletionDlg.h"
#include "gui/run/ProgressDlg.h"
#include "gui/run/RunTray.h"
#include "gui/summary/ActionSummaryDlg.h"
#include "gui/summary/ShutdownDlg.h"
#include "platform/Sound.h"
#include "scheduler/MailDelivery.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <utility>

namespace corvane::gui {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QMessageBox* NewErrorPrompt(const QString& text, QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Corvane"), text,
                                QMessageBox::NoButton, parent);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // All three as plain actions: with no cancel-like button, Escape and the close button do
    // nothing, so a stray key never aborts a run.
    const std::pair<TextId, const char*> names[] = {{TextId::PromptAbort, "abort"},
                                                    {TextId::PromptRetry, "retry"},
                                                    {TextId::PromptIgnore, "ignore"}};
    for (const auto& [label, name] : names) {
        QPushButton* button = box->addButton(Text(label), QMessageBox::ActionRole);
        button->setObjectName(QString::fromLatin1(name));
        if (box->buttons().size() == 1)
            box->setDefaultButton(button);
    }
    return box;
}

const char* SoundEventName(ActionSound sound) {
    switch (sound) {
    case ActionSound::Completed:
        return "complete";
    case ActionSound::Cancelled:
        return "dialog-warning";
    case ActionSound::TrayShown:
        return "window-attention";
    }
    return "";
}

QtActionUi::QtActionUi(CWindowContext& context, CSoundPlayer& sounds, CRunTray& tray,
                       CShutdown& shutdown, QWidget* parent)
    : Context(context), Sounds(sounds), Tray(tray), Shutdown(shutdown), Parent(parent) {}

QWidget* QtActionUi::Owner() const {
    for (auto open = OpenWindows.rbegin(); open != OpenWindows.rend(); ++open)
        if (*open)
            return *open;
    return Parent;
}

void QtActionUi::RunOpen(QDialog& window, const std::function<void()>& run) {
    window.setWindowModality(Qt::WindowModal);
    OpenWindows.emplace_back(&window);
    run();
    OpenWindows.pop_back();
}

// A message box with the program's caption. Top-most ones stay above every other window: they
// come from a worker while the run's own windows are open.
int QtActionUi::Ask(QMessageBox::Icon icon, const std::string& text,
                    QMessageBox::StandardButtons buttons, bool topMost) {
    QMessageBox box(icon, QStringLiteral("Corvane"), Text(text), buttons, Owner());
    TextOnlyButtons(&box);
    if (topMost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    int answer = QMessageBox::NoButton;
    RunOpen(box, [&] { answer = box.exec(); });
    return answer;
}

int QtActionUi::AskAbortRetryIgnore(const std::string& text) {
    if (IgnoreErrors)
        return PromptIgnore;
    const std::unique_ptr<QMessageBox> box(NewErrorPrompt(Text(text), Owner()));
    RunOpen(*box, [&] { box->exec(); });
    const QString answer = box->clickedButton() ? box->clickedButton()->objectName() : QString();
    if (answer == QLatin1String("abort"))
        return PromptAbort;
    if (answer == QLatin1String("retry"))
        return PromptRetry;
    return PromptIgnore;
}

void QtActionUi::ShowError(const std::string& text) {
    Ask(QMessageBox::Critical, text, QMessageBox::Ok, /*topMost=*/true);
}

void QtActionUi::ShowInformation(const std::string& text) {
    Ask(QMessageBox::Information, text, QMessageBox::Ok);
}

void QtActionUi::ShowMessage(const std::string& text) {
    Ask(QMessageBox::NoIcon, text, QMessageBox::Ok);
}

void QtActionUi::ShowCommandLineHelp(const std::string& caption, const std::string& text) {
    CCommandLineHelpDlg help(Context, Text(caption), Text(text), Owner());
    RunOpen(help, [&] { help.exec(); });
}

bool QtActionUi::AskMediaAvailable(const std::string& text) {
    return Ask(QMessageBox::Information, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

bool QtActionUi::AskContinueWithoutSecurity(const std::string& text) {
    return Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
               /*topMost=*/true) == QMessageBox::Yes;
}

MassDeletionAnswer QtActionUi::AskMassDeletion(const CMassDeletion& deletion) {
    CMassDeletionDlg question(Context, deletion, Owner());
    RunOpen(question, [&] { question.exec(); });
    return question.Answer();
}

bool QtActionUi::AskRunAction(const std::string& text) {
    return Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtActionUi::AskAssociateFileType(const std::string& text) {
    return Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtActionUi::ShowFileInformation(CFileInfoJob& job, bool autoContinue) {
    CFileInfoDlg window(Context, job, autoContinue, Owner());
    RunOpen(window, [&] { window.exec(); });
}

void QtActionUi::ShowProgress(CActionRun& run, const CFileInfoCounts& counts, bool deletionWait) {
    CProgressDlg window(Context, run, counts, deletionWait, Owner());
    RunOpen(window, [&] { window.Run(); });
}

void QtActionUi::ShowSummary(const CActionSummary& summary) {
    CActionSummaryDlg window(Context, summary, Owner());
    RunOpen(window, [&] { window.exec(); });
}

void QtActionUi::RunShutdown() {
    CShutdownDlg window(Context, Shutdown, Owner());
    RunOpen(window, [&] { window.exec(); });
}

void QtActionUi::WaitUntil(CRunSignal& signal, const std::function<bool()>& done) {
    // The windows stay alive meanwhile: a local event loop, woken by a queued call from the
    // thread that changed the flag. Quitting it from that thread directly would race with exec.
    QEventLoop loop;
    auto* mailbox = new CCallMailbox(&loop);
    const CRunSignal::CListening listening = signal.Listen([mailbox, &loop, &done] {
        mailbox->Post([&loop, &done] {
            if (done())
                loop.quit();
        });
    });
    // Tested after listening: a change before this test is seen here, one after it is posted.
    // exec may also return because the whole application was told to end: test again.
    while (!done())
        loop.exec();
}

void QtActionUi::SendNotificationEmail(const CNotificationMail& mail) {
    // Each reply of the server may take up to a minute: the exchange runs on a thread of its
    // own while the windows stay alive. Its outcome is not shown or logged. The work may use
    // the settings and the mail by reference: this waits until it has posted its end.
    QEventLoop loop;
    bool sent = false;
    CBackgroundWork sender(&loop);
    sender.Start([this, &mail, &loop, &sent](std::stop_token, const CBackgroundWork::CPost& post) {
        SendNotification(Context.Settings, mail);
        post([&loop, &sent] {
            sent = true;
            loop.quit();
        });
    });
    // exec may also return because the whole application was told to end: test again.
    while (!sent)
        loop.exec();
}

void QtActionUi::PlaySound(ActionSound sound) {
    const char* name = SoundEventName(sound);
    if (*name)
        Sounds.Play(name);
}

void QtActionUi::TrayShow() {
    Tray.Show();
}
void QtActionUi::TrayHide() {
    Tray.Hide();
}
bool QtActionUi::TrayIsHidden() {
    return Tray.IsHidden();
}
void QtActionUi::TraySetTooltip(const std::string& text) {
    Tray.SetTooltip(Text(text));
}
void QtActionUi::TrayBalloon(const std::string& text, const std::string& title, int seconds) {
    Tray.Balloon(Text(text), Text(title), seconds);
}
void QtActionUi::TraySetMenu(TrayMenu menu) {
    Tray.SetMenu(menu);
}
void QtActionUi::TrayAnimate(int frameMilliseconds, int duration) {
    Tray.Animate(frameMilliseconds, duration);
}
void QtActionUi::TrayStopAnimation() {
    Tray.StopAnimation();
}

} // namespace corvane::gui
