// Tests of the log writer: header, line format, line breaks, failures and threads.
#include "log/LogFile.h"
#include "log/LogReader.h"
#include "settings/Settings.h"
#include "support/TestEnv.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// Fixture with a target that is switched on, writes corvane.log in the test's directory, and
// appends every failure text its reporter gets to Reported, so tests check reports without any
// window.
class LogFileTest : public test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The base set-up runs first, since S builds the file name inside the directory it belongs
        // to.
        Target = {true, S("corvane.log"),
                  [this](const std::string& text) { Reported.push_back(text); }};
    }
    // Splits the log into lines without their line ends; getline also returns a last line that has
    // no newline, and an empty file gives no lines.
    std::vector<std::string> Lines() const {
        std::istringstream in(test::ReadFile(P("corvane.log")));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    CLogTarget Target;
    std::vector<std::string> Reported;
};

// A switched-off target returns 1 as a success does, yet creates no file and reports nothing.
TEST_F(LogFileTest, OffWritesNothingAndReturnsOne) {
    Target.Activate = false;
    EXPECT_EQ(LogEvent(Target, LogUserEvent, 0, "%s started for '%s'", "Backup", "Docs"), 1);
    EXPECT_FALSE(std::filesystem::exists(P("corvane.log")));
    EXPECT_TRUE(Reported.empty());
}

// CSettings can be passed where a target is taken; LogActivate and LogFileName decide whether and
// where the entry goes.
TEST_F(LogFileTest, SettingsChooseWhetherAndWhere) {
    CSettings settings;
    settings.LogFileName = S("corvane.log");
    settings.LogActivate = false;
    EXPECT_EQ(LogEvent(settings, LogUserEvent, 0, "%s completed for '%s'", "Backup", "A"), 1);
    EXPECT_FALSE(std::filesystem::exists(P("corvane.log")));
    settings.LogActivate = true;
    EXPECT_EQ(LogEvent(settings, LogUserEvent, 0, "%s completed for '%s'", "Backup", "A"), 1);
    const auto lines = Lines();
    // Header, separator and one entry: the first call, made while switched off, left no trace.
    ASSERT_EQ(lines.size(), 3u);
    // An entry line is seconds, a dot and ticks that may be negative, then kind, action and
    // message separated by tabs.
    EXPECT_TRUE(
        std::regex_match(lines[2], std::regex(R"(\d+\.-?\d+\t0\t0\tBackup completed for 'A')")))
        << lines[2];
}

// Each settings object shows its own log failures: two windows' settings never see each
// other's, and neither reaches the target's reporter of this fixture.
TEST_F(LogFileTest, SettingsShowTheirOwnFailures) {
    std::vector<std::string> first, second;
    CSettings one, two;
    one.ShowLogFailure = [&](const std::string& text) { first.push_back(text); };
    two.ShowLogFailure = [&](const std::string& text) { second.push_back(text); };
    for (CSettings* settings : {&one, &two}) {
        settings->LogActivate = true;
        // A folder that does not exist makes opening fail, so each call reports.
        settings->LogFileName = S("missing/corvane.log");
    }
    // -1 marks a lost entry, and only the reporter of the settings that logged it hears of it.
    EXPECT_EQ(LogEvent(one, LogUserEvent, 0, "lost"), -1);
    EXPECT_EQ(first, std::vector<std::string>{"Failed to create log file."});
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(Reported.empty());
}

TEST_F(LogFileTest, FirstEntryGetsHeaderLaterOnesDoNot) {
    // Reading the clock before and after the calls lets the test check that the entry's seconds
    // are the time of writing.
    const auto before = std::time(nullptr);
    EXPECT_EQ(LogEvent(Target, LogScheduledEvent, 1, "%s started for '%s'", "Restore", "Docs"), 1);
    EXPECT_EQ(LogEvent(Target, LogErrorEvent, 1, "Failed to access %s", "/x"), 1);
    const auto after = std::time(nullptr);

    const auto lines = Lines();
    // Header and separator appear once, then two entries.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Corvane [LOGVERSION 002]");
    EXPECT_EQ(lines[1], "-");
    const std::regex entry(R"((\d+)\.-?\d+\t1\t1\tRestore started for 'Docs')");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[2], match, entry)) << lines[2];
    const auto seconds = std::stoll(match[1]);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    // LogScheduledEvent was written as kind 1 and LogErrorEvent as kind 2; the action argument 1
    // shows up in the next field.
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(\d+\.-?\d+\t2\t1\tFailed to access /x)")));
}

