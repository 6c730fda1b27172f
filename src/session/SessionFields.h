// The stored fields of a session, each listed once: its element in the XML form, its line in
// the legacy text form and the member it fills. Writing and both readers walk these tables, so
// a new field is one row.
#pragma once

#include "session/ActionKind.h"
#include "session/Session.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvane::session_fields {

// One stored value of a `Record`: a number or a text member.
template <class Record> struct Field {
    // A number: XML text read with the atol rules; legacy line "<legacyKey>\t%d", present from
    // legacy version `legacySince` on.
    constexpr Field(const char* element, std::int32_t Record::*number, const char* legacyKey,
                    int legacySince = 1)
        : Element(element), Number(number), LegacyKey(legacyKey), LegacySince(legacySince) {}
    // An action, stored as its number like any other number field.
    constexpr Field(const char* element, ActionKind Record::*action, const char* legacyKey,
                    int legacySince = 1)
        : Element(element), Action(action), LegacyKey(legacyKey), LegacySince(legacySince) {}
    // A number the XML form alone stores, written only when it differs from `defaultValue`,
    // so files of sets that leave it alone stay as they were; a missing element keeps it.
    struct XmlOnly {
        std::int32_t Default;
    };
    constexpr Field(const char* element, std::int32_t Record::*number, XmlOnly xmlOnly)
        : Element(element), Number(number), Optional(true), Default(xmlOnly.Default) {}
    // A text: legacy line of a key and tab `legacyKeyLength` characters long, which the reader
    // skips without looking at it (only its length is known).
    constexpr Field(const char* element, std::string Record::*text, std::size_t legacyKeyLength)
        : Element(element), Text(text), LegacyKeyLength(legacyKeyLength) {}

    bool IsNumber() const { return Number != nullptr || Action != nullptr; }
    std::int32_t NumberIn(const Record& record) const {
        return Number ? record.*Number : ActionNumber(record.*Action);
    }
    void SetNumber(Record& record, std::int32_t value) const {
        if (Number)
            record.*Number = value;
        else
            record.*Action = ActionFromNumber(value);
    }

    const char* Element;
    std::int32_t Record::*Number = nullptr;
    ActionKind Record::*Action = nullptr;
    std::string Record::*Text = nullptr;
    const char* LegacyKey = nullptr;
    std::size_t LegacyKeyLength = 0;
    int LegacySince = 1;
    bool Optional = false;
    std::int32_t Default = 0;
};

// In file order. The session's own values come before its sets; a set's before its entries
// and its schedule.
inline constexpr Field<CSession> SessionFields[] = {
    {"ACTIVESET", &CSession::ActiveSet, "SessionActiveSet:"},
};

inline constexpr Field<CSet> SetFields[] = {
    {"NAME", &CSet::Name, 9},
    {"ACTIVEACTION", &CSet::ActiveAction, "SetActiveAction:"},
    {"LASTDESTINATIONFOLDER", &CSet::LastDestinationFolder, 26},
    {"KEEPVERSIONS", &CSet::KeepVersions, Field<CSet>::XmlOnly{0}},
    {"VERSIONDAYS", &CSet::VersionDays, Field<CSet>::XmlOnly{DefaultVersionDays}},
    {"VERSIONCOUNT", &CSet::VersionCount, Field<CSet>::XmlOnly{DefaultVersionCount}},
};

inline constexpr Field<CBackup> BackupFields[] = {
    {"SOURCEFOLDER", &CBackup::SourceFolder, 20},
    {"DESTINATIONFOLDER", &CBackup::DestinationFolder, 25},
    {"EXCLUDEFOLDERS", &CBackup::ExcludeFolders, 22},
    {"INCLUDEFILES", &CBackup::IncludeFiles, 20},
    {"EXCLUDEFILES", &CBackup::ExcludeFiles, 20},
    {"RECURSIVE", &CBackup::Recursive, "BackupRecursive:"},
};

inline constexpr Field<CSchedule> ScheduleFields[] = {
    {"ACTIVE", &CSchedule::Active, "SetSchedulerActive:"},
    {"ACTION", &CSchedule::Action, "SetSchedulerAction:"},
    {"CONDITION", &CSchedule::Condition, "SetSchedulerCondition:"},
    // Version 1 knew no hourly condition.
    {"HOURLYMINUTES", &CSchedule::HourlyMinutes, "SetSchedulerHourlyMinutes:", 2},
    {"DAILYHOUR", &CSchedule::DailyHour, "SetSchedulerDailyHour:"},
    {"DAILYMINUTE", &CSchedule::DailyMinute, "SetSchedulerDailyMinute:"},
    {"WEEKLYHOUR", &CSchedule::WeeklyHour, "SetSchedulerWeeklyHour:"},
    {"WEEKLYMINUTE", &CSchedule::WeeklyMinute, "SetSchedulerWeeklyMinute:"},
    {"MONTHLYHOUR", &CSchedule::MonthlyHour, "SetSchedulerMonthlyHour:"},
    {"MONTHLYMINUTE", &CSchedule::MonthlyMinute, "SetSchedulerMonthlyMinute:"},
    {"WEEKDAY", &CSchedule::Weekday, "SetSchedulerWeekday:"},
    {"MONTHDAY", &CSchedule::Monthday, "SetSchedulerMonthday:"},
    {"SENDEMAIL", &CSchedule::SendEmail, "SetSchedulerSendEmail:"},
    {"EMAIL", &CSchedule::Email, 19},
    {"DRIVEHOURS", &CSchedule::DriveHours, Field<CSchedule>::XmlOnly{DefaultDriveHours}},
};

} // namespace corvane::session_fields
