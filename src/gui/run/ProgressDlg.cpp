/*
 * Shows the progress of a backup or restore run by polling the shared CActionRun every 100 ms.
 * Tick copies the counters, the current names and the byte totals into labels and bars, and posts
 * the close once the run has stopped. Run is the entry point: it ticks once, starts the timer, may
 * first show a waiting window for a removal, and enters the modal loop only if nothing has closed
 * the window by then. Escape and the close button go through AskCancel, whose Yes leads to reject,
 * which cancels the run and waits for the worker; Closing and Cancelling keep each path from
 * running twice.
 */
#include "gui/run/ProgressDlg.h"

#include "engine/RunRecords.h"
#include "gui/base/ElidedLabel.h"
#include "gui/base/FormHelpers.h"
#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"
#include "gui/run/WaitDlg.h"
#include "paths/Format.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

constexpr int kTickMs = 100;

QProgressBar* MakeBar(QWidget* parent, const QString& name, const QString& accessibleName) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setAccessibleName(accessibleName);
    bar->setObjectName(name);
    return bar;
}

// Gives texts such as "3 of 10" for the count columns and the current file.
QString OfText(std::size_t done, std::uint32_t total) {
    return CProgressDlg::tr("%1 of %2").arg(done).arg(total);
}

QString Size(std::uint64_t bytes) {
    return QString::fromStdString(FormatSize(bytes));
}

// Whether the current item is worth showing: one is being worked on, and not all are done.
bool InProgress(std::size_t done, std::uint32_t total, const std::string& current) {
    return done != total && !current.empty();
}

} // namespace

// Totals come from the side being read: a restore reads the backup, so it takes the backup counts;
// a backup takes the source counts.
CProgressDlg::CProgressDlg(CWindowContext& context, CActionRun& run, const CFileInfoCounts& counts,
                           bool deletionWait, QWidget* parent)
    : CMyDialog(context, parent), RunContext(run), Restore(run.Action() == ActionKind::Restore),
      DeletionWait(deletionWait), TotalFolders(static_cast<std::uint32_t>(
                                      Restore ? counts.BackupFolders : counts.SourceFolders)),
      TotalFiles(static_cast<std::uint32_t>(Restore ? counts.BackupFiles : counts.SourceFiles)),
      Title(Text(Restore ? TextId::RestoreProgress : TextId::BackupProgress)) {
    setWindowTitle(Title);
    Started.start();
    // Clock gives the time since construction; ShowBytes passes it to Estimate on each tick.
    Clock = [this] { return Started.elapsed(); };

    QGroupBox* folders = MakeGroup(this, tr("Folders Processed"));
    auto* folderGrid = new QGridLayout(folders);
    FoldersBar = MakeBar(folders, QStringLiteral("foldersBar"), tr("Folders processed"));
    FoldersText = AddText(folders, "foldersCount");
    FolderName = new CElidedLabel(folders);
    FolderName->setObjectName(QStringLiteral("currentFolder"));
    folderGrid->addWidget(FoldersBar, 0, 0);
    folderGrid->addWidget(FoldersText, 0, 1);
    folderGrid->addWidget(FolderName, 1, 0, 1, 2);
    folderGrid->setColumnStretch(0, 1);

    QGroupBox* files = MakeGroup(this, tr("Files Processed"));
    auto* fileGrid = new QGridLayout(files);
    FilesBar = MakeBar(files, QStringLiteral("filesBar"), tr("Files processed"));
    FilesText = AddText(files, "filesCount");
    FileName = new CElidedLabel(files);
    FileName->setObjectName(QStringLiteral("currentFile"));
    FileSize = AddText(files, "currentFileSize");
    FileSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FileBar = MakeBar(files, QStringLiteral("fileBar"), tr("Current file copied"));
    fileGrid->addWidget(FilesBar, 0, 0);
    fileGrid->addWidget(FilesText, 0, 1);
    fileGrid->addWidget(FileName, 1, 0);
    fileGrid->addWidget(FileSize, 1, 1);
    fileGrid->addWidget(FileBar, 2, 0);
    fileGrid->setColumnStretch(0, 1);

    // The counts column keeps one width whatever the numbers, so the bars never jump.
    const int countWidth = DialogUnits(4 * 20, 0).width();
    for (QLabel* count : {FoldersText, FilesText}) {
        count->setMinimumWidth(countWidth);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    QGroupBox* status = MakeGroup(this, tr("Status"));
    auto* statusGrid = new QGridLayout(status);
    BytesText = AddText(status, "bytesCount", tr("Data processed"));
    RemainingText = AddText(status, "remaining", tr("Time left"));
    RemainingText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ElapsedText = AddText(status, "elapsed");
    statusGrid->addWidget(BytesText, 0, 0);
    statusGrid->addWidget(RemainingText, 0, 1);
    statusGrid->addWidget(ElapsedText, 1, 0);
    statusGrid->setColumnStretch(0, 1);

    QDialogButtonBox* buttons = OkCancelRow(this, RowButtons::CancelOnly);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folders);
    layout->addWidget(files);
    layout->addWidget(status);
    layout->addWidget(buttons);
    // Room for a long path; a wider window shows more of it.
    setMinimumWidth(DialogUnits(4 * 60, 0).width());
    // The width is set in dialog units and the height from the layout's size hint.
    resize(DialogUnits(4 * 90, 0).width(), sizeHint().height());
    SetResizable(true);

    Timer.setInterval(kTickMs);
    connect(&Timer, &QTimer::timeout, this, &CProgressDlg::Tick);
}

