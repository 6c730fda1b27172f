// Session files: building and reading the XML form, reading the legacy text forms.
#include "session/SessionFile.h"

#include "session/Session.h"
#include "session/XmlDocument.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

namespace corvane {
namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Parses [sign] digits at `pos`; false when there is no digit.
bool ParseInteger(std::string_view text, std::size_t pos, std::int32_t& value) {
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
        return false;
    std::int64_t number = 0;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        if (number < limit)
            number = number * 10 + (text[pos] - '0');
    }
    if (negative)
        number = -number;
    if (number > std::numeric_limits<std::int32_t>::max())
        number = std::numeric_limits<std::int32_t>::max();
    if (number < std::numeric_limits<std::int32_t>::min())
        number = std::numeric_limits<std::int32_t>::min();
    value = static_cast<std::int32_t>(number);
    return true;
}

std::string Number(std::int32_t value) {
    return std::to_string(value);
}

void AddScheduleElements(CXmlDocument& doc, const CSchedule& schedule) {
    doc.AddChildElement("ACTIVE", Number(schedule.Active));
    doc.AddChildElement("ACTION", Number(schedule.Action));
    doc.AddChildElement("CONDITION", Number(schedule.Condition));
    doc.AddChildElement("HOURLYMINUTES", Number(schedule.HourlyMinutes));
    doc.AddChildElement("DAILYHOUR", Number(schedule.DailyHour));
    doc.AddChildElement("DAILYMINUTE", Number(schedule.DailyMinute));
    doc.AddChildElement("WEEKLYHOUR", Number(schedule.WeeklyHour));
    doc.AddChildElement("WEEKLYMINUTE", Number(schedule.WeeklyMinute));
    doc.AddChildElement("MONTHLYHOUR", Number(schedule.MonthlyHour));
    doc.AddChildElement("MONTHLYMINUTE", Number(schedule.MonthlyMinute));
    doc.AddChildElement("WEEKDAY", Number(schedule.Weekday));
    doc.AddChildElement("MONTHDAY", Number(schedule.Monthday));
    doc.AddChildElement("SENDEMAIL", Number(schedule.SendEmail));
    doc.AddChildElement("EMAIL", schedule.Email);
}

void AddBackupElements(CXmlDocument& doc, const CBackup& entry) {
    doc.AddChildElement("SOURCEFOLDER", entry.SourceFolder);
    doc.AddChildElement("DESTINATIONFOLDER", entry.DestinationFolder);
    doc.AddChildElement("EXCLUDEFOLDERS", entry.ExcludeFolders);
    doc.AddChildElement("INCLUDEFILES", entry.IncludeFiles);
    doc.AddChildElement("EXCLUDEFILES", entry.ExcludeFiles);
    doc.AddChildElement("RECURSIVE", Number(entry.Recursive));
}

void AddSetElements(CXmlDocument& doc, const CSet& set) {
    doc.AddChildElement("NAME", set.Name);
    doc.AddChildElement("ACTIVEACTION", Number(set.ActiveAction));
    doc.AddChildElement("LASTDESTINATIONFOLDER", set.LastDestinationFolder);
    for (const CBackup& entry : set.Backups) {
        doc.AddChildElement("BACKUP");
        doc.IntoElement();
        AddBackupElements(doc, entry);
        doc.OutOfElement();
    }
    doc.AddChildElement("SCHEDULER");
    doc.IntoElement();
    AddScheduleElements(doc, set.Scheduler);
    doc.OutOfElement();
}

// The reading helpers keep the engine's forward-only searches: a missing element leaves the
// previously found child in place, and its text is read instead.
std::string ChildText(CXmlDocument& doc, std::string_view name) {
    doc.FindChildElement(name);
    return doc.GetChildData();
}

std::int32_t ChildNumber(CXmlDocument& doc, std::string_view name) {
    return AsciiToLong(ChildText(doc, name));
}

void ReadXmlBackup(CXmlDocument& doc, CBackup& entry) {
    entry.SourceFolder = ChildText(doc, "SOURCEFOLDER");
    entry.DestinationFolder = ChildText(doc, "DESTINATIONFOLDER");
    entry.ExcludeFolders = ChildText(doc, "EXCLUDEFOLDERS");
    entry.IncludeFiles = ChildText(doc, "INCLUDEFILES");
    entry.ExcludeFiles = ChildText(doc, "EXCLUDEFILES");
    entry.Recursive = ChildNumber(doc, "RECURSIVE");
}

