// The Schedule Event window: builds its controls from a schedule copy, keeps their enabled
// state to the chosen condition, and checks the e-mail input before OK stores the copy.
#include "gui/schedule/ScheduleEventDlg.h"

#include "gui/base/AccessibleTexts.h"
#include "gui/base/FormHelpers.h"
#include "gui/base/HistoryComboBox.h"
#include "gui/main/WindowMessage.h"
#include "settings/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::gui {

namespace {

// An item's index is the stored Action: Backup is 0 and Restore is 1.
const char* const kActions[] = {QT_TRANSLATE_NOOP("CScheduleEventDlg", "Backup"),
                                QT_TRANSLATE_NOOP("CScheduleEventDlg", "Restore")};
// An item's index is the stored Weekday: monday is 0 and sunday is 6.
const char* const kWeekdays[] = {
    QT_TRANSLATE_NOOP("CScheduleEventDlg", "monday"),
    QT_TRANSLATE_NOOP("CScheduleEventDlg", "tuesday"),
    QT_TRANSLATE_NOOP("CScheduleEventDlg", "wednesday"),
    QT_TRANSLATE_NOOP("CScheduleEventDlg", "thursday"),
    QT_TRANSLATE_NOOP("CScheduleEventDlg", "friday"),
    QT_TRANSLATE_NOOP("CScheduleEventDlg", "saturday"),
    QT_TRANSLATE_NOOP("CScheduleEventDlg", "sunday"),
};
// The minutes combo holds "0" to "59", so its index equals the minute.
constexpr int kMinutes = 60;
// The month-day combo holds "1" to "28". The stored Monthday is the index, so a stored 0 shows "1"
// and a stored 27 shows "28".
constexpr int kMonthdays = 28;

// Each value is the id of its radio button in Conditions, so checkedId() is the stored Condition
// without conversion.
enum Condition { Hourly = 0, Daily = 1, Weekly = 2, Monthly = 3, Drive = DriveConnectedCondition };
// A month at most between the runs of a drive set.
constexpr int kMaxDriveHours = 720;

// Out-of-range stored parts are pulled to the nearest valid value. For example, hour 25 and minute
// 70 give 23:59.
QTime TimeOf(std::int32_t hour, std::int32_t minute) {
    return QTime(std::clamp(hour, 0, 23), std::clamp(minute, 0, 59));
}

} // namespace

// The order matters. Build creates every widget, the history fills the address list, and Fill then
// sets the schedule's values. ApplyEnabling runs last because Fill's setChecked calls emit no
// toggled signal when a state does not change, so enabling may not have run yet.
CScheduleEventDlg::CScheduleEventDlg(CWindowContext& context, const CSchedule& schedule,
                                     QWidget* parent)
    : CMyDialog(context, parent), Edited(schedule) {
    setWindowTitle(tr("Schedule Event"));
    Build();
    Email->LoadHistory(QString::fromLatin1(kEmailHistoryName), kEmailHistoryKey);
    Fill();
    ApplyEnabling();
}