TEST_F(LogFileTest, EmptyFileGetsHeaderNonEmptyFileDoesNot) {
    test::WriteFile(P("corvane.log"), "");
    LogEvent(Target, LogUserEvent, 0, "one");
    // An existing but empty file is treated as new and gets header, separator and the entry.
    EXPECT_EQ(Lines().size(), 3u);

    test::WriteFile(P("other.log"), "kept\n");
    LogEvent({true, S("other.log"), {}}, LogUserEvent, 0, "two");
    const std::string text = test::ReadFile(P("other.log"));
    // rfind at position 0 checks that the old text still opens the file: entries are appended and
    // nothing before them is rewritten.
    EXPECT_EQ(text.rfind("kept\n", 0), 0u);
    EXPECT_EQ(text.find("LOGVERSION"), std::string::npos);
}

TEST_F(LogFileTest, DeletedFileStartsAgainWithHeader) {
    // Whether to write the header is decided at each call from the file itself, so a deleted log
    // starts over with one.
    LogEvent(Target, LogUserEvent, 0, "one");
    std::filesystem::remove(P("corvane.log"));
    LogEvent(Target, LogUserEvent, 0, "two");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Corvane [LOGVERSION 002]");
}

TEST_F(LogFileTest, LineBreaksBecomeBlanksAndTabsReadBack) {
    // CR LF becomes two blanks and a lone LF one, so the entry stays on one line, while the tab
    // inside the message is kept.
    LogEventText(Target, LogErrorEvent, 0, "first\r\nsecond\nthird\tfourth");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);

    std::istringstream in(test::ReadFile(P("corvane.log")));
    std::vector<CLogEntry> entries;
    const CLogReadResult result = ReadLog(in, std::time(nullptr), [&](const CLogEntry& e) {
        entries.push_back(e);
        return true;
    });
    EXPECT_EQ(result.Status, LogReadStatus::Ok);
    EXPECT_EQ(result.Damaged, 0u);
    ASSERT_EQ(entries.size(), 1u);
    // The reader takes everything after the third tab as the message, so the inner tab survives
    // the round trip.
    EXPECT_EQ(entries[0].Message, "first  second third\tfourth");
    EXPECT_EQ(entries[0].Kind, 2);
}

// A failure is reported on every call, not just the first, and the missing folders are not
// created.
TEST_F(LogFileTest, UnopenablePathReportsEveryTime) {
    Target.FileName = S("missing/folder/corvane.log");
    EXPECT_EQ(LogEvent(Target, LogUserEvent, 0, "one"), -1);
    EXPECT_EQ(LogEvent(Target, LogUserEvent, 0, "two"), -1);
    EXPECT_EQ(Reported, (std::vector<std::string>{"Failed to create log file.",
                                                  "Failed to create log file."}));
    EXPECT_FALSE(std::filesystem::exists(P("missing")));
}

// /dev/full opens and takes the write into its buffer, then fails on the flush: a lost entry
// is reported, not passed over.
TEST_F(LogFileTest, EntryThatCannotBeWrittenIsReported) {
    // The path is given as it is, outside the test directory.
    Target.FileName = "/dev/full";
    // Opening works, so the failure shows as a write failure and not as a create failure.
    EXPECT_EQ(LogEvent(Target, LogErrorEvent, 0, "lost"), -1);
    EXPECT_EQ(Reported, std::vector<std::string>{"Failed to write log file."});
}

TEST_F(LogFileTest, ConcurrentWritersKeepLinesWhole) {
    // Four threads write 250 entries each, each with 100 x's, so writes that interleaved would
    // show up as broken or merged lines.
    constexpr int threads = 4, perThread = 250;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                LogEvent(Target, LogErrorEvent, t % 2, "thread %d entry %d %s", t, i,
                         std::string(100, 'x').c_str());
        });
    for (auto& worker : workers)
        worker.join();

    const auto lines = Lines();
    // Exactly one header and separator: writers arriving at once must not each add one.
    ASSERT_EQ(lines.size(), 2u + threads * perThread);
    // Every line is one whole entry of kind 2, with action 0 or 1 from t % 2.
    const std::regex entry(R"(\d+\.-?\d+\t2\t[01]\tthread \d entry \d+ x{100})");
    for (std::size_t i = 2; i < lines.size(); ++i)
        ASSERT_TRUE(std::regex_match(lines[i], entry)) << lines[i];
}

} // namespace
} // namespace corvane
