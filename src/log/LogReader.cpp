// Log reader: header check, entry parsing and the viewer's age, kind and action filter.
#include "log/LogReader.h"

#include "platform/FileContent.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace corvane {
namespace {

// The decimal number at the start of `text` as atoi reads it (leading blanks, a sign), kept
// to its low 32 bits; 0 when there is none.
std::int32_t LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

bool SkipLiteral(std::string_view& text, std::string_view literal) {
    if (text.substr(0, literal.size()) != literal)
        return false;
    text.remove_prefix(literal.size());
    return true;
}

void SkipSpace(std::string_view& text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
}

void RemoveLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

constexpr std::int64_t UnitSeconds[] = {3600, 86400, 604800, 2592000};

} // namespace

std::uint64_t CLogEntry::SortKey() const {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Seconds)) << 32) |
           static_cast<std::uint32_t>(Ticks);
}

int ParseLogHeader(std::string_view line) {
    // Blanks in the pattern "Corvane [LOGVERSION %d]" match any run of white space.
    SkipSpace(line);
    if (!SkipLiteral(line, "Corvane"))
        return -1;
    SkipSpace(line);
    if (!SkipLiteral(line, "[LOGVERSION"))
        return -1;
    SkipSpace(line);
    bool negative = false;
    if (!line.empty() && (line.front() == '+' || line.front() == '-')) {
        negative = line.front() == '-';
        line.remove_prefix(1);
    }
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line.front())))
        return -1;
    // Saturated, so a huge version still reads as a newer one; negative ones as 0.
    std::int64_t version = 0;
    for (; !line.empty() && std::isdigit(static_cast<unsigned char>(line.front()));
         line.remove_prefix(1))
        version = std::min<std::int64_t>(version * 10 + (line.front() - '0'), INT32_MAX);
    return negative ? 0 : static_cast<int>(version);
}

bool ParseLogLine(std::string_view line, CLogEntry& entry) {
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos)
        return false;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos)
        return false;
    const std::size_t tab3 = line.find('\t', tab2 + 1);
    if (tab3 == std::string_view::npos)
        return false;

    entry.Seconds = LeadingNumber(line);
    const std::size_t dot = line.find('.');
    entry.Ticks = dot < tab1 ? LeadingNumber(line.substr(dot + 1)) : 0;
    entry.Kind = LeadingNumber(line.substr(tab1 + 1));
    entry.Action = LeadingNumber(line.substr(tab2 + 1));
    entry.Message = std::string(line.substr(tab3 + 1));
    return true;
}

bool CLogFilter::Accepts(const CLogEntry& entry, std::int64_t now) const {
    const bool kindShown[] = {User, Scheduled, Error};
    if (entry.Kind >= 0 && entry.Kind <= 2 && !kindShown[entry.Kind])
        return false;
    if ((entry.Action == 0 && !Backup) || (entry.Action == 1 && !Restore))
        return false;
    if (!Display)
        return true;
    const int unit = Unit >= 0 && Unit <= 3 ? Unit : 1;
    const std::int64_t threshold =
        now - (static_cast<std::int64_t>(Number) + 1) * UnitSeconds[unit];
    // Compared as unsigned 32-bit values, like the seconds stored in the entries.
    return static_cast<std::uint32_t>(entry.Seconds) >= static_cast<std::uint32_t>(threshold);
}

std::string LogReadStatusText(LogReadStatus status) {
    switch (status) {
    case LogReadStatus::OpenFailed:
        return "Failed to open log file.";
    case LogReadStatus::Empty:
        return "The log file is empty.";
    case LogReadStatus::ReadFailed:
        return "Failed to read from log file.";
    case LogReadStatus::NewerVersion:
        return "This log file was created with a newer version of Corvane.\n"
               "Please download the new version to open it.";
    case LogReadStatus::Ok:
    case LogReadStatus::Stopped:
        break;
    }
    return {};
}

LogReadStatus ReadLog(std::istream& in, const LogEntrySink& sink) {
    std::string line;
    if (!std::getline(in, line))
        return in.eof() ? LogReadStatus::Empty : LogReadStatus::ReadFailed;
    RemoveLineEnd(line);
    const int version = ParseLogHeader(line);
    if (version < 0)
        return LogReadStatus::ReadFailed;
    if (version > LogFormatVersion)
        return LogReadStatus::NewerVersion;
    std::getline(in, line); // the separator line, whatever it holds
    CLogEntry entry;
    while (std::getline(in, line)) {
        // A last line without its line end is still being written by a run.
        if (in.eof())
            break;
        if (!ParseLogLine(line, entry))
            continue;
        if (!sink(entry))
            return LogReadStatus::Stopped;
    }
    return in.bad() ? LogReadStatus::ReadFailed : LogReadStatus::Ok;
}

LogReadStatus ReadLogFile(const std::string& path, const LogEntrySink& sink) {
    std::error_code error;
    const std::unique_ptr<std::istream> in = OpenInputFile(path, error);
    if (!in)
        return LogReadStatus::OpenFailed;
    return ReadLog(*in, sink);
}

} // namespace corvane