void CScheduleEventDlg::Build() {
    // Small factories, so each control gets its accessible name and object name in one place.
    auto combo = [this](const QString& name, const QString& accessibleName) {
        auto* box = new QComboBox(this);
        box->setAccessibleName(accessibleName);
        box->setObjectName(name);
        return box;
    };
    auto label = [this](const QString& text, const QString& name, QWidget* buddy) {
        return MakeLabel(this, text, buddy, name);
    };
    auto timePicker = [this](const QString& name, const QString& accessibleName) {
        auto* picker = new QTimeEdit(this);
        picker->setDisplayFormat(QStringLiteral("HH:mm"));
        picker->setAccessibleName(accessibleName);
        picker->setObjectName(name);
        return picker;
    };
    // Registers the button under the condition's value as its id.
    auto radio = [this](const QString& text, const QString& name, int condition) {
        QRadioButton* button = MakeRadioButton(this, text, name);
        Conditions->addButton(button, condition);
        return button;
    };

    // Checkable: when unchecked, the whole schedule is off, and ApplyEnabling disables the
    // controls inside.
    Enabled = MakeGroup(this, tr("&Enabled"), QStringLiteral("scheduleEnabled"));
    Enabled->setCheckable(true);
    Enabled->setAccessibleName(tr("Enabled"));

    Action = combo(QStringLiteral("scheduleAction"), tr("Action"));
    for (const char* action : kActions)
        Action->addItem(tr(action));
    ActionLabel = label(tr("&Action"), QStringLiteral("scheduleActionLabel"), Action);

    ConditionGroup = MakeGroup(this, tr("Condition"), QStringLiteral("scheduleConditionGroup"));
    ConditionGroup->setAccessibleName(tr("Condition"));
    Conditions = new QButtonGroup(this);
    QRadioButton* hourly = radio(tr("&Hourly at"), QStringLiteral("scheduleHourly"), Hourly);
    QRadioButton* daily = radio(tr("&Daily at"), QStringLiteral("scheduleDaily"), Daily);
    QRadioButton* weekly = radio(tr("&Weekly at"), QStringLiteral("scheduleWeekly"), Weekly);
    QRadioButton* monthly = radio(tr("&Monthly at"), QStringLiteral("scheduleMonthly"), Monthly);
    QRadioButton* drive = radio(tr("When the &backup drive is connected"),
                                QStringLiteral("scheduleDriveConnected"), Drive);

    // Item index equals the minute past the hour.
    HourlyMinutes = combo(QStringLiteral("scheduleHourlyMinutes"), tr("Minutes past every hour"));
    for (int minute = 0; minute < kMinutes; ++minute)
        HourlyMinutes->addItem(QString::number(minute));
    HourlyLabel =
        label(tr("minutes past every hour"), QStringLiteral("scheduleHourlyLabel"), HourlyMinutes);
    DailyTime = timePicker(QStringLiteral("scheduleDailyTime"), tr("Daily time"));
    WeeklyTime = timePicker(QStringLiteral("scheduleWeeklyTime"), tr("Weekly time"));
    Weekday = combo(QStringLiteral("scheduleWeekday"), tr("Weekday"));
    for (const char* day : kWeekdays)
        Weekday->addItem(tr(day));
    WeekdayLabel = label(tr("every"), QStringLiteral("scheduleWeekdayLabel"), Weekday);
    MonthlyTime = timePicker(QStringLiteral("scheduleMonthlyTime"), tr("Monthly time"));
    Monthday = combo(QStringLiteral("scheduleMonthday"), tr("Day of the month"));
    for (int day = 1; day <= kMonthdays; ++day)
        Monthday->addItem(QString::number(day));
    MonthdayLabel = label(tr("on day"), QStringLiteral("scheduleMonthdayLabel"), Monthday);
    // 0 means every connection of the drive, as the unit label says. 720 hours is the upper limit.
    DriveHours = new QSpinBox(this);
    DriveHours->setRange(0, kMaxDriveHours);
    DriveHours->setAccessibleName(tr("Hours between runs for the drive"));
    DriveHours->setObjectName(QStringLiteral("scheduleDriveHours"));
    DriveHoursLabel =
        label(tr("at most once every"), QStringLiteral("scheduleDriveHoursLabel"), DriveHours);
    DriveHoursUnit = new QLabel(tr("hours (0: every time)"), this);
    DriveHoursUnit->setObjectName(QStringLiteral("scheduleDriveHoursUnit"));

    SendEmail = MakeCheckBox(this, tr("&Send email to"), QStringLiteral("scheduleSendEmail"));
    // The address field remembers earlier entries through the window context's registry.
    Email = new CHistoryComboBox(Context().Registry, this);
    Email->setEditable(true);
    Email->setAccessibleName(tr("Email addresses"));
    Email->setMinimumContentsLength(32);
    Email->setObjectName(QStringLiteral("scheduleEmail"));
    // Captioned by the check box before it, not by the group it sits in.
    Email->setProperty(kLabelledBy, QVariant::fromValue<QWidget*>(SendEmail));

    // Every control that changes what is enabled is connected here, so ApplyEnabling never runs
    // from a stale state.
    connect(Enabled, &QGroupBox::toggled, this, &CScheduleEventDlg::ApplyEnabling);
    // On every change of state, whether clicked, typed or set by an assistive tool.
    connect(Conditions, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            ApplyEnabling();
    });
    connect(SendEmail, &QCheckBox::toggled, this, &CScheduleEventDlg::ApplyEnabling);

    // Column 0 holds the radio buttons, column 1 their first field, column 2 a label, and column 3
    // a second field. Column 4 only takes up spare width.
    auto* grid = new QGridLayout(ConditionGroup);
    grid->addWidget(hourly, 0, 0);
    grid->addWidget(HourlyMinutes, 0, 1);
    grid->addWidget(HourlyLabel, 0, 2, 1, 2);
    grid->addWidget(daily, 1, 0);
    grid->addWidget(DailyTime, 1, 1);
    grid->addWidget(weekly, 2, 0);
    grid->addWidget(WeeklyTime, 2, 1);
    grid->addWidget(WeekdayLabel, 2, 2);
    grid->addWidget(Weekday, 2, 3);
    grid->addWidget(monthly, 3, 0);
    grid->addWidget(MonthlyTime, 3, 1);
    grid->addWidget(MonthdayLabel, 3, 2);
    grid->addWidget(Monthday, 3, 3);
    // The drive condition has no field on its own row; its settings sit on the row below.
    grid->addWidget(drive, 4, 0, 1, 4);
    auto* driveRow = new QHBoxLayout;
    // Under the text of its radio button, as the other conditions' fields sit beside theirs.
    driveRow->addSpacing(DialogUnits(10, 0).width());
    driveRow->addWidget(DriveHoursLabel);
    driveRow->addWidget(DriveHours);
    driveRow->addWidget(DriveHoursUnit);
    driveRow->addStretch(1);
    grid->addLayout(driveRow, 5, 0, 1, 5);
    // Extra width goes to the empty column 4, so the fields keep their hinted sizes.
    grid->setColumnStretch(4, 1);

    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(ActionLabel);
    actionRow->addWidget(Action);
    actionRow->addStretch(1);
    auto* emailRow = new QHBoxLayout;
    emailRow->addWidget(SendEmail);
    emailRow->addWidget(Email, 1);
    auto* inner = new QVBoxLayout(Enabled);
    inner->addLayout(actionRow);
    inner->addWidget(ConditionGroup);
    inner->addLayout(emailRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Enabled);
    layout->addSpacing(DialogUnits(0, 4).height());
    layout->addWidget(OkCancelRow(this));
    // The window takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Copies Edited into the controls. Each value is clamped into its control's range, so damaged
