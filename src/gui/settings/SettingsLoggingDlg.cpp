#include "gui/settings/SettingsLoggingDlg.h"

#include "gui/base/MyDialog.h"
#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"
#include "gui/settings/SettingsIds.h"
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
      Activate(MakeCheckBox("Activate log file", kLoggingActivate, settings.LogActivate)),
      FileName(MakeTextEdit(kLoggingFileName, settings.LogFileName, "File name")),
      FileNameLabel(MakeLabel("File name", FileName, kLoggingFileNameLabel)),
      Browse(new QPushButton(QStringLiteral("Browse..."), this)) {
    CMyDialog::SetControlId(Browse, kLoggingBrowse);
    Browse->setAutoDefault(false);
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
    QFileDialog dialog(this, QStringLiteral("Create/Open Log File"), FileName->text(),
                       QStringLiteral("Log Files (*.log)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("log"));
    // The log is appended to, never replaced: choosing an existing file is no overwrite.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (IsReadOnlyFile(chosen.toStdString())) {
        OpenMessage(this, LoadText(kTextReadOnly).arg(chosen),
                    QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    FileName->setText(chosen);
}

void CSettingsLoggingDlg::Store(CSettings& settings) const {
    settings.LogActivate = Activate->isChecked();
    settings.LogFileName = FileName->text().toStdString();
}

} // namespace corvane::gui
