// The Schedule Event window: what it shows of a schedule, the enabled state per condition,
// what OK writes back (and Cancel does not), the e-mail checks and the address list.
#include "gui/schedule/ScheduleEventDlg.h"

#include "gui/base/HistoryComboBox.h"
#include "support/MessageBoxes.h"
#include "support/WindowFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

#include <memory>
#include <set>
#include <string>

namespace corvane::gui {
namespace {

// The conditions as the tests compare them with CSchedule::Condition: the four timed ones are 0 to
// 3, and the drive condition takes its value from DriveConnectedCondition, so the tables below can
// name each case.
enum { Hourly = 0, Daily = 1, Weekly = 2, Monthly = 3, Drive = DriveConnectedCondition };

// Every input of the window but OK and Cancel.
const char* const kInputs[] = {
    "scheduleActionLabel",    "scheduleAction",        "scheduleConditionGroup",
    "scheduleHourly",         "scheduleDaily",         "scheduleWeekly",
    "scheduleMonthly",        "scheduleHourlyMinutes", "scheduleHourlyLabel",
    "scheduleDailyTime",      "scheduleWeeklyTime",    "scheduleWeekdayLabel",
    "scheduleWeekday",        "scheduleMonthlyTime",   "scheduleMonthdayLabel",
    "scheduleMonthday",       "scheduleSendEmail",     "scheduleEmail",
    "scheduleDriveConnected", "scheduleDriveHours",    "scheduleDriveHoursLabel",
};
// Inputs that follow the checked condition.
const char* const kConditionInputs[] = {
    "scheduleHourlyMinutes",   "scheduleHourlyLabel",   "scheduleDailyTime",
    "scheduleWeeklyTime",      "scheduleWeekdayLabel",  "scheduleWeekday",
    "scheduleMonthlyTime",     "scheduleMonthdayLabel", "scheduleMonthday",
    "scheduleDriveHoursLabel", "scheduleDriveHours",    "scheduleDriveHoursUnit",
};

// Returns a fresh schedule on every call, so a test can compare what a window gives back against
// an untouched copy; each timed condition has its own distinct time, so a value written into the
// wrong field shows up.
CSchedule Sample() {
    CSchedule s;
    s.Active = 1;
    s.Action = 1;
    // Weekly makes the weekly time and the weekday the inputs that are enabled when the window
    // opens.
    s.Condition = Weekly;
    s.HourlyMinutes = 45;
    s.DailyHour = 7;
    s.DailyMinute = 5;
    s.WeeklyHour = 18;
    s.WeeklyMinute = 30;
    s.MonthlyHour = 23;
    s.MonthlyMinute = 59;
    // Weekday 4 selects the fifth entry of the weekday list, which the first test expects to read
    // "friday".
    s.Weekday = 4;
    // Monthday 27 shows as "28": the stored value is the list index, and the 28 entries start at
    // day 1.
    s.Monthday = 27;
    s.SendEmail = 1;
    s.Email = "ann@example.org";
    s.NextEvent = 111;
    s.PreviousEvent = 99;
    return s;
}

// Holds one window at a time. Open replaces it and destroys the one before, so a reference
// returned by an earlier Open must not be used after the next Open.
struct ScheduleEventDlgTest : test::WindowFixture {
    std::unique_ptr<CScheduleEventDlg> Window;

