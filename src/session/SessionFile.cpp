// Session files: building and reading the XML form, reading the legacy text forms.
#include "session/SessionFile.h"

#include "session/Session.h"
#include "session/SessionFields.h"
#include "session/XmlDocument.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace corvane {
namespace {

// These are the six characters isspace accepts in the C locale, tested directly so that parsing
// never depends on the current locale.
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
    // The limit is 2147483648. Once the number reaches it, further digits are consumed but no
    // longer added, so the int64 cannot overflow however long the digit run is.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        if (number < limit)
            number = number * 10 + (text[pos] - '0');
    }
    if (negative)
        number = -number;
    // Out-of-range values saturate: "3000000000" gives 2147483647 and "-3000000000" gives
    // -2147483648, while "-2147483648" itself fits exactly.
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

using session_fields::Field;

// Fields are written in table order, one child element each. An XmlOnly field equal to its default
// is left out, so a set keeping DriveHours at 24 writes no DRIVEHOURS element.
template <class Record, std::size_t Count>
void AddFieldElements(CXmlDocument& doc, const Field<Record> (&fields)[Count],
                      const Record& record) {
    for (const Field<Record>& field : fields) {
        if (field.Optional && field.NumberIn(record) == field.Default)
            continue;
        if (field.IsNumber())
            doc.AddChildElement(field.Element, Number(field.NumberIn(record)));
        else
            doc.AddChildElement(field.Element, record.*field.Text);
    }
}

// The order here (set fields, one BACKUP per entry, then SCHEDULER) is the order ReadXmlSet
// searches in, and with forward-only searches the two must stay in step.
void AddSetElements(CXmlDocument& doc, const CSet& set) {
    AddFieldElements(doc, session_fields::SetFields, set);
    for (const CBackup& entry : set.Backups) {
        doc.AddChildElement("BACKUP");
        doc.IntoElement();
        AddFieldElements(doc, session_fields::BackupFields, entry);
        doc.OutOfElement();
    }
    doc.AddChildElement("SCHEDULER");
    doc.IntoElement();
    AddFieldElements(doc, session_fields::ScheduleFields, set.Scheduler);
    doc.OutOfElement();
}

// The reading keeps the engine's forward-only searches: a missing element leaves the
// previously found child in place, and its text is read instead.
template <class Record, std::size_t Count>
void ReadXmlFields(CXmlDocument& doc, const Field<Record> (&fields)[Count], Record& record) {
    // Each field's element is searched in table order. A non-optional field takes GetChildData
    // whether or not it was found, and numbers go through AsciiToLong, so "12abc" gives 12 and
    // "abc" gives 0.
    for (const Field<Record>& field : fields) {
        const bool found = doc.FindChildElement(field.Element);
        // A missing XmlOnly element leaves the member as constructed, for example DriveHours at
        // DefaultDriveHours.
        if (field.Optional) {
            if (found)
                field.SetNumber(record, AsciiToLong(doc.GetChildData()));
            continue;
        }
        std::string text = doc.GetChildData();
        if (field.IsNumber())
            field.SetNumber(record, AsciiToLong(text));
        else
            record.*field.Text = std::move(text);
    }
}

void ReadXmlSet(CXmlDocument& doc, CSet& set) {
    ReadXmlFields(doc, session_fields::SetFields, set);
    // Each BACKUP child appends one entry to whatever the set already holds.
    while (doc.FindChildElement("BACKUP")) {
        set.Backups.emplace_back();
        doc.IntoElement();
        ReadXmlFields(doc, session_fields::BackupFields, set.Backups.back());
        doc.OutOfElement();
    }
    // The search result is not checked, so the schedule fields are read from wherever the search
    // leaves the document.
    doc.FindChildElement("SCHEDULER");
    doc.IntoElement();
    ReadXmlFields(doc, session_fields::ScheduleFields, set.Scheduler);
    doc.OutOfElement();
    // The second call leaves the SET element that ReadXmlSession entered before calling this
    // function.
    doc.OutOfElement();
}

// ---- legacy text forms

// The lines of a legacy file after its first, read one at a time with the fixed buffer.
class LegacyLines {
  public:
    // All lines are read up front. ReadBufferedLine returns at most 10239 characters at a time, so
    // a longer line comes back as several lines.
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
        // The newline is stripped first, then a carriage return, so both LF and CRLF line ends
        // give the same text.
        if (!line.empty() && line.back() == '\n')
            line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A line no longer than the key gives an empty text: with keyLength 20, a 20-character
        // line yields "".
        value = line.size() > keyLength ? std::string(line.substr(keyLength)) : std::string();
        // The texts were C strings: a NUL ends one (and a session holding one could not be
        // saved and read back).
        if (const std::size_t nul = value.find('\0'); nul != std::string::npos)
            value.resize(nul);
    }

    // A numeric line "<key>\t%d"; a missing or unmatched line leaves `value` as it is.
    void Number(std::string_view key, std::int32_t& value) {
        if (!Remaining())
            return;
        // The line is consumed even when its key does not match, so the fields that follow stay
        // aligned with the file's lines by position.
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

template <class Record, std::size_t Count>
void ReadLegacyFields(LegacyLines& lines, int version, const Field<Record> (&fields)[Count],
                      Record& record) {
    for (const Field<Record>& field : fields) {
        // XmlOnly fields and fields newer than the file are skipped. HourlyMinutes has LegacySince
        // 2, so a version 1 file goes from Condition straight to DailyHour.
        if (field.Optional || version < field.LegacySince)
            continue;
        if (field.IsNumber()) {
            // The value starts as the member's current value, so an unmatched key or a missing
            // digit keeps it.
            std::int32_t value = field.NumberIn(record); // kept when the key does not match
            lines.Number(field.LegacyKey, value);
            field.SetNumber(record, value);
        } else
            lines.Text(field.LegacyKeyLength, record.*field.Text);
    }
}

// The legacy layout differs from the XML one: set fields, then schedule fields, one line passed
// over unread, then the entries. Backups must already be sized by ReadLegacySession.
void ReadLegacySet(LegacyLines& lines, int version, CSet& set) {
    ReadLegacyFields(lines, version, session_fields::SetFields, set);
    ReadLegacyFields(lines, version, session_fields::ScheduleFields, set.Scheduler);
    lines.Skip();
    for (CBackup& entry : set.Backups)
        ReadLegacyFields(lines, version, session_fields::BackupFields, entry);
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
    // Shifting by 20 divides by 2^20, so the size is shown in whole MiB, rounded down.
    return "'" + path + "' is too large to be a session file (more than " +
           std::to_string(MaxSessionFileSize >> 20) + " MiB).";
}

std::string NotAFileMessage(const std::string& path) {
    return "'" + path + "' is not a regular file, so it cannot be a session file.";
}

// Leading C white space is skipped, then an optional sign and digits are read up to the first
// non-digit. " -42x" gives -42, and a text without a digit gives 0.
std::int32_t AsciiToLong(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos]))
        ++pos;
    std::int32_t value = 0;
    return ParseInteger(text, pos, value) ? value : 0;
}

