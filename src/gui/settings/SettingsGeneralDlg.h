// CSettingsGeneralDlg: the General page. The session file association, grid lines, automatic
// scans, the update check, fading, the backup drive's cluster size and the tooltip delay.
#pragma once

#include "gui/settings/SettingsPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace corvane::gui {

// How the program names its session file type to the desktop.
inline constexpr const char* kSessionExtension = ".cvn";
inline constexpr int kSessionIconIndex = 1;
inline constexpr const char* kSessionProgId = "CorvaneFile";
inline constexpr const char* kSessionTypeName = "Corvane File";

class CSettingsGeneralDlg final : public CSettingsPage {
    Q_OBJECT
  public:
    explicit CSettingsGeneralDlg(const CSettings& settings, QWidget* parent = nullptr);

    bool Validate(QString& problem, QWidget*& control) const override;
    void Store(CSettings& settings) const override;
    // Registers or removes the association, only when the box was changed.
    void ApplyOutside() override;

  private:
    const CSettings& Settings;
    bool WasAssociated;
    QCheckBox* Associate;
    QCheckBox* Gridlines;
    QCheckBox* AutomaticScan;
    QCheckBox* CheckUpdates;
    QCheckBox* AlphaBlending;
    QComboBox* ClusterSize;
    QLineEdit* TooltipDelay;
};

} // namespace corvane::gui
