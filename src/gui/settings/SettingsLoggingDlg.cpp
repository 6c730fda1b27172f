/*
 * Builds and runs the Logging page: a box that turns logging on, and a file-name field with its
 * label and a Browse button. The field, label and button are enabled only while the box is ticked.
 * Browse puts a chosen file in the field unless that file is read-only. Store copies the box and
 * the text as they are, with no check.
 */
#include "gui/settings/SettingsLoggingDlg.h"

#include "gui/base/FormHelpers.h"
#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"
#include "platform/FileContent.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

CSettingsLoggingDlg::CSettingsLoggingDlg(const CSettings& settings, QWidget* parent)
    : CSettingsPage(parent),
      Activate(MakeCheckBox(this, tr("Activate log file"), QStringLiteral("loggingActivate"),
                            settings.LogActivate)),
      FileName(MakeLineEdit(this, QStringLiteral("loggingFileName"),
                            QString::fromStdString(settings.LogFileName), tr("File name"))),
      FileNameLabel(
          MakeLabel(this, tr("File name"), FileName, QStringLiteral("loggingFileNameLabel"))),
      Browse(MakeButton(this, tr("Browse..."), QStringLiteral("loggingBrowse"))) {
    // ApplyEnabling runs on each toggle and once at the end of construction, since a box built
    // already ticked emits no toggle.
    connect(Activate, &QCheckBox::toggled, this, &CSettingsLoggingDlg::ApplyEnabling);
    connect(Browse, &QPushButton::clicked, this, &CSettingsLoggingDlg::OnBrowse);

    auto* row = new QHBoxLayout;
    row->addWidget(FileNameLabel);
    row->addWidget(FileName, 1);
    row->addWidget(Browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Activate);
    layout->addLayout(row);
    layout->addStretch(1);
    ApplyEnabling();
}

void CSettingsLoggingDlg::ApplyEnabling() {
    const bool on = Activate->isChecked();
    FileName->setEnabled(on);
    FileNameLabel->setEnabled(on);
    Browse->setEnabled(on);
}

void CSettingsLoggingDlg::OnBrowse() {
    // The dialog opens at the field's current text, so an existing path starts in its own folder.
    QFileDialog dialog(this, tr("Create/Open Log File"), FileName->text(), tr("Log Files (*.log)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("log"));
    // The log is appended to, never replaced: choosing an existing file is no overwrite.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    // Cancelling, or a dialog that returns no file, leaves the field as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (IsReadOnlyFile(chosen.toStdString())) {
        OpenMessage(this, Text(TextId::ReadOnlyFile).arg(chosen), QMessageBox::Warning,
                    QMessageBox::Ok);
        return;
    }
    FileName->setText(chosen);
}

void CSettingsLoggingDlg::Store(CSettings& settings) const {
    settings.LogActivate = Activate->isChecked();
    // The name is stored even while logging is off, so it comes back when logging is turned on
    // again.
    settings.LogFileName = FileName->text().toStdString();
}

} // namespace corvane::gui
