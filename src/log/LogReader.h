// Reading the log file back: header check, entry parsing and the viewer's filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace corvane {

// The format version this program writes and the newest it reads.
inline constexpr int LogFormatVersion = 2;

// Time stamps before 1990 or more than a day past the moment of reading cannot be real: such a
// line is counted as damaged, not shown with a date from nowhere.
inline constexpr std::int64_t LogEarliestSeconds = 631'152'000; // 1990-01-01 00:00:00 UTC
inline constexpr std::int64_t LogFutureSlackSeconds = 86'400;

// Messages longer than this many characters are cut and end in "…"; of a longer line only
// its first LogLineKeptBytes bytes are kept, so one huge line costs no more than a long one.
inline constexpr std::size_t LogMessageChars = 4096;
inline constexpr std::size_t LogLineKeptBytes = 4 * LogMessageChars + 256;

// One parsed entry.
struct CLogEntry {
    std::int32_t Seconds = 0; // seconds since 1970 UTC, as a signed 32-bit value
    std::int32_t Ticks = 0;   // millisecond tick counter; orders entries within a second
    int Kind = 0;             // LogEventKind
    int Action = 0;           // 0 Backup, 1 Restore
    std::string Message;

    // Seconds in the upper 32 bits, ticks (unsigned) in the lower: the order of writing.
    std::uint64_t SortKey() const;
};

// The version number of a header line "Corvane [LOGVERSION %d]" (a negative one reads as
// 0); -1 when the line does not match.
int ParseLogHeader(std::string_view line);

// Parses one entry line (its line end removed or not). Returns false for a line with fewer
// than three TABs, which the writer never produces. A message of more than LogMessageChars
// characters (UTF-8 sequences; any other byte counts as one) is cut to that and ends in "…".
bool ParseLogLine(std::string_view line, CLogEntry& entry);

// Whether an entry's time stamp, read as the unsigned seconds the list shows, lies between
// LogEarliestSeconds and a day after `now`.
bool IsPlausibleLogTime(const CLogEntry& entry, std::int64_t now);

// The viewer's filter (the "View Log" registry values).
struct CLogFilter {
    bool Error = true;     // kind 2
    bool User = true;      // kind 0
    bool Scheduled = true; // kind 1
    bool Backup = true;    // action 0
    bool Restore = true;   // action 1
    bool Display = false;  // age filter on
    int Number = 6;        // index 0..29: 1 to 30 units
    int Unit = 1;          // 0 hours, 1 days, 2 weeks, 3 months (30 days)

    // Whether an entry passes at time `now`. Kinds other than 0..2 and actions other than
    // 0..1 always pass the kind and action boxes.
    bool Accepts(const CLogEntry& entry, std::int64_t now) const;
};

enum class LogReadStatus {
    Ok,
    Stopped,      // the entry callback asked to stop
    OpenFailed,   // "Failed to open log file."
    Empty,        // "The log file is empty."
    ReadFailed,   // "Failed to read from log file."
    NewerVersion, // written by a newer program
};

struct CLogReadResult {
    LogReadStatus Status = LogReadStatus::Ok;
    // Lines that were no entries, skipped: fields missing, time stamp out of range.
    std::size_t Damaged = 0;
};

// The user's message for a status; empty for Ok and Stopped.
std::string LogReadStatusText(LogReadStatus status);

// Called for each entry in file order; returns false to stop reading.
using LogEntrySink = std::function<bool(const CLogEntry& entry)>;

// Reads a whole log at the moment `now` (seconds since 1970): checks the header, skips the
// second line and passes every entry to `sink`; lines that are no entries are counted and
// skipped. A damaged first line is read like any other line, and the second line then only
// skipped when it is the separator, so a log stays readable whatever happened to its start.
// Accepts CR LF and LF line ends; a last line without a line end is one a run is still
// writing and is left out, uncounted.
CLogReadResult ReadLog(std::istream& in, std::int64_t now, const LogEntrySink& sink);

// The same from a file; never creates it.
CLogReadResult ReadLogFile(const std::string& path, std::int64_t now, const LogEntrySink& sink);

} // namespace corvane