// Plain text keeps a path or name from being read as rich text; the accessible name is set only
// when one is given.
QLabel* CProgressDlg::AddText(QWidget* group, const char* name, const QString& accessibleName) {
    auto* label = new QLabel(group);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    if (!accessibleName.isEmpty())
        label->setAccessibleName(accessibleName);
    return label;
}

// If the removal's waiting window was cancelled, the run is cancelled and the window closes
// without ever entering its own loop, returning the cancel result.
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
    // The waiting window's loop also runs posted events, so a close posted by Tick may already
    // have set the result; exec is skipped then.
    if (Result() == ResultNone)
        exec();
    return Result();
}

// The timer stops first, so no tick posts a close once the window is ending.
void CProgressDlg::done(int result) {
    Timer.stop();
    // The run ended while the question was open: it no longer has anything to ask.
    Closing = true;
    if (Question)
        Question->close();
    CMyDialog::done(result);
}

void CProgressDlg::Tick() {
    const bool running = RunContext.Running.load() != 0;
    // A pass that ends during the removal (cancelled by an error prompt, say) never clears
    // Deleting: the removal's waiting window must not outlive the run.
    if (!running && OpenWait && OpenWait->isVisible())
        OpenWait->accept();
    // PostClose sets Closing, so the close is posted once. While Cancelling, reject closes the
    // window itself after its wait.
    if (!running && !Closing && !Cancelling)
        PostClose(RunContext.Cancelled() ? ResultCancel : ResultOk);

    ElapsedText->setText(
        tr("%1 elapsed")
            .arg(QString::fromStdString(FormatElapsed(RunContext.Elapsed.load(), "%H:%M:%S"))));
    // These are sizes of the run's processed lists, compared below with the totals taken at
    // construction.
    const std::size_t folders = RunContext.FoldersProcessed.Size();
    const std::size_t files = RunContext.FilesProcessed.Size();
    FoldersText->setText(OfText(folders, TotalFolders));
    FilesText->setText(OfText(files, TotalFiles));

    const std::string folder = RunContext.CurrentFolder();
    FolderName->SetFullText(
        InProgress(folders, TotalFolders, folder) ? QString::fromStdString(folder) : QString());
    ShowCurrentFile(files);
    ShowBytes();

    const std::uint64_t bytesTotal = RunContext.BytesTotal.load();
    const std::uint64_t bytesDone = RunContext.BytesDone.load();
    FoldersBar->setValue(ProgressPercent(folders, TotalFolders));
    // By bytes, so a large file moves it; by records when there is nothing to copy.
    FilesBar->setValue(bytesTotal != 0 ? ProgressPercent(bytesDone, bytesTotal)
                                       : ProgressPercent(files, TotalFiles));
    // Example with nothing to copy: 3 of 4 folders and 5 of 6 files make 8 of 10 records for the
    // overall percent.
    const int overall = bytesTotal != 0 ? ProgressPercent(bytesDone, bytesTotal)
                                        : ProgressPercent(folders + files,
                                                          std::uint64_t(TotalFolders) + TotalFiles);
    // The overall percent stays visible in the task bar and title even when the window is covered.
    setWindowTitle(QStringLiteral("%1 [%2%]").arg(Title).arg(overall));
}

