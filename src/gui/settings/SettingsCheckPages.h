// The pages that are only check boxes or one group of radio buttons: Compare, Actions, Backup,
// Restore, Tray, Display and Missed. Each is a table of its controls and the fields they edit.
#pragma once

#include "gui/settings/SettingsPage.h"
#include "settings/SettingValue.h"

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

class QButtonGroup;
class QComboBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace corvane::gui {

// A page of check boxes, each editing one flag; a box may be enabled only while another one is
// ticked.
class CSettingsCheckPage : public CSettingsPage {
    Q_OBJECT
  public:
    struct CCheck {
        const char* Name;
        QString Text;
        SettingValue<bool> CSettings::*Field;
    };
    // `dependent` is enabled exactly while `controller` is ticked.
    struct CDependency {
        const char* Dependent;
        const char* Controller;
    };

    CSettingsCheckPage(const CSettings& settings, std::initializer_list<CCheck> checks,
                       std::initializer_list<CDependency> dependencies = {},
                       QWidget* parent = nullptr);

    void Store(CSettings& settings) const override;

  private:
    void ApplyEnabling();
    QCheckBox* Box(const char* name) const;

    std::vector<std::pair<CCheck, QCheckBox*>> Boxes;
    std::vector<CDependency> Dependencies;
};

// A page of radio buttons that edit one number: the index of the ticked button.
class CSettingsRadioPage : public CSettingsPage {
    Q_OBJECT
  public:
    struct CChoice {
        const char* Name;
        QString Text;
    };

    CSettingsRadioPage(const CSettings& settings, SettingValue<std::uint32_t> CSettings::*field,
                       std::initializer_list<CChoice> choices, QWidget* parent = nullptr);

    void Store(CSettings& settings) const override;

  private:
    SettingValue<std::uint32_t> CSettings::*Field;
    QButtonGroup* Group;
};

// The Compare page also holds the time rules for drives that keep times badly.
class CSettingsCompareDlg final : public CSettingsRadioPage {
    Q_OBJECT
  public:
    explicit CSettingsCompareDlg(const CSettings& settings, QWidget* parent = nullptr);

    void Store(CSettings& settings) const override;

  private:
    QComboBox* HourShifts;
    QComboBox* TwoSeconds;
};

// The Actions page also holds the two limits of the mass-deletion question.
class CSettingsActionsDlg final : public CSettingsCheckPage {
    Q_OBJECT
  public:
    explicit CSettingsActionsDlg(const CSettings& settings, QWidget* parent = nullptr);

    bool Validate(QString& problem, QWidget*& control) const override;
    void Store(CSettings& settings) const override;

  private:
    QLineEdit* MassDeleteCount;
    QLineEdit* MassDeletePercent;
};

class CSettingsBackupDlg final : public CSettingsCheckPage {
    Q_OBJECT
  public:
    explicit CSettingsBackupDlg(const CSettings& settings, QWidget* parent = nullptr);
};

class CSettingsRestoreDlg final : public CSettingsCheckPage {
    Q_OBJECT
  public:
    explicit CSettingsRestoreDlg(const CSettings& settings, QWidget* parent = nullptr);
};

class CSettingsTrayDlg final : public CSettingsCheckPage {
    Q_OBJECT
  public:
    explicit CSettingsTrayDlg(const CSettings& settings, QWidget* parent = nullptr);
};

// The Display page also chooses when the desktop is told how a run ended.
class CSettingsDisplayDlg final : public CSettingsCheckPage {
    Q_OBJECT
  public:
    explicit CSettingsDisplayDlg(const CSettings& settings, QWidget* parent = nullptr);

    void Store(CSettings& settings) const override;

  private:
    QComboBox* Notices;
};

class CSettingsMissedDlg final : public CSettingsRadioPage {
    Q_OBJECT
  public:
    explicit CSettingsMissedDlg(const CSettings& settings, QWidget* parent = nullptr);
};

} // namespace corvane::gui
