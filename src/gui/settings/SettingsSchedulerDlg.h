// CSettingsSchedulerDlg: the Scheduler page. Whether the scheduler is active and when its
// events wait (battery, metered network), and the SMTP server of the notification e-mail with
// its "Check..." of the values as they stand in the fields.
#pragma once

#include "gui/base/BackgroundWork.h"
#include "gui/settings/SettingsPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane::gui {

class CSettingsSchedulerDlg final : public CSettingsPage {
    Q_OBJECT
  public:
    explicit CSettingsSchedulerDlg(const CSettings& settings, QWidget* parent = nullptr);

    bool Validate(QString& problem, QWidget*& control) const override;
    void Store(CSettings& settings) const override;

    // "Check...": tests the connection on a worker thread; the button stays disabled until
    // the result is shown.
    void OnCheck();
    bool Checking() const { return CheckRunning; }

  private:
    void ApplyEnabling();
    void ShowCheckResult(bool connected, const QString& message);

    QCheckBox* Active;
    // A scheduled event waits while these hold, then runs as a missed one.
    QCheckBox* SkipOnBattery;
    QCheckBox* SkipOnMetered;
    QLineEdit* Server;
    QLineEdit* Port;
    QPushButton* Check;
    QCheckBox* LoginRequired;
    QLineEdit* Login;
    QLineEdit* Password;
    QLabel* LoginLabel;
    QLabel* PasswordLabel;
    QLineEdit* Sender;
    QLabel* PasswordPlace; // where the password is kept: the keyring or the settings file
    bool CheckRunning = false;
    // Last member: nothing it posts runs once the page is being destroyed.
    CBackgroundWork CheckWork{this};
};

} // namespace corvane::gui
