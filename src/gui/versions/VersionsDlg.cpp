/*
 * Shows the earlier versions that `ListVersions` finds for one backup file and restores the
 * selected one into the backup folder or a chosen folder. `Refill` loads `Versions` and tags each
 * row with its index in that vector, and `Selected` maps the selected row back through that tag.
 * Both restore buttons go through `Restore`, which calls `RestoreVersion` and writes the result to
 * the status label. The list is filled once, in the constructor.
 */
#include "gui/versions/VersionsDlg.h"

#include "engine/PlainReasons.h"
#include "gui/base/FormHelpers.h"
#include "gui/base/SortListCtrl.h"
#include "gui/summary/FolderViewRows.h"
#include "paths/Format.h"
#include "platform/FileSystem.h"
#include "settings/Settings.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {
namespace {

constexpr int kRunColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 2;

// "a/b/c.txt" gives "c.txt"; a path with no slash is returned whole, and a trailing slash gives an
// empty name.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// An empty string comes back when the folder dialog is cancelled.
FolderChooser DesktopFolderChooser() {
    return [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, QObject::tr("Restore To"));
    };
}

CVersionsDlg::CVersionsDlg(CWindowContext& context, FileSystem& files, CVersionPlace place,
                           QWidget* parent, FolderChooser chooser)
    : CMyDialog(context, parent), Files(files), Place(std::move(place)),
      Chooser(std::move(chooser)) {
    setWindowTitle(
        tr("Versions of %1").arg(QString::fromStdString(FileNameOf(Place.RelativePath))));

    auto* fileLabel =
        new QLabel(QString::fromStdString(Place.BackupFolder + "/" + Place.RelativePath), this);
    fileLabel->setObjectName(QStringLiteral("fileText"));
    fileLabel->setAccessibleName(tr("Backup file"));
    fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileLabel->setWordWrap(true);

    QGroupBox* group = MakeGroup(this, tr("Earlier versions"), QStringLiteral("versionsGroup"));
    List = new CSortListCtrl(group);
    List->setObjectName(QStringLiteral("versionsList"));
    List->setAccessibleName(tr("Earlier versions"));
    List->setHeaderLabels({tr("Kept by the backup of"), tr("Size"), tr("Date Modified")});
    List->headerItem()->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->SetGridLines(Context().Settings.GridlinesList);
    List->SetEmptyText(tr("No earlier versions are kept of this file."));
    // All three columns sort by the numbers set with `SetNumber`, not by the text shown.
    List->SetupColumns({SortNumber, SortNumber, SortNumber});
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(List);

    ToBackup = MakeButton(this, tr("Restore to &Backup"), QStringLiteral("restoreBackupButton"));
    ToFolder = MakeButton(this, tr("Restore &To..."), QStringLiteral("restoreToButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ToBackup);
    buttons->addWidget(ToFolder);
    buttons->addStretch(1);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("statusText"));
    Status->setAccessibleName(tr("Result"));
    Status->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileLabel);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    layout->addWidget(Status);
    layout->addWidget(OkCancelRow(this, RowButtons::CancelOnly, {}, tr("Close")));
    SetResizable(true);
    resize(DialogUnits(300, 180));

    connect(List, &QTreeWidget::itemSelectionChanged, this, &CVersionsDlg::UpdateButtons);
    connect(ToBackup, &QPushButton::clicked, this, &CVersionsDlg::RestoreToBackup);
    connect(ToFolder, &QPushButton::clicked, this, &CVersionsDlg::RestoreToFolder);
    // Filling here also runs `UpdateButtons`, so both restore buttons start disabled while nothing
    // is selected.
    Refill();
}

void CVersionsDlg::Refill() {
    List->DeleteAllRows();
    Versions = ListVersions(Files, Place.BackupFolder, Place.RelativePath);
    for (std::size_t i = 0; i < Versions.size(); ++i) {
        const CFileVersion& version = Versions[i];
        // `Written` is converted to Unix seconds, while `RunTime` is formatted and stored as it
        // is.
        const std::int64_t written = UnixSecondsFromFileTime(version.Written);
        const int row = List->AppendRow({QString::fromStdString(FormatDateTime(version.RunTime)),
                                         GroupDigits(version.Size),
                                         QString::fromStdString(FormatDateTime(written))});
        List->SetNumber(row, kRunColumn, version.RunTime);
        List->SetNumber(row, kSizeColumn, static_cast<std::int64_t>(version.Size));
        List->SetNumber(row, kDateColumn, written);
        // The tag is the version's index, so sorting rows does not break the link between a row
        // and `Versions`.
        List->SetTagNumber(row, static_cast<std::uint32_t>(i));
        List->Row(row)->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    List->Sort(kRunColumn, 0);
    for (int column = 0; column < List->columnCount(); ++column)
        List->resizeColumnToContents(column);
    UpdateButtons();
}

const CFileVersion* CVersionsDlg::Selected() const {
    const QList<QTreeWidgetItem*> items = List->selectedItems();
    if (items.isEmpty())
        return nullptr;
    // An index beyond `Versions` yields null rather than a bad pointer.
    const std::uint32_t index = List->TagNumber(List->indexOfTopLevelItem(items.front()));
    return index < Versions.size() ? &Versions[index] : nullptr;
}

void CVersionsDlg::UpdateButtons() {
    const bool selected = Selected() != nullptr;
    ToBackup->setEnabled(selected);
    ToFolder->setEnabled(selected);
}

void CVersionsDlg::RestoreToBackup() {
    // The target is the file's own place in the backup, with the backup folder passed as the
    // folder.
    Restore(Place.BackupFolder, Place.BackupFolder + "/" + Place.RelativePath);
}

void CVersionsDlg::RestoreToFolder() {
    // Nothing is asked when no version is selected or no chooser was given; an empty result counts
    // as cancelled.
    if (!Selected() || !Chooser)
        return;
    QString folder = Chooser(this);
    if (folder.isEmpty())
        return;
    // Trailing slashes are removed but a lone "/" is kept, so "/tmp//" becomes "/tmp".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const std::string base = folder.toStdString();
    // For "/" the base becomes empty so the result is "/b.txt", not "//b.txt"; for "/tmp" and
    // relative path "a/b.txt" it is "/tmp/b.txt".
    Restore(base, (base == "/" ? "" : base) + "/" + FileNameOf(Place.RelativePath));
}

// The selection is read again here, and nothing is restored when none is left.
void CVersionsDlg::Restore(const std::string& folder, const std::string& target) {
    const CFileVersion* version = Selected();
    if (!version)
        return;
    const std::error_code error = RestoreVersion(Files, *version, folder, target);
    const QString where = QString::fromStdString(target);
    if (error)
        Status->setText(tr("Could not restore %1: %2.")
                            .arg(where, QString::fromStdString(SystemTextOf(error))));
    else
        Status->setText(tr("Restored the version of %1 to %2.")
                            .arg(QString::fromStdString(FormatDateTime(version->RunTime)), where));
}

} // namespace corvane::gui