    // Builds the dialog from `schedule` with the fixture's Context, shows it and waits until it is
    // exposed, so clicks and focus act on a mapped window.
    CScheduleEventDlg& Open(const CSchedule& schedule) {
        Window = std::make_unique<CScheduleEventDlg>(Context, schedule);
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        return *Window;
    }
    // Both helpers look a widget up by object name and dereference the result without a check, so
    // every name a test uses must exist in the window.
    QWidget& Control(const char* name) { return *Window->Control(name); }
    template <class W> W& As(const char* name) { return *Window->ControlAs<W>(name); }
    // Clicks the button rather than calling a slot, so the dialog's own OK handling runs,
    // including its e-mail checks.
    void ClickOk() { As<QPushButton>("ok").click(); }
    // The text of the message that OK opened, closed with OK; empty when none opened.
    QString Message() {
        // Waits up to 200 ms for a message box belonging to the window, so a test that expects no
        // message pays that wait once.
        QMessageBox* box = test::WaitForMessageBox(Window.get(), 200);
        if (!box)
            return {};
        const QString text = box->text();
        // Closing the box lets its modal loop return, so the test can go on with the dialog.
        box->button(QMessageBox::Ok)->click();
        return text;
    }
};

TEST_F(ScheduleEventDlgTest, ShowsTheScheduleAndNamesEveryControl) {
    CScheduleEventDlg& window = Open(Sample());
    EXPECT_EQ(window.windowTitle(), "Schedule Event");
    EXPECT_TRUE(As<QGroupBox>("scheduleEnabled").isChecked());
    EXPECT_EQ(As<QComboBox>("scheduleAction").currentText(), "Restore");
    EXPECT_TRUE(As<QRadioButton>("scheduleWeekly").isChecked());
    EXPECT_EQ(As<QComboBox>("scheduleHourlyMinutes").currentText(), "45");
    EXPECT_EQ(As<QTimeEdit>("scheduleDailyTime").text(), "07:05");
    EXPECT_EQ(As<QTimeEdit>("scheduleWeeklyTime").text(), "18:30");
    EXPECT_EQ(As<QTimeEdit>("scheduleMonthlyTime").text(), "23:59");
    EXPECT_EQ(As<QComboBox>("scheduleWeekday").currentText(), "friday");
    EXPECT_EQ(As<QComboBox>("scheduleMonthday").currentText(), "28");
    // Sixty minute choices and 28 month days bound the values a schedule can hold in these two
    // inputs.
    EXPECT_EQ(As<QComboBox>("scheduleHourlyMinutes").count(), 60);
    EXPECT_EQ(As<QComboBox>("scheduleMonthday").count(), 28);
    EXPECT_TRUE(As<QCheckBox>("scheduleSendEmail").isChecked());
    EXPECT_EQ(As<QComboBox>("scheduleEmail").currentText(), "ann@example.org");
    // A list of addresses shows from its start, not scrolled to its tail.
    EXPECT_EQ(As<QComboBox>("scheduleEmail").lineEdit()->cursorPosition(), 0);

    // Skips unnamed widgets, Qt's internal ones prefixed "qt_", and labels. Every other control
    // must have an accessible name, or, if it is a button, visible text.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
            qobject_cast<QLabel*>(control))
            continue;
        auto* button = qobject_cast<QAbstractButton*>(control);
        const bool named =
            !control->accessibleName().isEmpty() || (button && !button->text().isEmpty());
        EXPECT_TRUE(named) << name.toStdString();
    }
}

// The inputs of the checked condition only; with "Enabled" off, none at all.
TEST_F(ScheduleEventDlgTest, EnablingFollowsEnabledTheConditionAndSendEmail) {
    // Each case gives a condition and the condition inputs that must be enabled for it; every
    // other entry of kConditionInputs must be disabled.
    const struct {
        int Condition;
        std::set<std::string> On;
    } cases[] = {
        {Hourly, {"scheduleHourlyMinutes", "scheduleHourlyLabel"}},
        {Daily, {"scheduleDailyTime"}},
        {Weekly, {"scheduleWeeklyTime", "scheduleWeekdayLabel", "scheduleWeekday"}},
        {Monthly, {"scheduleMonthlyTime", "scheduleMonthdayLabel", "scheduleMonthday"}},
        {Drive, {"scheduleDriveHoursLabel", "scheduleDriveHours", "scheduleDriveHoursUnit"}},
    };
    // For each condition the window opens with e-mail off. The test checks the inputs that are
    // always on, then the condition inputs and the address field, and then turns "Enabled" off and
    // on again.
    for (const auto& c : cases) {
        // Adds the condition number to any failure inside this pass.
        SCOPED_TRACE(c.Condition);
        CSchedule schedule = Sample();
        schedule.Condition = c.Condition;
        schedule.SendEmail = 0;
        Open(schedule);
        for (const char* id : {"scheduleActionLabel", "scheduleAction", "scheduleConditionGroup",
                               "scheduleHourly", "scheduleDaily", "scheduleWeekly",
                               "scheduleMonthly", "scheduleDriveConnected", "scheduleSendEmail"})
            EXPECT_TRUE(Control(id).isEnabled()) << id;
        for (const char* id : kConditionInputs)
            EXPECT_EQ(Control(id).isEnabled(), c.On.count(id) == 1) << id;
        EXPECT_FALSE(Control("scheduleEmail").isEnabled());
        // The schedule was opened with SendEmail 0, so this click is what turns the address field
        // on.
        As<QCheckBox>("scheduleSendEmail").click();
        EXPECT_TRUE(Control("scheduleEmail").isEnabled());

        // With the group unchecked every input goes off, but OK and Cancel must stay usable so the
        // window can still be closed.
        As<QGroupBox>("scheduleEnabled").setChecked(false);
        for (const char* id : kInputs)
            EXPECT_FALSE(Control(id).isEnabled()) << id;
        EXPECT_TRUE(Control("ok").isEnabled());
        EXPECT_TRUE(Control("cancel").isEnabled());
        // Turned back on, the inputs must again follow the condition and the send-email box, not
        // all come back enabled.
        As<QGroupBox>("scheduleEnabled").setChecked(true);
        for (const char* id : kConditionInputs)
            EXPECT_EQ(Control(id).isEnabled(), c.On.count(id) == 1) << id;
        EXPECT_TRUE(Control("scheduleEmail").isEnabled());
    }
}

