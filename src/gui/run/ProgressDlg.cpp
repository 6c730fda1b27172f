#include "gui/run/ProgressDlg.h"

#include "engine/RunRecords.h"
#include "gui/base/FormHelpers.h"
#include "gui/base/Strings.h"
#include "gui/run/WaitDlg.h"
#include "paths/Format.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::gui {

namespace {

constexpr int kTickMs = 100;
constexpr int kFolderChars = 40;
constexpr int kFileChars = 30;

QProgressBar* MakeBar(QWidget* parent, const QString& name, const QString& accessibleName) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setAccessibleName(accessibleName);
    bar->setObjectName(name);
    return bar;
}

QString OfText(std::size_t done, std::uint32_t total) {
    return CProgressDlg::tr("%1 of %2").arg(done).arg(total);
}

// Part x 100 / (total + 1) in unsigned arithmetic: never 100 before the last record is done.
int Percent(std::uint64_t part, std::uint64_t total) {
    return static_cast<int>(static_cast<std::uint32_t>(part * 100 / (total + 1)));
}

// Whether the current item is worth showing: something processed, and not all of it.
bool InProgress(std::size_t done, std::uint32_t total) {
    return done != 0 && done != total;
}

} // namespace

CProgressDlg::CProgressDlg(CWindowContext& context, CActionRun& run, const CFileInfoCounts& counts,
                           bool deletionWait, QWidget* parent)
    : CMyDialog(context, parent), RunContext(run), Restore(run.Action() == ActionKind::Restore),
      DeletionWait(deletionWait), TotalFolders(static_cast<std::uint32_t>(
                                      Restore ? counts.BackupFolders : counts.SourceFolders)),
      TotalFiles(static_cast<std::uint32_t>(Restore ? counts.BackupFiles : counts.SourceFiles)),
      Title(Text(Restore ? TextId::RestoreProgress : TextId::BackupProgress)) {
    setWindowTitle(Title);
    const int pathWidth = DialogUnits(4 * kFolderChars + 8, 0).width();

    QGroupBox* folders = MakeGroup(this, tr("Folders Processed"));
    auto* folderGrid = new QGridLayout(folders);
    FoldersBar = MakeBar(folders, QStringLiteral("foldersBar"), tr("Folders processed"));
    FoldersText = AddText(folders, "foldersCount");
    FolderName = AddText(folders, "currentFolder");
    FolderName->setMinimumWidth(pathWidth);
    folderGrid->addWidget(FoldersBar, 0, 0);
    folderGrid->addWidget(FoldersText, 0, 1);
    folderGrid->addWidget(FolderName, 1, 0, 1, 2);
    folderGrid->setColumnStretch(0, 1);

    QGroupBox* files = MakeGroup(this, tr("Files Processed"));
    auto* fileGrid = new QGridLayout(files);
    FilesBar = MakeBar(files, QStringLiteral("filesBar"), tr("Files processed"));
    FilesText = AddText(files, "filesCount");
    FileName = AddText(files, "currentFile");
    FileSize = AddText(files, "currentFileSize");
    FileSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fileGrid->addWidget(FilesBar, 0, 0);
    fileGrid->addWidget(FilesText, 0, 1);
    fileGrid->addWidget(FileName, 1, 0);
    fileGrid->addWidget(FileSize, 1, 1);
    fileGrid->setColumnStretch(0, 1);

    // The counts column keeps one width whatever the numbers, so the bars never jump.
    const int countWidth = DialogUnits(4 * 15, 0).width();
    FoldersText->setMinimumWidth(countWidth);
    FilesText->setMinimumWidth(countWidth);
    FoldersText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FilesText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QGroupBox* status = MakeGroup(this, tr("Status"));
    auto* statusLayout = new QVBoxLayout(status);
    ElapsedText = AddText(status, "elapsed");
    statusLayout->addWidget(ElapsedText);

    QDialogButtonBox* buttons = OkCancelRow(this, RowButtons::CancelOnly);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folders);
    layout->addWidget(files);
    layout->addWidget(status);
    layout->addWidget(buttons);

    Timer.setInterval(kTickMs);
    connect(&Timer, &QTimer::timeout, this, &CProgressDlg::Tick);
}

QLabel* CProgressDlg::AddText(QWidget* group, const char* name) {
    auto* label = new QLabel(group);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

int CProgressDlg::Run() {
    Tick();
    Timer.start(); // ticks from here on, also while the removal's waiting window is open
    if (DeletionWait) {
        CWaitDlg wait(Context(), Text(TextId::DeletingFiles), RunContext.Deleting, nullptr,
                      parentWidget());
        OpenWait = &wait;
        wait.exec();
        OpenWait = nullptr;
        if (wait.Result() == ResultCancel) {
            RunContext.Cancel();
            Closing = true;
            CMyDialog::reject();
            return Result();
        }
    }
    if (Result() == ResultNone)
        exec();
    return Result();
}

void CProgressDlg::done(int result) {
    Timer.stop();
    CMyDialog::done(result);
}

void CProgressDlg::Tick() {
    const bool running = RunContext.Running.load() != 0;
    // A pass that ends during the removal (cancelled by an error prompt, say) never clears
    // Deleting: the removal's waiting window must not outlive the run.
    if (!running && OpenWait && OpenWait->isVisible())
        OpenWait->accept();
    if (!running && !Closing && !Cancelling)
        PostClose(RunContext.Cancelled() ? ResultCancel : ResultOk);

    ElapsedText->setText(
        tr("%1 elapsed")
            .arg(QString::fromStdString(FormatElapsed(RunContext.Elapsed.load(), "%H:%M:%S"))));
    const std::size_t folders = RunContext.FoldersProcessed.Size();
    const std::size_t files = RunContext.FilesProcessed.Size();
    FoldersText->setText(OfText(folders, TotalFolders));
    FilesText->setText(OfText(files, TotalFiles));

    FolderName->setText(
        InProgress(folders, TotalFolders)
            ? QString::fromStdString(ShortenText(RunContext.CurrentFolder(), kFolderChars))
            : QString());
    if (InProgress(files, TotalFiles)) {
        FileName->setText(
            QString::fromStdString(ShortenText(RunContext.CurrentFile(), kFileChars)));
        FileSize->setText(QString::fromStdString(FormatSize(RunContext.CurrentFileSize.load())));
    } else {
        FileName->clear();
        FileSize->clear();
    }

    FoldersBar->setValue(std::min(Percent(folders, TotalFolders), 100));
    FilesBar->setValue(std::min(Percent(files, TotalFiles), 100));
    const int overall =
        Percent(folders + files, std::uint64_t(TotalFolders) + std::uint64_t(TotalFiles));
    setWindowTitle(QStringLiteral("%1 [%2%]").arg(Title).arg(overall));
}

void CProgressDlg::PostClose(int result) {
    Closing = true;
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            if (Result() != ResultNone)
                return;
            if (result == ResultOk)
                accept();
            else
                CMyDialog::reject();
        },
        Qt::QueuedConnection);
}

void CProgressDlg::reject() {
    if (Cancelling)
        return;
    Cancelling = true;
    RunContext.Cancel();
    CWaitDlg wait(Context(), Text(TextId::WaitingForProcesses), RunContext.Running, nullptr, this);
    wait.exec();
    CMyDialog::reject();
}

} // namespace corvane::gui