// The name, size and bar are blank when no file is named or all files are done. The size shows
// "copied of size" only while a copy is midway: with copied 0 or equal to size, the size alone is
// shown.
void CProgressDlg::ShowCurrentFile(std::size_t files) {
    const std::string file = RunContext.CurrentFile();
    if (!InProgress(files, TotalFiles, file)) {
        FileName->SetFullText({});
        FileSize->clear();
        FileBar->setValue(0);
        return;
    }
    FileName->SetFullText(QString::fromStdString(file));
    const std::uint64_t size = RunContext.CurrentFileSize.load();
    const std::uint64_t copied = RunContext.CurrentFileDone.load();
    FileSize->setText(copied != 0 && copied < size ? tr("%1 of %2").arg(Size(copied), Size(size))
                                                   : Size(size));
    FileBar->setValue(ProgressPercent(copied, size));
}

// A sample is taken every tick. The time left is cleared when the estimate is negative or nothing
// is left to copy, which also covers a total of zero.
void CProgressDlg::ShowBytes() {
    const std::uint64_t total = RunContext.BytesTotal.load();
    const std::uint64_t done = RunContext.BytesDone.load();
    BytesText->setText(tr("%1 of %2").arg(Size(done), Size(total)));
    Estimate.Sample(Clock(), done);
    const std::int64_t left = Estimate.SecondsLeft(total);
    if (left < 0 || done >= total) {
        RemainingText->clear();
        return;
    }
    RemainingText->setText(tr("%1/s, %2 left")
                               .arg(Size(static_cast<std::uint64_t>(Estimate.Rate())),
                                    QString::fromStdString(FormatElapsed(left, "%H:%M:%S"))));
}

// Queued, the close runs after the current tick; a result set meanwhile, by the user or by Run,
// makes it do nothing. Cancel uses the base reject to skip this class's wait and second Cancel.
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

// Only a bare Escape asks; any other key, or Escape with a modifier, goes to the base dialog.
void CProgressDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        AskCancel();
        return;
    }
    CMyDialog::keyPressEvent(event);
}

void CProgressDlg::closeEvent(QCloseEvent* event) {
    // Once the worker has ended, closing is what the window does by itself anyway.
    if (Closing || Cancelling || RunContext.Running.load() == 0) {
        CMyDialog::closeEvent(event);
        return;
    }
    // The close is refused and the user asked instead, so the window stays while the worker runs.
    event->ignore();
    AskCancel();
}

// Only one question at a time, and none once the window is closing or cancelling. A Yes that comes
// after the run closed the window does nothing, because Closing is checked in the answer.
void CProgressDlg::AskCancel() {
    if (Question || Closing || Cancelling)
        return;
    Question = OpenMessage(
        this, Text(Restore ? TextId::CancelRestoreQuestion : TextId::CancelBackupQuestion),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
        [this](QMessageBox::StandardButton answer) {
            if (answer == QMessageBox::Yes && !Closing)
                reject();
        });
    // Enter or a second Escape goes on with the run.
    Question->setDefaultButton(QMessageBox::No);
    Question->setEscapeButton(QMessageBox::No);
}

// Cancelling stops a second entry and keeps Tick from posting a close; the timer still ticks while
// the waiting window watches Running, and the base reject runs once the worker has ended.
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