void ReadXmlSchedule(CXmlDocument& doc, CSchedule& schedule) {
    schedule.Active = ChildNumber(doc, "ACTIVE");
    schedule.Action = ChildNumber(doc, "ACTION");
    schedule.Condition = ChildNumber(doc, "CONDITION");
    schedule.HourlyMinutes = ChildNumber(doc, "HOURLYMINUTES");
    schedule.DailyHour = ChildNumber(doc, "DAILYHOUR");
    schedule.DailyMinute = ChildNumber(doc, "DAILYMINUTE");
    schedule.WeeklyHour = ChildNumber(doc, "WEEKLYHOUR");
    schedule.WeeklyMinute = ChildNumber(doc, "WEEKLYMINUTE");
    schedule.MonthlyHour = ChildNumber(doc, "MONTHLYHOUR");
    schedule.MonthlyMinute = ChildNumber(doc, "MONTHLYMINUTE");
    schedule.Weekday = ChildNumber(doc, "WEEKDAY");
    schedule.Monthday = ChildNumber(doc, "MONTHDAY");
    schedule.SendEmail = ChildNumber(doc, "SENDEMAIL");
    schedule.Email = ChildText(doc, "EMAIL");
}

void ReadXmlSet(CXmlDocument& doc, CSet& set) {
    set.Name = ChildText(doc, "NAME");
    set.ActiveAction = ChildNumber(doc, "ACTIVEACTION");
    set.LastDestinationFolder = ChildText(doc, "LASTDESTINATIONFOLDER");
    while (doc.FindChildElement("BACKUP")) {
        set.Backups.emplace_back();
        doc.IntoElement();
        ReadXmlBackup(doc, set.Backups.back());
        doc.OutOfElement();
    }
    doc.FindChildElement("SCHEDULER");
    doc.IntoElement();
    ReadXmlSchedule(doc, set.Scheduler);
    doc.OutOfElement();
    doc.OutOfElement();
}

// ---- legacy text forms

// The lines of a legacy file after its first, read one at a time with the fixed buffer.
class LegacyLines {
  public:
    explicit LegacyLines(std::istream& in) {
        std::string line;
        while (ReadBufferedLine(in, 10240, line))
            Lines.push_back(std::move(line));
    }

    std::size_t Remaining() const { return Lines.size() - Next; }

    // A text line: the value after a key of `keyLength` characters, without the line end.
    void Text(std::size_t keyLength, std::string& value) {
        if (!Remaining())
            return;
        std::string_view line = Lines[Next++];
        if (!line.empty() && line.back() == '\n')
            line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        value = line.size() > keyLength ? std::string(line.substr(keyLength)) : std::string();
    }

    // A numeric line "<key>\t%d"; a missing or unmatched line leaves `value` as it is.
    void Number(std::string_view key, std::int32_t& value) {
        if (!Remaining())
            return;
        ScanKeyNumber(Lines[Next++], key, value);
    }

    void Skip() {
        if (Remaining())
            ++Next;
    }

  private:
    std::vector<std::string> Lines;
    std::size_t Next = 0;
};

void ReadLegacySchedule(LegacyLines& lines, int version, CSchedule& schedule) {
    lines.Number("SetSchedulerActive:", schedule.Active);
    lines.Number("SetSchedulerAction:", schedule.Action);
    lines.Number("SetSchedulerCondition:", schedule.Condition);
    if (version == 2)
        lines.Number("SetSchedulerHourlyMinutes:", schedule.HourlyMinutes);
    lines.Number("SetSchedulerDailyHour:", schedule.DailyHour);
    lines.Number("SetSchedulerDailyMinute:", schedule.DailyMinute);
    lines.Number("SetSchedulerWeeklyHour:", schedule.WeeklyHour);
    lines.Number("SetSchedulerWeeklyMinute:", schedule.WeeklyMinute);
    lines.Number("SetSchedulerMonthlyHour:", schedule.MonthlyHour);
    lines.Number("SetSchedulerMonthlyMinute:", schedule.MonthlyMinute);
    lines.Number("SetSchedulerWeekday:", schedule.Weekday);
    lines.Number("SetSchedulerMonthday:", schedule.Monthday);
    lines.Number("SetSchedulerSendEmail:", schedule.SendEmail);
    lines.Text(19, schedule.Email);
}

void ReadLegacySet(LegacyLines& lines, int version, CSet& set) {
    lines.Text(9, set.Name);
    lines.Number("SetActiveAction:", set.ActiveAction);
    lines.Text(26, set.LastDestinationFolder);
    ReadLegacySchedule(lines, version, set.Scheduler);
    lines.Skip();
    for (CBackup& entry : set.Backups) {
        lines.Text(20, entry.SourceFolder);
        lines.Text(25, entry.DestinationFolder);
        lines.Text(22, entry.ExcludeFolders);
        lines.Text(20, entry.IncludeFiles);
        lines.Text(20, entry.ExcludeFiles);
        lines.Number("BackupRecursive:", entry.Recursive);
    }
}

} // namespace

std::string ReadOnlyMessage(const std::string& path) {
    return path + " is read only.";
}

std::string ReplaceQuestion(const std::string& path) {
    return path + " already exists.\nDo you want to replace it?";
}

std::string OpenFailedMessage(const std::string& fileName) {
    return "Failed to open session '" + fileName + "'.";
}