// setChecked changes the state without emitting clicked, so this shows the dialog reacts to the
// state change itself and not only to clicks.
TEST_F(ScheduleEventDlgTest, StatesSetWithoutAClickApplyTheSameRules) {
    CSchedule schedule = Sample();
    schedule.Condition = Hourly;
    schedule.SendEmail = 0;
    Open(schedule);
    As<QRadioButton>("scheduleWeekly").setChecked(true);
    EXPECT_TRUE(Control("scheduleWeeklyTime").isEnabled());
    EXPECT_TRUE(Control("scheduleWeekday").isEnabled());
    EXPECT_FALSE(Control("scheduleHourlyMinutes").isEnabled());
    As<QCheckBox>("scheduleSendEmail").setChecked(true);
    EXPECT_TRUE(Control("scheduleEmail").isEnabled());
}

TEST_F(ScheduleEventDlgTest, OkWritesTheInputsBackAndCancelLeavesTheCopy) {
    // A server is set so the e-mail check on OK passes; the EmailNeedsAServer test shows that an
    // empty server is refused.
    Settings.SMTPServer = "127.0.0.1";
    CScheduleEventDlg& window = Open(Sample());
    // From weekly to daily: the weekday keeps its value, only the enabled state changes.
    As<QRadioButton>("scheduleDaily").click();
    EXPECT_FALSE(Control("scheduleWeekday").isEnabled());
    EXPECT_TRUE(Control("scheduleDailyTime").isEnabled());
    // The 42 seconds are dropped: only hour 6 and minute 15 are stored.
    As<QTimeEdit>("scheduleDailyTime").setTime(QTime(6, 15, 42));
    As<QComboBox>("scheduleAction").setCurrentIndex(0);
    // OK trims the spaces at both ends but keeps the comma between the two addresses as typed.
    As<QComboBox>("scheduleEmail").setEditText("  bob@example.org, eve@example.org ");
    ClickOk();
    EXPECT_EQ(window.Result(), ResultOk);
    const CSchedule& s = window.Schedule();
    EXPECT_EQ(s.Condition, Daily);
    EXPECT_EQ(s.Action, 0);
    EXPECT_EQ(s.DailyHour, 6);
    EXPECT_EQ(s.DailyMinute, 15);
    EXPECT_EQ(s.Email, "bob@example.org, eve@example.org");
    // Everything else as shown.
    CSchedule expected = Sample();
    expected.Condition = Daily;
    expected.Action = 0;
    expected.DailyHour = 6;
    expected.DailyMinute = 15;
    // The address is taken from the result, so the Equals check covers only the other fields.
    expected.Email = s.Email;
    EXPECT_TRUE(s.Equals(expected));

    // The drive condition with its hours; the timed conditions' values stay.
    CScheduleEventDlg& drive = Open(Sample());
    // Sample leaves DriveHours unset, and the spin box shows DefaultDriveHours.
    EXPECT_EQ(As<QSpinBox>("scheduleDriveHours").value(), DefaultDriveHours);
    As<QRadioButton>("scheduleDriveConnected").click();
    // Zero hours is accepted and stored as 0.
    As<QSpinBox>("scheduleDriveHours").setValue(0);
    ClickOk();
    // The expected schedule keeps the sample's times, so switching to the drive condition clears
    // none of them.
    expected = Sample();
    expected.Condition = Drive;
    expected.DriveHours = 0;
    EXPECT_TRUE(drive.Schedule().Equals(expected));

    // Cancel after changing "Enabled", the condition and the hourly minutes leaves the dialog's
    // schedule equal to the one it was opened with.
    CScheduleEventDlg& cancelled = Open(Sample());
    As<QGroupBox>("scheduleEnabled").setChecked(false);
    As<QRadioButton>("scheduleHourly").click();
    As<QComboBox>("scheduleHourlyMinutes").setCurrentIndex(3);
    As<QPushButton>("cancel").click();
    EXPECT_EQ(cancelled.Result(), ResultCancel);
    EXPECT_TRUE(cancelled.Schedule().Equals(Sample()));
}