// The key must match the line's start exactly. White space after it (the tab) is skipped. On a
// mismatch or a missing digit the result is false and `value` is untouched, for example
// "SetSchedulerWeekday:\t3" gives 3.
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
    // The true argument keeps the sentry from skipping leading white space. A stream that is not
    // good fails here and reads nothing.
    std::istream::sentry ok(in, true);
    if (!ok)
        return false;
    std::streambuf* buffer = in.rdbuf();
    // At most bufferSize - 1 characters are read, like a C buffer that keeps room for its NUL. A
    // newline ends the line and stays in it.
    while (line.size() + 1 < bufferSize) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Setting eofbit makes the next call's sentry fail. A last line without a newline
            // still returns true because it is not empty.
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
    // Only 1 and 2 count as legacy. Any other first line gives 0, which sends the caller to the
    // XML reader.
    return version == 1 || version == 2 ? version : 0;
}

void ReadLegacySession(std::istream& in, int version, CSession& session) {
    LegacyLines lines(in);
    std::int32_t setCount = 0;
    ReadLegacyFields(lines, version, session_fields::SessionFields, session);
    lines.Number("SessionCSetSize:", setCount);
    // A set needs at least its count line and an entry six lines: larger counts are cut so a
    // damaged file cannot make the reader allocate without bound.
    const std::size_t sets = std::min<std::size_t>(setCount > 0 ? setCount : 0, lines.Remaining());
    // Sets are appended after any already present, and `first` is the index of the first new one.
    const std::size_t first = session.Sets.size();
    session.Sets.reserve(first + sets);
    for (std::size_t i = 0; i < sets; ++i)
        session.Sets.emplace_back();
    // The file holds every set's entry count before any set's fields, so all counts are read here
    // in one run.
    std::vector<std::int32_t> entryCounts(sets, 0);
    for (std::int32_t& count : entryCounts)
        lines.Number("SetCBackupSize:", count);
    // The entries of all sets together are capped by the remaining lines: counts 5 and 5 with 7
    // lines left give 5 and 2 entries.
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
        // Only active schedules are shifted, so version 1 code 0 becomes 1. The sum is done in
        // unsigned arithmetic so that a stored 2147483647 wraps instead of overflowing a signed
        // int.
        if (schedule.Active)
            schedule.Condition =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(schedule.Condition) + 1u);
    }
}

std::string BuildSessionDocument(const CSession& session) {
    // The lock is held for the whole build so the document is one consistent snapshot. It is a
    // recursive mutex, so SaveTo, which already holds it, can call this.
    std::lock_guard lock(session.Lock);
    CXmlDocument doc;
    doc.AddElement("SESSION");
    // ReadXmlSession compares this attribute with SessionVersion and refuses to load newer files.
    doc.SetAttribute("version", SessionVersionText);
    AddFieldElements(doc, session_fields::SessionFields, session);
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
        // An error line of 0 is reported as 1, and an empty error text as "no element", so the
        // damage message is never blank.
        found.Line = std::max<std::size_t>(doc.ErrorLine(), 1);
        found.Reason = doc.ErrorText().empty() ? "no element" : doc.ErrorText();
    }
    // The damage report is written even when nothing was found, so the caller's value is always
    // reset.
    if (damage)
        *damage = found;
    // Damaged text returns 0 before any lock is taken or set is added, so the session is left
    // unchanged.
    if (found)
        return 0;
    doc.FindElement("SESSION");
    const long version = AsciiToLong(doc.GetAttribute("version"));
    // A newer file returns its version before anything is read, so no sets are added. The caller
    // compares the result with SessionVersion.
    if (version > SessionVersion)
        return version;
    std::lock_guard lock(session.Lock);
    ReadXmlFields(doc, session_fields::SessionFields, session);
    // Sets are appended to those already present. Each SET entered here is left again at the end
    // of ReadXmlSet.
    while (doc.FindChildElement("SET")) {
        session.Sets.emplace_back();
        doc.IntoElement();
        ReadXmlSet(doc, session.Sets.back());
    }
    return version;
}

} // namespace corvane
