// Log file writer: header on a new file, one flushed line per entry, safe on any thread.
#include "log/LogFile.h"

#include "paths/Format.h"
#include "platform/FileContent.h"
#include "platform/SystemInfo.h"
#include "settings/Settings.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <mutex>

namespace corvane {
namespace {

// Serialises appends within the process, so two threads never interleave their lines.
std::mutex& AppendMutex() {
    static std::mutex mutex;
    return mutex;
}

void ReportFailure(const CLogTarget& target, const std::string& text) {
    if (target.ReportFailure)
        target.ReportFailure(text);
    else
        std::cerr << text << '\n';
}

// One entry stays one line: line breaks inside the message become blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

std::string EntryLine(int kind, int action, const std::string& message) {
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%" PRIu64 ".%d\t%d\t%d\t",
                  static_cast<std::uint64_t>(Now()), TickCount(), kind, action);
    return stamp + OneLine(message) + "\n";
}

// Appends under the lock; false when the file cannot be opened.
bool Append(const std::string& fileName, int kind, int action, const std::string& message,
            bool& written) {
    std::lock_guard lock(AppendMutex());
    bool opened = false;
    written = !AppendToFile(fileName, LogFileHeader(), EntryLine(kind, action, message), opened);
    return opened;
}

} // namespace

std::string LogFileHeader() {
    return "Corvane [LOGVERSION 002]\n-\n";
}

CLogTarget LogTargetOf(const CSettings& settings) {
    return {settings.LogActivate.Get(), settings.LogFileName.Get(), settings.ShowLogFailure};
}

int LogEventText(const CLogTarget& target, int kind, int action, const std::string& message) {
    if (!target.Activate)
        return 1;
    bool written = false;
    // Reported outside the lock: the message box may wait for the user.
    if (!Append(target.FileName, kind, action, message, written)) {
        ReportFailure(target, "Failed to create log file.");
        return -1;
    }
    if (!written) {
        // A full disk or a failing device: the entry is lost, which the user must learn.
        ReportFailure(target, "Failed to write log file.");
        return -1;
    }
    return 1;
}

namespace {

int LogEventV(const CLogTarget& target, int kind, int action, const char* format, va_list args) {
    if (!target.Activate)
        return 1;
    return LogEventText(target, kind, action, FormatTextV(format, args));
}

} // namespace

int LogEvent(const CLogTarget& target, int kind, int action, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = LogEventV(target, kind, action, format, args);
    va_end(args);
    return result;
}

int LogEvent(const CSettings& settings, int kind, int action, const char* format, ...) {
    const CLogTarget target = LogTargetOf(settings);
    va_list args;
    va_start(args, format);
    const int result = LogEventV(target, kind, action, format, args);
    va_end(args);
    return result;
}

} // namespace corvane
