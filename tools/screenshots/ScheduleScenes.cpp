// Scenes of the Schedule Event window: one per condition, the e-mail notification on for the
// weekly one, and a schedule that is switched off.
#include "Scene.h"

#include "gui/schedule/ScheduleEventDlg.h"
#include "session/Schedule.h"

namespace corvane::screenshots {
namespace {

// Fills the times of every condition, not only the chosen one, so each scene starts from the same
// values; the scenes below pass 0 to 3 in the order hourly, daily, weekly, monthly.
CSchedule Sample(int condition) {
    CSchedule s;
    s.Active = 1;
    s.Condition = condition;
    s.HourlyMinutes = 15;
    s.DailyHour = 22;
    s.DailyMinute = 30;
    s.WeeklyHour = 18;
    s.WeeklyMinute = 0;
    s.Weekday = 4;
    s.MonthlyHour = 8;
    s.MonthlyMinute = 45;
    s.Monthday = 0;
    return s;
}

QWidget* Window(CSceneContext& scene, const CSchedule& schedule) {
    return new gui::CScheduleEventDlg(scene.Window, schedule);
}

const CSceneRegistration kHourly("schedule-event-hourly",
                                 [](CSceneContext& scene) { return Window(scene, Sample(0)); });
const CSceneRegistration kDaily("schedule-event-daily",
                                [](CSceneContext& scene) { return Window(scene, Sample(1)); });
const CSceneRegistration kWeekly("schedule-event-weekly-email", [](CSceneContext& scene) {
    CSchedule s = Sample(2);
    // Only this scene changes Action, and it turns on e-mail with two addresses in one
    // comma-separated string.
    s.Action = 1;
    s.SendEmail = 1;
    s.Email = "ann@example.org, backup-admin@example.org";
    return Window(scene, s);
});
const CSceneRegistration kMonthly("schedule-event-monthly",
                                  [](CSceneContext& scene) { return Window(scene, Sample(3)); });
const CSceneRegistration kDrive("schedule-event-drive", [](CSceneContext& scene) {
    // The drive condition uses its named constant rather than a number, with DriveHours set on top
    // of the shared values.
    CSchedule s = Sample(DriveConnectedCondition);
    s.DriveHours = 12;
    return Window(scene, s);
});
const CSceneRegistration kOff("schedule-event-off", [](CSceneContext& scene) {
    CSchedule s = Sample(1);
    // The daily sample with only Active cleared, so every other field matches the daily scene.
    s.Active = 0;
    return Window(scene, s);
});

} // namespace
} // namespace corvane::screenshots
