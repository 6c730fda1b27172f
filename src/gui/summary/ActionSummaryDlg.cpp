/*
 * Shows the counts of one finished backup or restore run from a copy of its CActionSummary.
 * AddLine adds each line as a caption, a read-only text and an optional View... button.
 * Cancellation and error lines come before the counts; lines for unread folders and uncopied files
 * come after them. Each enabled View... button opens a CViewFoldersDlg over its folders and files.
 * When the set keeps versions, that window can look up versions. The window can also restore
 * chosen paths, using one function-local CLocalFileSystem.
 */
#include "gui/summary/ActionSummaryDlg.h"

#include "app/ConsoleActionUi.h"
#include "gui/base/FormHelpers.h"
#include "gui/browse/ChosenRestoreUi.h"
#include "gui/summary/ViewFoldersDlg.h"
#include "paths/Format.h"
#include "platform/LocalFileSystem.h"
#include "settings/Settings.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

// With folders null, the count covers files alone, as for the Updated line.
QString CountText(const CFileInfoRefList& files, const CFileInfoRefList* folders) {
    return QString::fromStdString(SummaryCountText(files, folders));
}

// The log names the folders only when there is one.
QString UnreadText(std::size_t folders, bool logActive) {
    // For 3 unread folders with the log on, this gives "3 folders (see the log)"; with the log
    // off, "3 folders".
    if (logActive)
        return folders == 1 ? CActionSummaryDlg::tr("1 folder (see the log)")
                            : CActionSummaryDlg::tr("%1 folders (see the log)").arg(folders);
    return folders == 1 ? CActionSummaryDlg::tr("1 folder")
                        : CActionSummaryDlg::tr("%1 folders").arg(folders);
}

} // namespace

CActionSummaryDlg::CActionSummaryDlg(CWindowContext& context, const CActionSummary& summary,
                                     QWidget* parent, FileOpener opener)
    : CMyDialog(context, parent), Summary(summary), Opener(std::move(opener)) {
    // The run's action picks the title and the wording of the cancel and failure lines.
    const bool restore = Summary.Set.Action() == ActionKind::Restore;
    setWindowTitle(restore ? tr("Restore Summary") : tr("Backup Summary"));

    auto* grid = new QGridLayout;
    // Column 1 holds the value texts and takes the extra width, so captions and buttons keep their
    // size.
    grid->setColumnStretch(1, 1);
    // First, so the counts below read as what was done until then.
    if (Summary.Cancelled)
        AddLine(grid, tr("Cancelled:"),
                restore ? tr("The restore was cancelled; below is what it did until then.")
                        : tr("The backup was cancelled; below is what it did until then."),
                QStringLiteral("cancelled"));
    // A run with errors or one that failed says so before its counts, never only in the log.
    const bool failedUnread = Summary.Outcome == RunOutcome::Failed && Summary.NothingRead;
    // A failed run that read nothing gets no Result line here, because the Failed line below
    // already reports it.
    if ((Summary.Outcome == RunOutcome::CompletedWithErrors ||
         Summary.Outcome == RunOutcome::Failed) &&
        !failedUnread)
        AddLine(grid, tr("Result:"), QString::fromStdString(SummaryOutcomeLine(Summary)),
                QStringLiteral("result"));
    // These four lines pass a viewName, so AddLine returns their View... buttons.
    QPushButton* added =
        AddLine(grid, tr("Added:"), CountText(Summary.FilesAdded, &Summary.FoldersAdded),
                QStringLiteral("added"), tr("View added folders and files"));
    QPushButton* updated = AddLine(grid, tr("Updated:"), CountText(Summary.FilesModified, nullptr),
                                   QStringLiteral("updated"), tr("View updated files"));
    QPushButton* deleted =
        AddLine(grid, tr("Deleted:"), CountText(Summary.FilesDeleted, &Summary.FoldersDeleted),
                QStringLiteral("deleted"), tr("View deleted folders and files"));
    QPushButton* processed = AddLine(
        grid, tr("Processed:"), CountText(Summary.FilesProcessed, &Summary.FoldersProcessed),
        QStringLiteral("processed"), tr("View processed folders and files"));
    // An elapsed time of one hour, two minutes and five seconds shows as 01:02:05.
    AddLine(grid, tr("Time:"), QString::fromStdString(FormatElapsed(Summary.Elapsed, "%H:%M:%S")),
            QStringLiteral("time"));
    // A run that could not read what it copies from says so here as in the log.
    if (Summary.NothingRead)
        AddLine(grid, tr("Failed:"),
                restore ? tr("No backup folder could be read.")
                        : tr("No source folder could be read."));
    else if (Summary.UnreadFolders != 0)
        AddLine(grid, tr("Not read:"),
                UnreadText(Summary.UnreadFolders, Context().Settings.LogActivate.Get()),
                QStringLiteral("notRead"));
    // Uses the singular text for exactly one file and the plural text with the count otherwise.
    if (Summary.FilesNotCopied != 0)
        AddLine(grid, tr("Not copied:"),
                Summary.FilesNotCopied == 1
                    ? tr("1 file whose name the backup drive does not allow")
                    : tr("%1 files whose names the backup drive does not allow")
                          .arg(Summary.FilesNotCopied),
                QStringLiteral("notCopied"));

    // A button whose lists are all empty is disabled, so View never opens an empty window.
    added->setEnabled(!Summary.FilesAdded.empty() || !Summary.FoldersAdded.empty());
    updated->setEnabled(!Summary.FilesModified.empty());
    deleted->setEnabled(!Summary.FilesDeleted.empty() || !Summary.FoldersDeleted.empty());
    processed->setEnabled(!Summary.FilesProcessed.empty() || !Summary.FoldersProcessed.empty());

    // The lambdas reach only members of Summary, a copy owned by the dialog, so the lists stay
    // valid as long as the buttons exist.
    connect(added, &QPushButton::clicked, this,
            [this] { View(tr("Added Files/Folders"), &Summary.FoldersAdded, Summary.FilesAdded); });
    connect(updated, &QPushButton::clicked, this,
            [this] { View(tr("Updated Files/Folders"), nullptr, Summary.FilesModified); });
    connect(deleted, &QPushButton::clicked, this, [this] {
        View(tr("Deleted Files/Folders"), &Summary.FoldersDeleted, Summary.FilesDeleted);
    });
    connect(processed, &QPushButton::clicked, this, [this] {
        View(tr("Processed Files/Folders"), &Summary.FoldersProcessed, Summary.FilesProcessed);
    });

    QDialogButtonBox* buttons = OkCancelRow(this, RowButtons::OkOnly);
    // Focus on OK lets Enter close the summary at once.
    buttons->findChild<QPushButton*>(QStringLiteral("ok"))->setFocus();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(DialogUnits(0, 4).height());
    layout->addWidget(buttons);
}

