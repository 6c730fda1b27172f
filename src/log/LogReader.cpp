// Log reader: header check, entry parsing and the viewer's age, kind and action filter.
#include "log/LogReader.h"

#include "platform/FileContent.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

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
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// `text` cut before its character number `chars` + 1, never inside a UTF-8 sequence;
// npos when it has no more characters than that.
std::size_t CutPosition(std::string_view text, std::size_t chars) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i]))
            continue;
        if (seen++ == chars)
            return i;
    }
    return std::string_view::npos;
}

// Lines of a stream, read in blocks; of each line only its first LogLineKeptBytes bytes are
// kept and the rest is passed over.
class CLineReader {
  public:
    explicit CLineReader(std::istream& in) : In(in), Block(64 * 1024) {}

    // The next line without its LF; false at the end of the input. `ended` tells whether the
    // line had its LF, `cut` whether bytes of it were passed over.
    bool Next(std::string& line, bool& ended, bool& cut) {
        line.clear();
        ended = cut = false;
        bool any = false;
        while (Pos < End || Fill()) {
            any = true;
            const char* start = Block.data() + Pos;
            const auto* lf = static_cast<const char*>(std::memchr(start, '\n', End - Pos));
            const std::size_t length = lf ? static_cast<std::size_t>(lf - start) : End - Pos;
            const std::size_t room = LogLineKeptBytes - std::min(line.size(), LogLineKeptBytes);
            line.append(start, std::min(length, room));
            cut = cut || length > room;
            Pos += length;
            if (lf) {
                ++Pos;
                ended = true;
                return true;
            }
        }
        return any;
    }
    bool Failed() const { return In.bad(); }

  private:
    bool Fill() {
        if (!In.good())
            return false;
        In.read(Block.data(), static_cast<std::streamsize>(Block.size()));
        Pos = 0;
        End = static_cast<std::size_t>(In.gcount());
        return End > 0;
    }

    std::istream& In;
    std::vector<char> Block;
    std::size_t Pos = 0;
    std::size_t End = 0;
};

// Parses an entry line of which bytes beyond the kept ones were passed over when `lineCut`.
bool ParseEntry(std::string_view line, bool lineCut, CLogEntry& entry) {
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
    const std::string_view message = line.substr(tab3 + 1);
    const std::size_t cut = CutPosition(message, LogMessageChars);
    entry.Message = std::string(message.substr(0, cut));
    if (cut != std::string_view::npos || lineCut)
        entry.Message += kEllipsis;
    return true;
}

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
    return ParseEntry(line, false, entry);
}

bool IsPlausibleLogTime(const CLogEntry& entry, std::int64_t now) {
    const std::int64_t seconds = static_cast<std::uint32_t>(entry.Seconds);
    return seconds >= LogEarliestSeconds && seconds <= now + LogFutureSlackSeconds;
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

CLogReadResult ReadLog(std::istream& in, std::int64_t now, const LogEntrySink& sink) {
    CLogReadResult result;
    CLineReader lines(in);
    std::string line;
    bool ended = false;
    bool cut = false;
    if (!lines.Next(line, ended, cut)) {
        result.Status = lines.Failed() ? LogReadStatus::ReadFailed : LogReadStatus::Empty;
        return result;
    }
    RemoveLineEnd(line);
    const int version = ParseLogHeader(line);
    if (version > LogFormatVersion) {
        result.Status = LogReadStatus::NewerVersion;
        return result;
    }
    CLogEntry entry;
    // Passes one line on as an entry or counts it; false when the sink asks to stop.
    auto take = [&] {
        if (!ParseEntry(line, cut, entry) || !IsPlausibleLogTime(entry, now)) {
            ++result.Damaged;
            return true;
        }
        return sink(entry);
    };
    // A last line without its line end is still being written by a run: never taken.
    const bool header = version >= 0;
    if (!header && ended && !take())
        return {LogReadStatus::Stopped, result.Damaged};
    if (ended && lines.Next(line, ended, cut) && ended) {
        RemoveLineEnd(line);
        const bool separator = header || line == "-";
        if (!separator && !take())
            return {LogReadStatus::Stopped, result.Damaged};
        while (lines.Next(line, ended, cut) && ended)
            if (!take())
                return {LogReadStatus::Stopped, result.Damaged};
    }
    if (lines.Failed())
        result.Status = LogReadStatus::ReadFailed;
    return result;
}

CLogReadResult ReadLogFile(const std::string& path, std::int64_t now, const LogEntrySink& sink) {
    std::error_code error;
    const std::unique_ptr<std::istream> in = OpenInputFile(path, error);
    if (!in)
        return {LogReadStatus::OpenFailed, 0};
    return ReadLog(*in, now, sink);
}

} // namespace corvane