// stored data shows the nearest valid choice and does not leave a combo with no selection.
void CScheduleEventDlg::Fill() {
    const QDate today = QDate::currentDate();
    auto showTime = [&](QTimeEdit* picker, std::int32_t hour, std::int32_t minute) {
        // QTimeEdit only displays the time part; today's date just makes a valid QDateTime.
        picker->setDateTime(QDateTime(today, TimeOf(hour, minute)));
    };
    Action->setCurrentIndex(std::clamp(Edited.Action, 0, 1));
    HourlyMinutes->setCurrentIndex(std::clamp(Edited.HourlyMinutes, 0, kMinutes - 1));
    showTime(DailyTime, Edited.DailyHour, Edited.DailyMinute);
    showTime(WeeklyTime, Edited.WeeklyHour, Edited.WeeklyMinute);
    showTime(MonthlyTime, Edited.MonthlyHour, Edited.MonthlyMinute);
    // A stored condition with no matching button leaves every radio unchecked. Store then keeps
    // the stored value.
    if (QAbstractButton* button = Conditions->button(Edited.Condition))
        button->setChecked(true);
    Weekday->setCurrentIndex(std::clamp(Edited.Weekday, 0, 6));
    Monthday->setCurrentIndex(std::clamp(Edited.Monthday, 0, kMonthdays - 1));
    DriveHours->setValue(std::clamp(Edited.DriveHours, 0, kMaxDriveHours));
    SendEmail->setChecked(Edited.SendEmail != 0);
    Email->setEditText(QString::fromStdString(Edited.Email));
    // The start of a long list of addresses, not its tail.
    Email->lineEdit()->setCursorPosition(0);
    // Set last: if the state changes, toggled triggers ApplyEnabling after every control already
    // holds its value.
    Enabled->setChecked(Edited.Active != 0);
}

