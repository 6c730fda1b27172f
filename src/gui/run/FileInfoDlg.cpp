/*
 * Runs the File Information window over a CFileInfoJob whose atomic counters the listing threads
 * update. Two timers, one per side, poll the job every 250 ms, copy its counts into labels and
 * call AfterTick, which decides what the window does next. Once Job.Listing() is false, Continue
 * is enabled, or with auto-continue the window closes itself as accepted; a cancel request found
 * in the job closes it as cancelled. Closes are posted and checked against Result, so a close by
 * the user that came first wins, and reject sets CancelRequested and waits for any listing thread
 * before closing.
 */
#include "gui/run/FileInfoDlg.h"

#include "engine/RunRecords.h"
#include "gui/base/FormHelpers.h"
#include "gui/base/Strings.h"
#include "gui/run/RunAnimation.h"
#include "gui/run/WaitDlg.h"
#include "paths/Format.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

constexpr int kTickMs = 250;

QString Count(const std::atomic<std::int32_t>& value) {
    return QString::number(value.load());
}

QString Size(const std::atomic<std::uint64_t>& value) {
    return QString::fromStdString(FormatSize(value.load()));
}

// Any nonzero running flag shows the working text.
QString Status(const std::atomic<int>& running) {
    return Text(running.load() != 0 ? TextId::SideWorking : TextId::SideCompleted);
}

} // namespace

CFileInfoDlg::CFileInfoDlg(CWindowContext& context, CFileInfoJob& job, bool autoContinue,
                           QWidget* parent)
    : CMyDialog(context, parent), Job(job), AutoContinue(autoContinue) {
    setWindowTitle(tr("File Information"));

    Animation = new CRunAnimation(this);
    Animation->setObjectName(QStringLiteral("animation"));

    auto* sides = new QHBoxLayout;
    sides->addWidget(MakeSide(tr("Source"), QStringLiteral("source"), Source));
    sides->addWidget(MakeSide(tr("Backup"), QStringLiteral("backup"), Backup));

    QDialogButtonBox* buttons = OkCancelRow(this, RowButtons::OkCancel, tr("Continue"));
    ContinueButton = buttons->findChild<QPushButton*>(QStringLiteral("ok"));
    ContinueButton->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Animation);
    layout->addLayout(sides);
    layout->addWidget(buttons);

    SourceTimer.setInterval(kTickMs);
    BackupTimer.setInterval(kTickMs);
    connect(&SourceTimer, &QTimer::timeout, this, &CFileInfoDlg::TickSource);
    connect(&BackupTimer, &QTimer::timeout, this, &CFileInfoDlg::TickBackup);
}

// Fills the four label pointers of `texts` through the `values` array. Object names join the side
// and the key, as "sourceFiles"; the accessible name drops the label's colon: "Files:" becomes
// "Source Files".
QWidget* CFileInfoDlg::MakeSide(const QString& title, const QString& side, SideTexts& texts) {
    QFormLayout* form = MakeForm();
    const QString names[] = {tr("Files:"), tr("Folders:"), tr("Total Size:"), tr("Status:")};
    QLabel** values[] = {&texts.Files, &texts.Folders, &texts.Size, &texts.Status};
    const char* keys[] = {"Files", "Folders", "Size", "Status"};
    for (int row = 0; row < 4; ++row) {
        auto* value = new QLabel(QStringLiteral("-"), this);
        value->setObjectName(side + QString::fromLatin1(keys[row]));
        value->setMinimumWidth(DialogUnits(50, 0).width());
        value->setAccessibleName(title + QLatin1Char(' ') + names[row].chopped(1));
        AddFormRow(form, names[row], value);
        *values[row] = value;
    }
    return MakeGroup(this, title, {}, form);
}

// Timers and animation start at the first show only.
void CFileInfoDlg::showEvent(QShowEvent* event) {
    CMyDialog::showEvent(event);
    if (Started)
        return;
    Started = true;
    Animation->Start();
    SourceTimer.start();
    BackupTimer.start();
}

// The timers stop first, so no tick reads the job once the window has closed.
void CFileInfoDlg::done(int result) {
    SourceTimer.stop();
    BackupTimer.stop();
    Animation->Stop();
    CMyDialog::done(result);
}

void CFileInfoDlg::TickSource() {
    Source.Files->setText(Count(Job.SourceFileCount));
    Source.Folders->setText(Count(Job.SourceFolderCount));
    Source.Size->setText(Size(Job.SourceBytes));
    Source.Status->setText(Status(Job.SourceRunning));
    AfterTick();
}

void CFileInfoDlg::TickBackup() {
    Backup.Files->setText(Count(Job.BackupFileCount));
    Backup.Folders->setText(Count(Job.BackupFolderCount));
    Backup.Size->setText(Size(Job.BackupBytes));
    Backup.Status->setText(Status(Job.BackupRunning));
    AfterTick();
}

// Both timers call this, so it runs twice per period: Finished makes the Continue change happen
// once, and Closing stops a second close being posted. The cancel check comes before the finish,
// so a cancel request seen there closes the window as cancelled instead of enabling Continue.
void CFileInfoDlg::AfterTick() {
    // While Cancel waits for the threads, it closes the window itself.
    if (Closing || Cancelling || Job.Listing())
        return;
    if (Job.CancelRequested.load() != 0) {
        PostClose(ResultCancel);
        return;
    }
    if (!Finished) {
        Finished = true;
        Animation->Stop();
        ContinueButton->setEnabled(true);
        ContinueButton->setFocus();
    }
    if (AutoContinue)
        PostClose(ResultOk);
}

// Queued, the close runs after the current tick returns. If the user closed the window in the
// meantime, Result is set and the posted close does nothing. Cancel goes to the base reject, not
// this class's, so no second cancel request and no waiting window.
void CFileInfoDlg::PostClose(int result) {
    Closing = true;
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            if (Result() != ResultNone)
                return; // closed meanwhile by the user
            if (result == ResultOk)
                accept();
            else
                CMyDialog::reject();
        },
        Qt::QueuedConnection);
}

// Cancelling stops a second entry, for example from Escape while the waiting window is open. The
// waiting window appears only while a side is still listing, and the base reject runs once the
// threads have ended.
void CFileInfoDlg::reject() {
    if (Cancelling)
        return;
    Cancelling = true;
    Job.CancelRequested.store(1);
    if (Job.Listing()) {
        CWaitDlg wait(Context(), Text(TextId::WaitingForProcesses), Job.SourceRunning,
                      &Job.BackupRunning, this);
        wait.exec();
    }
    CMyDialog::reject();
}

} // namespace corvane::gui
