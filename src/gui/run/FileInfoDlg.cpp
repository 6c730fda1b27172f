#include "gui/run/FileInfoDlg.h"

#include "engine/RunRecords.h"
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
constexpr int kAnimationId = 1312;
constexpr int kSourceFirstId = 1314; // files, folders, size; status 1318
constexpr int kBackupFirstId = 1319; // files, folders, size; status 1323

QString Count(const std::atomic<std::int32_t>& value) {
    return QString::number(value.load());
}

QString Size(const std::atomic<std::uint64_t>& value) {
    return QString::fromStdString(FormatSize(value.load()));
}

QString Status(const std::atomic<int>& running) {
    return Text(running.load() != 0 ? TextId::SideWorking : TextId::SideCompleted);
}

} // namespace

CFileInfoDlg::CFileInfoDlg(CWindowContext& context, CFileInfoJob& job, bool autoContinue,
                           QWidget* parent)
    : CMyDialog(context, parent), Job(job), AutoContinue(autoContinue) {
    setWindowTitle(QStringLiteral("File Information"));

    Animation = new CRunAnimation(this);
    Animation->setObjectName(QStringLiteral("animation"));
    SetControlId(Animation, kAnimationId);

    auto* sides = new QHBoxLayout;
    sides->addWidget(MakeSide(QStringLiteral("Source"), kSourceFirstId, 1318, Source));
    sides->addWidget(MakeSide(QStringLiteral("Backup"), kBackupFirstId, 1323, Backup));

    auto* buttons = new QDialogButtonBox(this);
    ContinueButton = buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
    SetControlId(ContinueButton, ResultOk);
    ContinueButton->setEnabled(false);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    SetControlId(cancel, ResultCancel);
    cancel->setDefault(false);
    cancel->setAutoDefault(false);
    ContinueButton->setDefault(true);
    connect(ContinueButton, &QPushButton::clicked, this, &CFileInfoDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFileInfoDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Animation);
    layout->addLayout(sides);
    layout->addWidget(buttons);

    SourceTimer.setInterval(kTickMs);
    BackupTimer.setInterval(kTickMs);
    connect(&SourceTimer, &QTimer::timeout, this, &CFileInfoDlg::TickSource);
    connect(&BackupTimer, &QTimer::timeout, this, &CFileInfoDlg::TickBackup);
}

QWidget* CFileInfoDlg::MakeSide(const QString& title, int firstId, int statusId, SideTexts& texts) {
    auto* group = new QGroupBox(title, this);
    auto* form = new QFormLayout(group);
    const QString names[] = {QStringLiteral("Files:"), QStringLiteral("Folders:"),
                             QStringLiteral("Total Size:"), QStringLiteral("Status:")};
    const int ids[] = {firstId, firstId + 1, firstId + 2, statusId};
    QLabel** values[] = {&texts.Files, &texts.Folders, &texts.Size, &texts.Status};
    const QString side = title.toLower();
    const char* keys[] = {"Files", "Folders", "Size", "Status"};
    for (int row = 0; row < 4; ++row) {
        auto* value = new QLabel(QStringLiteral("-"), group);
        value->setObjectName(side + QString::fromLatin1(keys[row]));
        value->setMinimumWidth(DialogUnits(50, 0).width());
        SetControlId(value, ids[row]);
        auto* name = new QLabel(names[row], group);
        name->setBuddy(value);
        value->setAccessibleName(title + QLatin1Char(' ') + names[row].chopped(1));
        form->addRow(name, value);
        *values[row] = value;
    }
    return group;
}

void CFileInfoDlg::showEvent(QShowEvent* event) {
    CMyDialog::showEvent(event);
    if (Started)
        return;
    Started = true;
    Animation->Start();
    SourceTimer.start();
    BackupTimer.start();
}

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