// Enabling follows two switches: the Enabled group and the checked condition. For example, with
// Weekly checked and the group on, only WeeklyTime, WeekdayLabel and Weekday are enabled among the
// condition fields. With no condition checked, checkedId() is -1 and every condition field is
// disabled.
void CScheduleEventDlg::ApplyEnabling() {
    const bool on = Enabled->isChecked();
    const int condition = Conditions->checkedId();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ActionLabel, Action, ConditionGroup, SendEmail})
        control->setEnabled(on);
    for (QAbstractButton* button : Conditions->buttons())
        button->setEnabled(on);
    // The address field also needs its own check box ticked.
    Email->setEnabled(on && SendEmail->isChecked());
    const std::pair<QWidget*, int> conditionControls[] = {
        {HourlyMinutes, Hourly},  {HourlyLabel, Hourly},    {DailyTime, Daily},
        {WeeklyTime, Weekly},     {WeekdayLabel, Weekly},   {Weekday, Weekly},
        {MonthlyTime, Monthly},   {MonthdayLabel, Monthly}, {Monthday, Monthly},
        {DriveHoursLabel, Drive}, {DriveHours, Drive},      {DriveHoursUnit, Drive},
    };
    for (const auto& [control, owner] : conditionControls)
        control->setEnabled(on && condition == owner);
}

// Validates the address only when mail will actually be sent. A disabled schedule or an unticked
// box accepts any text, even an empty one.
void CScheduleEventDlg::accept() {
    const QString address = Email->currentText().trimmed();
    if (Enabled->isChecked() && SendEmail->isChecked()) {
        QString problem;
        // The server is checked first, so with no server and no address the user sees only the
        // server message.
        if (Context().Settings.SMTPServer.Get().empty())
            problem = tr("You need to enter the address of an SMTP server in the settings to use "
                         "email notification.");
        else if (address.isEmpty())
            problem = tr("You need to enter a valid email address to use email notification.");
        if (!problem.isEmpty()) {
            OpenMessage(this, problem, QMessageBox::Warning, QMessageBox::Ok);
            // Returning before CMyDialog::accept keeps the window open with every edit in place.
            return;
        }
    }
    // Writes the trimmed text back before saving the history, so the list remembers the address
    // without surrounding spaces.
    Email->setEditText(address);
    Email->SaveHistory(QString::fromLatin1(kEmailHistoryName), kEmailHistoryKey);
    Store();
    CMyDialog::accept();
}

// Copies the controls back into Edited. Combo indexes are stored as they are, matching the index
// mapping Fill used.
void CScheduleEventDlg::Store() {
    Edited.Active = Enabled->isChecked() ? 1 : 0;
    Edited.Action = Action->currentIndex();
    // -1 means no radio is checked. The old condition is kept rather than storing -1.
    if (Conditions->checkedId() >= 0)
        Edited.Condition = Conditions->checkedId();
    Edited.HourlyMinutes = HourlyMinutes->currentIndex();
    const QTime daily = DailyTime->time(), weekly = WeeklyTime->time(),
                monthly = MonthlyTime->time();
    Edited.DailyHour = daily.hour();
    Edited.DailyMinute = daily.minute();
    Edited.WeeklyHour = weekly.hour();
    Edited.WeeklyMinute = weekly.minute();
    Edited.MonthlyHour = monthly.hour();
    Edited.MonthlyMinute = monthly.minute();
    Edited.Weekday = Weekday->currentIndex();
    Edited.Monthday = Monthday->currentIndex();
    Edited.DriveHours = DriveHours->value();
    Edited.SendEmail = SendEmail->isChecked() ? 1 : 0;
    Edited.Email = Email->currentText().trimmed().toStdString();
}

} // namespace corvane::gui
