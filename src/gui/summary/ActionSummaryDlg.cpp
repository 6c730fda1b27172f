#include "gui/summary/ActionSummaryDlg.h"

#include "app/ConsoleActionUi.h"
#include "gui/summary/ViewFoldersDlg.h"
#include "paths/Format.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

QString CountText(const CFileInfoRefList& files, const CFileInfoRefList* folders) {
    return QString::fromStdString(SummaryCountText(files, folders));
}

} // namespace

CActionSummaryDlg::CActionSummaryDlg(CWindowContext& context, const CActionSummary& summary,
                                     QWidget* parent, FileOpener opener)
    : CMyDialog(context, parent), Summary(summary), Opener(std::move(opener)) {
    const bool restore = Summary.Set.ActiveAction == 1;
    setWindowTitle(restore ? QStringLiteral("Restore Summary") : QStringLiteral("Backup Summary"));

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    QPushButton* added = AddLine(grid, QStringLiteral("Added:"),
                                 CountText(Summary.FilesAdded, &Summary.FoldersAdded), kAddedText,
                                 kAddedView, QStringLiteral("View added folders and files"));
    QPushButton* updated =
        AddLine(grid, QStringLiteral("Updated:"), CountText(Summary.FilesModified, nullptr),
                kUpdatedText, kUpdatedView, QStringLiteral("View updated files"));
    QPushButton* deleted = AddLine(
        grid, QStringLiteral("Deleted:"), CountText(Summary.FilesDeleted, &Summary.FoldersDeleted),
        kDeletedText, kDeletedView, QStringLiteral("View deleted folders and files"));
    QPushButton* processed =
        AddLine(grid, QStringLiteral("Processed:"),
                CountText(Summary.FilesProcessed, &Summary.FoldersProcessed), kProcessedText,
                kProcessedView, QStringLiteral("View processed folders and files"));
    AddLine(grid, QStringLiteral("Time:"),
            QString::fromStdString(FormatElapsed(Summary.Elapsed, "%H:%M:%S")), kTimeText);
    if (Summary.Cancelled)
        AddLine(grid, QStringLiteral("Cancelled:"),
                QStringLiteral("The lines above show what was done until then."), 0);
    // A run that could not read what it copies from says so here as in the log.
    if (Summary.NothingRead)
        AddLine(grid, QStringLiteral("Failed:"),
                restore ? QStringLiteral("No backup folder could be read.")
                        : QStringLiteral("No source folder could be read."),
                0);
    else if (Summary.UnreadFolders != 0)
        AddLine(grid, QStringLiteral("Not read:"),
                QStringLiteral("%1 folders (see the log)").arg(Summary.UnreadFolders), 0);

    added->setEnabled(!Summary.FilesAdded.empty() || !Summary.FoldersAdded.empty());
    updated->setEnabled(!Summary.FilesModified.empty());
    deleted->setEnabled(!Summary.FilesDeleted.empty() || !Summary.FoldersDeleted.empty());
    processed->setEnabled(!Summary.FilesProcessed.empty() || !Summary.FoldersProcessed.empty());

    connect(added, &QPushButton::clicked, this, [this] {
        View(QStringLiteral("Added Files/Folders"), &Summary.FoldersAdded, Summary.FilesAdded);
    });
    connect(updated, &QPushButton::clicked, this, [this] {
        View(QStringLiteral("Updated Files/Folders"), nullptr, Summary.FilesModified);
    });
    connect(deleted, &QPushButton::clicked, this, [this] {
        View(QStringLiteral("Deleted Files/Folders"), &Summary.FoldersDeleted,
             Summary.FilesDeleted);
    });
    connect(processed, &QPushButton::clicked, this, [this] {
        View(QStringLiteral("Processed Files/Folders"), &Summary.FoldersProcessed,
             Summary.FilesProcessed);
    });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, ResultOk);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &CActionSummaryDlg::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(DialogUnits(0, 4).height());
    layout->addLayout(buttons);
}

QPushButton* CActionSummaryDlg::AddLine(QGridLayout* grid, const QString& title,
                                        const QString& text, int textId, int viewId,
                                        const QString& viewName) {
    const int row = grid->rowCount();
    auto* caption = new QLabel(title, this);
    auto* value = new QLabel(text, this);
    value->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    value->setMinimumWidth(DialogUnits(130, 0).width());
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setAccessibleName(title.chopped(1));
    if (textId != 0)
        SetControlId(value, textId);
    grid->addWidget(caption, row, 0);
    grid->addWidget(value, row, 1);
    if (viewId == 0)
        return nullptr;
    auto* view = new QPushButton(QStringLiteral("View..."), this);
    SetControlId(view, viewId);
    view->setAccessibleName(viewName);
    view->setAutoDefault(false);
    grid->addWidget(view, row, 2);
    return view;
}

void CActionSummaryDlg::View(const QString& caption, const CFileInfoRefList* folders,
                             const CFileInfoRefList& files) {
    CFileInfoList records;
    if (folders)
        for (const CFileInfo& folder : *folders)
            records.Insert(folder, InsertAppend);
    for (const CFileInfo& file : files)
        records.Insert(file, InsertAppend);
    auto* view = new CViewFoldersDlg(Context(), caption, std::move(records), this, Opener);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowModality(Qt::WindowModal);
    view->open();
}

} // namespace corvane::gui
