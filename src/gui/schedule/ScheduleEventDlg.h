// CScheduleEventDlg: the "Schedule Event" window. Edits a copy of a set's schedule: whether it
// is enabled, the action, the condition with its time, and the notification e-mail.
#pragma once

#include "gui/base/MyDialog.h"
#include "session/Schedule.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

namespace corvane::gui {

class CHistoryComboBox;

// Where the address list is kept, and its history name.
inline constexpr const char* kEmailHistoryName = "Email";
inline constexpr const char* kEmailHistoryKey =
    "Software\\Marrowfield\\Corvane\\Settings\\Scheduler\\Email";

class CScheduleEventDlg final : public CMyDialog {
    Q_OBJECT
  public:
    CScheduleEventDlg(CWindowContext& context, const CSchedule& schedule,
                      QWidget* parent = nullptr);

    // The copy; after OK it holds the edited values.
    const CSchedule& Schedule() const { return Edited; }

    // OK: the checks (a message keeps the window open), the address list, the copy.
    void accept() override;

  private:
    void Build();
    void Fill();
    void ApplyEnabling();
    void Store();

    CSchedule Edited;
    QGroupBox* Enabled = nullptr;
    QLabel* ActionLabel = nullptr;
    QComboBox* Action = nullptr;
    QGroupBox* ConditionGroup = nullptr;
    QButtonGroup* Conditions = nullptr;
    QComboBox* HourlyMinutes = nullptr;
    QLabel* HourlyLabel = nullptr;
    QTimeEdit* DailyTime = nullptr;
    QTimeEdit* WeeklyTime = nullptr;
    QLabel* WeekdayLabel = nullptr;
    QComboBox* Weekday = nullptr;
    QTimeEdit* MonthlyTime = nullptr;
    QLabel* MonthdayLabel = nullptr;
    QComboBox* Monthday = nullptr;
    QLabel* DriveHoursLabel = nullptr;
    QSpinBox* DriveHours = nullptr;
    QLabel* DriveHoursUnit = nullptr;
    QCheckBox* SendEmail = nullptr;
    CHistoryComboBox* Email = nullptr;
};

} // namespace corvane::gui
