/*
 * Builds the question shown before a backup removes many of the items in an entry's backup folder:
 * the counts and the folder in plain text, the first paths in a list with a line for the rest, and
 * three answers. Continue accepts; Skip, Escape and the close button reject with Chosen left at
 * SkipDeletions; Abort sets Chosen before it rejects, so Answer can tell the two rejections apart.
 */
#include "gui/run/MassDeletionDlg.h"

#include "gui/base/FormHelpers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

CMassDeletionDlg::CMassDeletionDlg(CWindowContext& context, const CMassDeletion& deletion,
                                   QWidget* parent)
    : CMyDialog(context, parent) {
    setWindowTitle(QStringLiteral("Corvane"));
    setWindowFlag(Qt::WindowStaysOnTopHint); // asked from the worker while the run's windows show

    auto* question = new QLabel(
        tr("This backup would remove %1 of the %2 items in\n%3\n\nThe source may be missing or "
           "emptied. Remove them?")
            .arg(deletion.Items)
            .arg(deletion.Held)
            .arg(QString::fromStdString(deletion.BackupFolder)),
        this);
    question->setObjectName(QStringLiteral("question"));
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);

    auto* paths = new QListWidget(this);
    paths->setObjectName(QStringLiteral("paths"));
    for (const std::string& path : deletion.FirstPaths)
        paths->addItem(QString::fromStdString(path));
    // Example: 250 items with 20 listed paths add "... and 230 more"; the line appears only when
    // there are more items than listed paths.
    if (deletion.Items > deletion.FirstPaths.size())
        paths->addItem(tr("... and %1 more").arg(deletion.Items - deletion.FirstPaths.size()));
    QLabel* pathsLabel = MakeLabel(this, tr("&First items to be removed:"), paths);

    QDialogButtonBox* row = OkCancelRow(this, RowButtons::OkCancel, tr("&Continue"),
                                        tr("&Skip deletions for this entry"));
    auto* proceed = row->findChild<QPushButton*>(QStringLiteral("ok"));
    auto* skip = row->findChild<QPushButton*>(QStringLiteral("cancel"));
    proceed->setObjectName(QStringLiteral("continue"));
    skip->setObjectName(QStringLiteral("skip"));
    // Enter must never remove: the safe answer is the default.
    proceed->setDefault(false);
    // An auto-default button turns default when it has focus, so auto-default is switched off too
    // and Enter can never reach Continue.
    proceed->setAutoDefault(false);
    skip->setDefault(true);
    QPushButton* abort = MakeButton(this, tr("&Abort"), QStringLiteral("abort"));
    row->addButton(abort, QDialogButtonBox::ActionRole);
    // Chosen is set before done, so Answer reads Abort once the window's loop has returned.
    connect(abort, &QPushButton::clicked, this, [this] {
        Chosen = MassDeletionAnswer::Abort;
        done(QDialog::Rejected);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(pathsLabel);
    layout->addWidget(paths);
    layout->addWidget(row);
    // The size is given in dialog units, so it grows with the font.
    resize(DialogUnits(260, 180));
}

} // namespace corvane::gui
