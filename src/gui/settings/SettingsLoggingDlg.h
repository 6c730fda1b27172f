// CSettingsLoggingDlg: the Logging page. Whether the log is written, and its file, chosen by
// typing or with the save-file dialog.
#pragma once

#include "gui/settings/SettingsPage.h"

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane::gui {

class CSettingsLoggingDlg final : public CSettingsPage {
    Q_OBJECT
  public:
    explicit CSettingsLoggingDlg(const CSettings& settings, QWidget* parent = nullptr);

    void Store(CSettings& settings) const override;

    // "Browse...": the save-file dialog; a chosen file that exists read-only is refused with
    // a message and the field keeps its text.
    void OnBrowse();

  private:
    void ApplyEnabling();

    QCheckBox* Activate;
    QLineEdit* FileName;
    QLabel* FileNameLabel;
    QPushButton* Browse;
};

} // namespace corvane::gui