QPushButton* CActionSummaryDlg::AddLine(QGridLayout* grid, const QString& title,
                                        const QString& text, const QString& name,
                                        const QString& viewName) {
    // Each call puts its widgets in the grid's next row, so lines appear in the order they are
    // added.
    const int row = grid->rowCount();
    auto* caption = new QLabel(title, this);
    auto* value = new QLabel(text, this);
    value->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    value->setMinimumWidth(DialogUnits(130, 0).width());
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The caption without its last character is the accessible name: "Added:" gives "Added".
    value->setAccessibleName(title.chopped(1));
    // A line without a name gets no object name; only the text and button names depend on it.
    if (!name.isEmpty())
        value->setObjectName(name + QStringLiteral("Text"));
    grid->addWidget(caption, row, 0);
    grid->addWidget(value, row, 1);
    // Without a viewName there is no button and null is returned. Every caller that uses the
    // result passes a viewName.
    if (viewName.isEmpty())
        return nullptr;
    QPushButton* view = MakeButton(this, tr("View..."), name + QStringLiteral("View"));
    view->setAccessibleName(viewName);
    grid->addWidget(view, row, 2);
    return view;
}

void CActionSummaryDlg::View(const QString& caption, const CFileInfoRefList* folders,
                             const CFileInfoRefList& files) {
    // The records are copied into a fresh list, folders first and then files, in their summary
    // order.
    CFileInfoList records;
    if (folders)
        for (const CFileInfo& folder : *folders)
            records.Insert(folder, InsertAppend);
    for (const CFileInfo& file : files)
        records.Insert(file, InsertAppend);
    auto* view = new CViewFoldersDlg(Context(), caption, std::move(records), this, Opener);
    // The machine's files: versions are looked up and restored outside any run.
    static CLocalFileSystem machineFiles;
    // Without KeepVersions no lookup is set, so the Versions button stays hidden.
    if (Summary.Set.KeepVersions)
        view->SetVersionLookup(machineFiles, [this](const std::string& path) {
            return VersionPlaceOf(Summary.Set, path);
        });
    // Restores each request in turn, adds up restored, skipped and failed items, and stops after
    // the first request that was cancelled.
    view->SetRestoreHandler([this, view](const std::vector<std::string>& paths) {
        CRestoreResult total;
        for (const CChosenRestore& request :
             RestoresOfPaths(Context().Settings, Summary.Set, paths)) {
            const CRestoreResult result = RunChosenRestore(Context().Settings, machineFiles,
                                                           request, AskOverwriteWithBox(view));
            total.Restored += result.Restored;
            total.Skipped += result.Skipped;
            total.Failed.insert(total.Failed.end(), result.Failed.begin(), result.Failed.end());
            // The assignment keeps the cancel state of the last request run; the break then skips
            // the remaining requests.
            if ((total.Cancelled = result.Cancelled))
                break;
        }
        // The box is a warning when any item failed. Its parent is the view window, so it opens
        // modal over that window and deletes itself when closed.
        auto* box = new QMessageBox(
            total.Failed.empty() ? QMessageBox::Information : QMessageBox::Warning,
            QStringLiteral("Corvane"), RestoreResultText(total), QMessageBox::Ok, view);
        box->setObjectName(QStringLiteral("restoreResultBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    });
    // The view deletes itself on close and opens modal over the summary, so View returns at once.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowModality(Qt::WindowModal);
    view->open();
}

} // namespace corvane::gui