std::string SaveFailedMessage(const std::string& fileName) {
    return "Failed to save session '" + fileName + "'.";
}

std::string DamagedMessage(const std::string& path, const SessionDamage& damage) {
    return "The session file '" + path + "' is damaged (line " + std::to_string(damage.Line) +
           ": " + damage.Reason + ").";
}

std::string TooLargeMessage(const std::string& path) {
    return "'" + path + "' is too large to be a session file (more than " +
           std::to_string(MaxSessionFileSize >> 20) + " MiB).";
}

std::string NotAFileMessage(const std::string& path) {
    return "'" + path + "' is not a regular file, so it cannot be a session file.";
}

std::int32_t AsciiToLong(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos]))
        ++pos;
    std::int32_t value = 0;
    return ParseInteger(text, pos, value) ? value : 0;
}

bool ScanKeyNumber(std::string_view line, std::string_view key, std::int32_t& value) {
    if (line.substr(0, key.size()) != key)
        return false;
    std::size_t pos = key.size();
    while (pos < line.size() && IsCSpace(line[pos]))
        ++pos;
    return ParseInteger(line, pos, value);
}

bool ReadBufferedLine(std::istream& in, std::size_t bufferSize, std::string& line) {
    line.clear();
    std::istream::sentry ok(in, true);
    if (!ok)
        return false;
    std::streambuf* buffer = in.rdbuf();
    while (line.size() + 1 < bufferSize) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            break;
        }
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return !line.empty();
}

int LegacyVersion(std::string_view firstLine) {
    std::int32_t version = 0;
    if (!ScanKeyNumber(firstLine, "SettingsVersion:", version))
        return 0;
    return version == 1 || version == 2 ? version : 0;
}

void ReadLegacySession(std::istream& in, int version, CSession& session) {
    LegacyLines lines(in);
    std::int32_t setCount = 0;
    lines.Number("SessionActiveSet:", session.ActiveSet);
    lines.Number("SessionCSetSize:", setCount);
    // A set needs at least its count line and an entry six lines: larger counts are cut so a
    // damaged file cannot make the reader allocate without bound.
    const std::size_t sets = std::min<std::size_t>(setCount > 0 ? setCount : 0, lines.Remaining());
    const std::size_t first = session.Sets.size();
    session.Sets.reserve(first + sets);
    for (std::size_t i = 0; i < sets; ++i)
        session.Sets.emplace_back();
    std::vector<std::int32_t> entryCounts(sets, 0);
    for (std::int32_t& count : entryCounts)
        lines.Number("SetCBackupSize:", count);
    std::size_t budget = lines.Remaining();
    for (std::size_t i = 0; i < sets; ++i) {
        const std::size_t wanted = entryCounts[i] > 0 ? entryCounts[i] : 0;
        const std::size_t entries = std::min(wanted, budget);
        budget -= entries;
        session.Sets[first + i].Backups.resize(entries);
    }
    for (std::size_t i = 0; i < sets; ++i)
        ReadLegacySet(lines, version, session.Sets[first + i]);
    if (version != 1)
        return;
    // Version 1 knew no hourly condition: its codes 0, 1, 2 meant daily, weekly, monthly.
    for (std::size_t i = first; i < session.Sets.size(); ++i) {
        CSchedule& schedule = session.Sets[i].Scheduler;
        if (schedule.Active)
            schedule.Condition =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(schedule.Condition) + 1u);
    }
}

std::string BuildSessionDocument(const CSession& session) {
    std::lock_guard lock(session.Lock);
    CXmlDocument doc;
    doc.AddElement("SESSION");
    doc.SetAttribute("version", SessionVersionText);
    doc.AddChildElement("ACTIVESET", Number(session.ActiveSet));
    for (const CSet& set : session.Sets) {
        doc.AddChildElement("SET");
        doc.IntoElement();
        AddSetElements(doc, set);
        doc.OutOfElement();
    }
    return doc.GetText();
}

long ReadXmlSession(std::string_view text, CSession& session, SessionDamage* damage) {
    SessionDamage found;
    CXmlDocument doc;
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        found.Line =
            1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + nul, '\n'));
        found.Reason = "binary data";
    } else if (!doc.SetText(text)) {
        found.Line = std::max<std::size_t>(doc.ErrorLine(), 1);
        found.Reason = doc.ErrorText().empty() ? "no element" : doc.ErrorText();
    }
    if (damage)
        *damage = found;
    if (found)
        return 0;
    doc.FindElement("SESSION");
    const long version = AsciiToLong(doc.GetAttribute("version"));
    if (version > SessionVersion)
        return version;
    std::lock_guard lock(session.Lock);
    doc.FindChildElement("ACTIVESET");
    session.ActiveSet = AsciiToLong(doc.GetChildData());
    while (doc.FindChildElement("SET")) {
        session.Sets.emplace_back();
        doc.IntoElement();
        ReadXmlSet(doc, session.Sets.back());
    }
    return version;
}

} // namespace corvane
