// The log file writer: one line per event of an action run, appended and flushed per line.
#pragma once

#include <functional>
#include <string>

namespace corvane {

class CSettings;

// Kinds of log entries.
enum LogEventKind : int {
    LogUserEvent = 0,      // a run started by the user (main window or command line)
    LogScheduledEvent = 1, // a run started by the scheduler
    LogErrorEvent = 2,
};

// Shows the text "Failed to create log file." or "Failed to write log file." to the user (an
// error message box in the windows, stderr in the console). Called on the thread that logged.
using LogFailureReporter = std::function<void(const std::string& text)>;

// Where and whether entries are written (the settings LogActivate and LogFileName), and where
// a failure to write is shown (stderr when empty).
struct CLogTarget {
    bool Activate = false;
    std::string FileName; // used as stored: no expansion; relative to the current folder
    LogFailureReporter ReportFailure;
};

// The target the settings name, with their ShowLogFailure.
CLogTarget LogTargetOf(const CSettings& settings);

// Appends one entry "seconds.ticks<TAB>kind<TAB>action<TAB>message" to the log file, writing
// the two header lines first when the file is missing or empty. Line breaks inside the
// message are written as blanks. Returns 1 when written or when logging is off (the message
// is then not even formatted), -1 when the file could not be opened or the entry not written
// whole (after reporting "Failed to create log file." or "Failed to write log file." through
// the target's ReportFailure). Safe on any thread.
int LogEvent(const CLogTarget& target, int kind, int action, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int LogEvent(const CSettings& settings, int kind, int action, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The same with an already formatted message.
int LogEventText(const CLogTarget& target, int kind, int action, const std::string& message);

// The two header lines of a new log file: "Corvane [LOGVERSION 002]\n-\n".
std::string LogFileHeader();

} // namespace corvane