// A schedule switched off keeps every other value as shown, and its e-mail is not checked.
TEST_F(ScheduleEventDlgTest, DisabledScheduleKeepsItsValuesWithoutTheEmailChecks) {
    // SendEmail is still 1 here, and both an empty server and an empty address would fail the
    // e-mail check if it ran.
    Settings.SMTPServer = "";
    CSchedule schedule = Sample();
    schedule.Email = "";
    CScheduleEventDlg& window = Open(schedule);
    As<QGroupBox>("scheduleEnabled").setChecked(false);
    ClickOk();
    // The empty text means no box opened within Message's 200 ms wait.
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(window.Result(), ResultOk);
    CSchedule expected = schedule;
    // Only Active changes; the send-email flag and the empty address come back as they were.
    expected.Active = 0;
    EXPECT_TRUE(window.Schedule().Equals(expected));
}

TEST_F(ScheduleEventDlgTest, EmailNeedsAServerAndAnAddress) {
    const struct {
        const char* Server;
        const char* Address;
        const char* Message; // null: accepted
    } cases[] = {
        {"", "ann@example.org",
         "You need to enter the address of an SMTP server in the settings to use email "
         "notification."},
        {"127.0.0.1", "", "You need to enter a valid email address to use email notification."},
        {"127.0.0.1", "   ", "You need to enter a valid email address to use email notification."},
        {"127.0.0.1", "ann@example.org", nullptr},
    };
    for (const auto& c : cases) {
        // Adds the server and the quoted address to any failure, so a case of only spaces can be
        // told apart from an empty one.
        SCOPED_TRACE(std::string(c.Server) + " / '" + c.Address + "'");
        Settings.SMTPServer = c.Server;
        CScheduleEventDlg& window = Open(Sample());
        // The "   " case shows that an address of only spaces counts as empty.
        As<QComboBox>("scheduleEmail").setEditText(c.Address);
        ClickOk();
        // A refused OK leaves the window open, with Result still ResultNone and the typed address
        // untouched, so the user can correct it.
        if (c.Message) {
            EXPECT_EQ(Message(), c.Message);
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(window.Result(), ResultNone);
            EXPECT_EQ(As<QComboBox>("scheduleEmail").currentText(), c.Address);
        } else {
            EXPECT_EQ(window.Result(), ResultOk);
        }
    }
}

// An address entered once is offered the next time, for any set.
TEST_F(ScheduleEventDlgTest, AddressesAreRemembered) {
    Settings.SMTPServer = "127.0.0.1";
    Open(Sample());
    // The address is typed with spaces around it; the history keeps the trimmed form.
    As<QComboBox>("scheduleEmail").setEditText(" carl@example.org ");
    ClickOk();
    // A default-constructed schedule gives a new window with no address of its own.
    CSchedule other;
    Open(other);
    EXPECT_EQ(As<QComboBox>("scheduleEmail").currentText(), "");
    // Entries lists what the history combo offers. The trimmed address must be among them, and a
    // failure prints the whole list.
    const QStringList offered = As<CHistoryComboBox>("scheduleEmail").Entries();
    EXPECT_TRUE(offered.contains("carl@example.org")) << offered.join(",").toStdString();
}

} // namespace
} // namespace corvane::gui
