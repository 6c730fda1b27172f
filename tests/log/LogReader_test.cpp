// Tests of the log reader: header versions, line parsing, sort keys and the viewer's filter.
#include "log/LogReader.h"
#include "support/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace corvane {
namespace {

// A header line and what ParseLogHeader should return for it; -1 means the line is no header.
struct HeaderCase {
    const char* Line;
    int Version;
};

TEST(LogReaderTest, HeaderVersions) {
    // Leading zeros are read, the blank before the bracket is optional and extra blanks before the
    // number are allowed; a number too large clamps to INT32_MAX, a negative one gives 0, and no
    // number, a non-numeric one or another or lowercase name gives -1.
    const HeaderCase cases[] = {
        {"Corvane [LOGVERSION 002]", 2},
        {"Corvane [LOGVERSION 1]", 1},
        {"Corvane [LOGVERSION 3]", 3},
        {"Corvane[LOGVERSION  7]", 7},
        {"Corvane [LOGVERSION 99999999999999]", INT32_MAX},
        {"Corvane [LOGVERSION -4]", 0},
        {"Corvane [LOGVERSION x]", -1},
        {"Corvane [LOGVERSION ]", -1},
        {"Backup [LOGVERSION 2]", -1},
        {"corvane [LOGVERSION 2]", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseLogHeader(c.Line), c.Version) << c.Line;
}

// A line, whether ParseLogLine should accept it, and the fields expected when it does.
struct LineCase {
    const char* Line;
    bool Parsed;
    std::int32_t Seconds, Ticks;
    int Kind, Action;
    const char* Message;
};

TEST(LogReaderTest, EntryLines) {
    // The ticks part is optional and may be negative, empty kind and action fields read as 0, tabs
    // after the third belong to the message, a trailing CR is dropped, and a line with fewer than
    // three tabs is refused.
    const LineCase cases[] = {
        {"1765000000.123\t0\t1\tBackup started for 'A'", true, 1765000000, 123, 0, 1,
         "Backup started for 'A'"},
        {"1765000000.-5\t2\t0\tmsg", true, 1765000000, -5, 2, 0, "msg"},
        {"1765000000\t1\t0\tno ticks", true, 1765000000, 0, 1, 0, "no ticks"},
        // a "." after the first TAB is not the ticks' dot
        {"17\t1.5\t0\tx", true, 17, 0, 1, 0, "x"},
        {"17.3\t\t\ttabs\tinside\tmessage", true, 17, 3, 0, 0, "tabs\tinside\tmessage"},
        {"17.3\t2\t1\tCRLF line\r", true, 17, 3, 2, 1, "CRLF line"},
        {"17.3\t2\t1\t", true, 17, 3, 2, 1, ""},
        // seconds beyond 2038 wrap to a signed 32-bit value
        {"4294967297.1\t0\t0\tlate", true, 1, 1, 0, 0, "late"},
        {"17.3\t2\tonly two tabs", false, 0, 0, 0, 0, ""},
        {"", false, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        CLogEntry entry;
        // ASSERT stops the test at a wrong result, before fields of a refused line would be
        // compared.
        ASSERT_EQ(ParseLogLine(c.Line, entry), c.Parsed) << c.Line;
        if (!c.Parsed)
            continue;
        EXPECT_EQ(entry.Seconds, c.Seconds) << c.Line;
        EXPECT_EQ(entry.Ticks, c.Ticks) << c.Line;
        EXPECT_EQ(entry.Kind, c.Kind) << c.Line;
        EXPECT_EQ(entry.Action, c.Action) << c.Line;
        EXPECT_EQ(entry.Message, c.Message) << c.Line;
    }
}

TEST(LogReaderTest, SortKeyOrdersBySecondsThenTicks) {
    CLogEntry a, b, c;
    ParseLogLine("100.999\t0\t0\ta", a);
    ParseLogLine("100.1000\t0\t0\tb", b);
    ParseLogLine("101.5\t0\t0\tc", c);
    EXPECT_LT(a.SortKey(), b.SortKey());
    EXPECT_LT(b.SortKey(), c.SortKey());
    EXPECT_EQ(c.SortKey(), (std::uint64_t{101} << 32) | 5u);
}

// A fixed reading time keeps the reader's time checks the same on every run.
constexpr std::int64_t kNow = 1'765'000'000;

// An entry line written `age` seconds before kNow.
std::string At(std::int64_t age, const std::string& message, const char* end = "\n") {
    // Ticks are always 1 and kind and action 0; `end` lets a test end the line with CR LF or leave
    // it open.
    return std::to_string(kNow - age) + ".1\t0\t0\t" + message + end;
}

// Collects every entry handed to the sink; returning true tells ReadLog to go on.
std::vector<CLogEntry> ReadAll(const std::string& text, CLogReadResult& result) {
    std::istringstream in(text);
    std::vector<CLogEntry> entries;
    result = ReadLog(in, kNow, [&](const CLogEntry& e) {
        entries.push_back(e);
        return true;
    });
    return entries;
}

std::vector<std::string> Messages(const std::vector<CLogEntry>& entries) {
    std::vector<std::string> messages;
    for (const CLogEntry& entry : entries)
        messages.push_back(entry.Message);
    return messages;
}

TEST(LogReaderTest, WholeFiles) {
    CLogReadResult result;
    EXPECT_TRUE(ReadAll("", result).empty());
    // An empty input has its own status, apart from a header with no entries, which is Ok.
    EXPECT_EQ(result.Status, LogReadStatus::Empty);
    EXPECT_EQ(LogReadStatusText(result.Status), "The log file is empty.");

    EXPECT_TRUE(ReadAll("Corvane [LOGVERSION 002]\n-\n", result).empty());
    EXPECT_EQ(result.Status, LogReadStatus::Ok);
    EXPECT_EQ(result.Damaged, 0u);

    // A header with version 3 stops the read with NewerVersion.
    ReadAll("Corvane [LOGVERSION 003]\n-\n" + At(1, "x"), result);
    EXPECT_EQ(result.Status, LogReadStatus::NewerVersion);
    EXPECT_EQ(LogReadStatusText(result.Status),
              "This log file was created with a newer version of Corvane.\n"
              "Please download the new version to open it.");

    // CR LF and LF lines mixed, any second line.
    const auto entries = ReadAll("Corvane [LOGVERSION 002]\r\nwhatever\r\n" +
                                     At(20, "first", "\r\n") + At(10, "second"),
                                 result);
    // Whatever the second line holds after a valid header, it is skipped, and CR LF and LF line
    // ends are read alike.
    EXPECT_EQ(result.Status, LogReadStatus::Ok);
    EXPECT_EQ(Messages(entries), std::vector<std::string>({"first", "second"}));
    EXPECT_EQ(result.Damaged, 0u);
}

// Lines that cannot be entries, or whose time cannot be real at the moment of reading, are
// counted and skipped; the entries around them are read.
TEST(LogReaderTest, DamagedLinesAreCountedAndSkipped) {
    const std::string now = std::to_string(kNow);
    // Accepted times run from 631152000 through one day after the reading time, both ends
    // included: 631151999 and kNow + 86401 fall just outside. The nine damaged lines are three
    // without three tabs (one of them empty), one whose seconds field cannot be read, and five
    // whose times are out of that span or unreadable.
    const std::string log = "Corvane [LOGVERSION 002]\n-\n" + At(5, "before") +
                            "garbage without tabs\n"
                            "12\t0\n"
                            "\n"
                            "\x01\xff\xfe\t\t\t\n"
                            "0.1\t2\t0\t1970\n"
                            "631151999\t0\t0\tlast second of 1989\n"
                            "631152000\t0\t0\t1990\n" +
                            std::to_string(kNow + 86400) + "\t0\t0\ta day ahead\n" +
                            std::to_string(kNow + 86401) +
                            "\t0\t0\tmore than a day ahead\n"
                            "3000000000.5\t0\t0\t2065\n"
                            "-1\t0\t0\t2106\n" +
                            At(1, "after");
    CLogReadResult result;
    const auto entries = ReadAll(log, result);
    EXPECT_EQ(result.Status, LogReadStatus::Ok);
    EXPECT_EQ(Messages(entries),
              std::vector<std::string>({"before", "1990", "a day ahead", "after"}));
    EXPECT_EQ(result.Damaged, 9u);
}

// A log whose start was damaged stays readable; its second line is only skipped as the
// separator when the header is there or when it is one.
TEST(LogReaderTest, DamagedStartOfTheFile) {
    // A named input, the messages it should yield and how many lines should count as damaged.
    struct Case {
        const char* Name;
        std::string Text;
        std::vector<std::string> Messages;
        std::size_t Damaged;
    };
    // With a damaged first line, a second line of exactly "-" is skipped unnoticed and any other
    // is read as usual; after a valid header the second line is skipped whatever it holds, even an
    // entry. A first line without a line end is left out and not counted.
    const Case cases[] = {
        {"damaged header",
         std::string("Corv\0\x13ne [LOG\n-\n", 16) + At(2, "a") + At(1, "b"),
         {"a", "b"},
         1},
        {"no separator", "garbage\n" + At(2, "a") + At(1, "b"), {"a", "b"}, 1},
        {"damaged separator too", "garbage\n--x\n" + At(1, "b"), {"b"}, 2},
        {"entries from the start", At(3, "a") + "-\n" + At(2, "b"), {"a", "b"}, 0},
        {"header, then an entry as the second line",
         "Corvane [LOGVERSION 002]\n" + At(2, "a"),
         {},
         0},
        {"only a header being written", "Corvane [LOGVE", {}, 0},
        {"only a damaged line being written", "\x7f\x45LF\x02\x01", {}, 0},
    };
    for (const Case& c : cases) {
        CLogReadResult result;
        const auto entries = ReadAll(c.Text, result);
        EXPECT_EQ(result.Status, LogReadStatus::Ok) << c.Name;
        EXPECT_EQ(Messages(entries), c.Messages) << c.Name;
        EXPECT_EQ(result.Damaged, c.Damaged) << c.Name;
    }
}

// A run may be appending while the viewer reads: a last line without its line end is not yet
// an entry, however complete its fields look, and not a damaged one either.
TEST(LogReaderTest, PartialLastLineIsLeftOut) {
    // Tails without a line end: a full entry, an entry ending in a lone CR, and two fragments of
    // fields; none is read or counted as damaged.
    const std::string tails[] = {At(0, "third", ""), At(0, "third", "\r"), "1765000000.5\t0", "1"};
    for (const std::string& tail : tails) {
        CLogReadResult result;
        const auto entries =
            ReadAll("Corvane [LOGVERSION 002]\n-\n" + At(1, "first") + tail, result);
        EXPECT_EQ(result.Status, LogReadStatus::Ok) << tail;
        EXPECT_EQ(Messages(entries), std::vector<std::string>{"first"}) << tail;
        EXPECT_EQ(result.Damaged, 0u) << tail;
    }
}

// Long messages are cut to 4096 characters and marked; of a huge line only the start is kept,
// and the lines after it are read as usual.
TEST(LogReaderTest, LongLinesAreCut) {
    // The marker appended to a message that was cut.
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string umlaut = "\xC3\xBC";
    std::string umlauts;
    // 4096 two-byte characters plus an x: the limit counts characters, not bytes, so all 4096 are
    // kept and only the x goes.
    for (int i = 0; i < 4096; ++i)
        umlauts += umlaut;
    const std::string exact(4096, 'e');
    // A 5 MiB line, of which the reader keeps only the start.
    const std::string huge(5 * 1024 * 1024, 'h');
    // Exactly 4096 characters stay whole and 4097 are cut; the huge message is followed by a huge
    // line with no fields, which is the one damaged line.
    const std::string log = "Corvane [LOGVERSION 002]\n-\n" + At(6, exact) +
                            At(5, exact + "x", "\r\n") + At(4, umlauts + "x") + At(3, huge) + huge +
                            "\n" + At(1, "after");
    CLogReadResult result;
    const auto entries = ReadAll(log, result);
    EXPECT_EQ(result.Status, LogReadStatus::Ok);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].Message, exact);
    EXPECT_EQ(entries[1].Message, exact + ellipsis);
    // Cut between characters, never inside one.
    EXPECT_EQ(entries[2].Message, umlauts + ellipsis);
    EXPECT_EQ(entries[3].Message, std::string(4096, 'h') + ellipsis);
    EXPECT_EQ(entries[4].Message, "after");
    // A huge line without the fields of an entry.
    EXPECT_EQ(result.Damaged, 1u);
}

// Every kept fuzz input (seeds and inputs that once failed) reads without fault.
TEST(LogReaderTest, FuzzCorpusReplays) {
    // CORVANE_SOURCE_DIR names the source tree; without it the tree is taken as three folders
    // above the path __FILE__ gives for this file.
    const char* source = std::getenv("CORVANE_SOURCE_DIR");
    const std::filesystem::path root =
        source ? std::filesystem::path(source)
               : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    const auto corpus = root / "fuzz/corpus/log_reader";
    // A missing corpus fails the test rather than passing with nothing read.
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        std::istringstream in(test::ReadFile(item.path()));
        ReadLog(in, kNow, [](const CLogEntry&) { return true; });
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST(LogReaderTest, SinkCanStopReading) {
    std::istringstream in("Corvane [LOGVERSION 002]\n-\n" + At(2, "a") + At(1, "b"));
    int seen = 0;
    // The sink returns false on the first entry, so b is never offered and the result is Stopped.
    const CLogReadResult result = ReadLog(in, kNow, [&](const CLogEntry&) { return ++seen < 1; });
    EXPECT_EQ(result.Status, LogReadStatus::Stopped);
    EXPECT_EQ(seen, 1);
}

class LogReaderFileTest : public test::TempDirTest {};

// Reading never creates the log: a missing file gives OpenFailed and still does not exist
// afterwards.
TEST_F(LogReaderFileTest, MissingFileIsNotCreated) {
    EXPECT_EQ(ReadLogFile(S("none.log"), kNow, [](const CLogEntry&) { return true; }).Status,
              LogReadStatus::OpenFailed);
    EXPECT_FALSE(std::filesystem::exists(P("none.log")));
    EXPECT_EQ(LogReadStatusText(LogReadStatus::OpenFailed), "Failed to open log file.");
}

// A log only its owner may read, opened by an ordinary user.
TEST_F(LogReaderFileTest, UnreadableFileFailsToOpen) {
    // Root is needed to make a file only its owner may read and then read it from a child without
    // those rights.
    CORVANE_SKIP_UNLESS_ROOT("reads a root-only file as another user");
    test::WriteFile(P("private.log"), "Corvane [LOGVERSION 002]\n-\n1.1\t0\t0\tx\n");
    std::filesystem::permissions(P("private.log"), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);
    // The directory is opened to everyone, so only the file's own permissions keep the child out.
    std::filesystem::permissions(Dir, std::filesystem::perms::all);
    const std::string path = S("private.log");
    // The child returns the read status as an int, compared with OpenFailed below.
    const int result = test::RunInUnprivilegedChild([&] {
        return static_cast<int>(
            ReadLogFile(path, kNow, [](const CLogEntry&) { return true; }).Status);
    });
    EXPECT_EQ(result, static_cast<int>(LogReadStatus::OpenFailed));
}

// Sets only the fields the filter looks at; Seconds is narrowed to 32 bits.
CLogEntry Entry(std::int64_t seconds, int kind, int action) {
    CLogEntry entry;
    entry.Seconds = static_cast<std::int32_t>(seconds);
    entry.Kind = kind;
    entry.Action = action;
    return entry;
}

// Number counts from 0, so Number 0 in hours means one hour and 29 in unit 3 means thirty months
// of 30 days; an entry exactly at the limit is shown, and Display off removes the age limit.
TEST(LogFilterTest, AgeLimitOfOneHour) {
    const std::int64_t now = 1765000000;
    CLogFilter filter;
    filter.Display = true;
    filter.Number = 0; // 1
    filter.Unit = 0;   // hours
    EXPECT_TRUE(filter.Accepts(Entry(now - 59 * 60, 0, 0), now));
    EXPECT_TRUE(filter.Accepts(Entry(now - 3600, 0, 0), now));
    EXPECT_FALSE(filter.Accepts(Entry(now - 61 * 60, 0, 0), now));
    filter.Display = false;
    EXPECT_TRUE(filter.Accepts(Entry(now - 61 * 60, 0, 0), now));

    filter.Display = true;
    filter.Number = 29; // 30 months of 30 days
    filter.Unit = 3;
    EXPECT_TRUE(filter.Accepts(Entry(now - 899 * 86400, 0, 0), now));
    EXPECT_FALSE(filter.Accepts(Entry(now - 901 * 86400, 0, 0), now));
}

// Each unit at its boundary: an entry exactly (number + 1) units old is still shown, one
// second older is not.
TEST(LogFilterTest, AgeBoundaryOfEachUnit) {
    struct Case {
        int Number;
        int Unit;
        std::int64_t Span;
    };
    // Units 0 to 3 are hours, days, weeks and 30-day months, of 3600, 86400, 604800 and 2592000
    // seconds; each span is Number + 1 units.
    const Case cases[] = {
        {0, 0, 3600},
        {6, 1, 7 * 86400},
        {1, 2, 2 * 604800},
        {2, 3, 3 * 2592000},
    };
    const std::int64_t now = 1765000000;
    for (const Case& c : cases) {
        CLogFilter filter;
        filter.Display = true;
        filter.Number = c.Number;
        filter.Unit = c.Unit;
        EXPECT_TRUE(filter.Accepts(Entry(now - c.Span, 0, 0), now)) << c.Unit;
        EXPECT_FALSE(filter.Accepts(Entry(now - c.Span - 1, 0, 0), now)) << c.Unit;
        // An entry from the current second is always inside the limit.
        EXPECT_TRUE(filter.Accepts(Entry(now, 0, 0), now)) << c.Unit;
    }
}

TEST(LogFilterTest, KindAndActionBoxes) {
    CLogFilter filter;
    // Error, User and Scheduled switch kinds 2, 0 and 1; kind 3 has no box and is let through.
    filter.Error = filter.User = filter.Scheduled = false;
    for (int kind = 0; kind <= 2; ++kind)
        EXPECT_FALSE(filter.Accepts(Entry(0, kind, 0), 0)) << kind;
    EXPECT_TRUE(filter.Accepts(Entry(0, 3, 0), 0));

    CLogFilter actions;
    // Backup switches action 0 and Restore action 1; other actions, even 7, are never hidden.
    actions.Backup = false;
    EXPECT_FALSE(actions.Accepts(Entry(0, 0, 0), 0));
    EXPECT_TRUE(actions.Accepts(Entry(0, 0, 1), 0));
    EXPECT_TRUE(actions.Accepts(Entry(0, 0, 7), 0));
    actions.Restore = false;
    actions.Backup = true;
    EXPECT_FALSE(actions.Accepts(Entry(0, 2, 1), 0));

    CLogFilter errorsOnly;
    errorsOnly.User = errorsOnly.Scheduled = false;
    EXPECT_TRUE(errorsOnly.Accepts(Entry(0, 2, 0), 0));
    EXPECT_FALSE(errorsOnly.Accepts(Entry(0, 1, 0), 0));
}

} // namespace
} // namespace corvane
