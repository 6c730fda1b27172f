// Tests of the session file forms: the XML document written and read, and the legacy text
// versions 1 and 2.
#include "session/Session.h"
#include "session/SessionFile.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvane {
namespace {

// Every scheduler field gets its own non-default value, so a swapped or dropped field shows up in
// a comparison. The name holds &, <, > and quotes to test escaping. The same entry object is added
// twice: the first copy keeps "tmp;cache" and Recursive 0, the second gets the new source, no
// excluded folders and Recursive 1.
void FillSample(CSession& session) {
    session.ActiveSet = 1;
    CSet first;
    first.Name = "Docs & <Pictures> \"A\"";
    first.ActiveAction = ActionKind::Restore;
    first.LastDestinationFolder = "/media/ann/USB";
    CBackup entry;
    entry.SourceFolder = "<USERPROFILE>/Documents";
    entry.DestinationFolder = "/media/ann/USB";
    entry.ExcludeFolders = "tmp;cache";
    entry.IncludeFiles = "*.*";
    entry.ExcludeFiles = "*.bak";
    entry.Recursive = 0;
    first.AddBackup(entry);
    entry.SourceFolder = "/srv/a b";
    entry.ExcludeFolders.clear();
    entry.Recursive = 1;
    first.AddBackup(entry);
    first.Scheduler.Active = 1;
    first.Scheduler.Action = 1;
    first.Scheduler.Condition = 3;
    first.Scheduler.HourlyMinutes = 5;
    first.Scheduler.DailyHour = 6;
    first.Scheduler.DailyMinute = 7;
    first.Scheduler.WeeklyHour = 8;
    first.Scheduler.WeeklyMinute = 9;
    first.Scheduler.MonthlyHour = 10;
    first.Scheduler.MonthlyMinute = 11;
    first.Scheduler.Weekday = 6;
    first.Scheduler.Monthday = 27;
    first.Scheduler.SendEmail = 1;
    first.Scheduler.Email = "ann@example.org";
    session.AddSet(first);
    CSet second;
    second.Name = "Empty";
    session.AddSet(second);
}

// Besides Equals, ActiveSet and each set's ActiveAction and LastDestinationFolder are compared one
// by one.
void ExpectSameSessions(const CSession& read, const CSession& written) {
    EXPECT_TRUE(read.Equals(written));
    EXPECT_EQ(read.ActiveSet, written.ActiveSet);
    ASSERT_EQ(read.SetCount(), written.SetCount());
    for (std::ptrdiff_t i = 0; i < read.SetCount(); ++i) {
        EXPECT_EQ(read.SetAt(i).ActiveAction, written.SetAt(i).ActiveAction);
        EXPECT_EQ(read.SetAt(i).LastDestinationFolder, written.SetAt(i).LastDestinationFolder);
    }
}

TEST(SessionFileTest, WrittenDocumentHasOneElementPerLine) {
    CSession session;
    CSet set;
    set.Name = "A&B";
    CBackup entry;
    entry.SourceFolder = "/s";
    entry.DestinationFolder = "/d";
    set.AddBackup(entry);
    set.Scheduler.Condition = 1;
    session.AddSet(set);
    // The written form has version "003", no declaration line, CRLF after every element and
    // self-closing tags for empty texts. It escapes & as &amp; and writes RECURSIVE 1 for a
    // default entry.
    EXPECT_EQ(BuildSessionDocument(session), "<SESSION version=\"003\">\r\n"
                                             "<ACTIVESET>0</ACTIVESET>\r\n"
                                             "<SET>\r\n"
                                             "<NAME>A&amp;B</NAME>\r\n"
                                             "<ACTIVEACTION>0</ACTIVEACTION>\r\n"
                                             "<LASTDESTINATIONFOLDER/>\r\n"
                                             "<BACKUP>\r\n"
                                             "<SOURCEFOLDER>/s</SOURCEFOLDER>\r\n"
                                             "<DESTINATIONFOLDER>/d</DESTINATIONFOLDER>\r\n"
                                             "<EXCLUDEFOLDERS/>\r\n"
                                             "<INCLUDEFILES/>\r\n"
                                             "<EXCLUDEFILES/>\r\n"
                                             "<RECURSIVE>1</RECURSIVE>\r\n"
                                             "</BACKUP>\r\n"
                                             "<SCHEDULER>\r\n"
                                             "<ACTIVE>0</ACTIVE>\r\n"
                                             "<ACTION>0</ACTION>\r\n"
                                             "<CONDITION>1</CONDITION>\r\n"
                                             "<HOURLYMINUTES>0</HOURLYMINUTES>\r\n"
                                             "<DAILYHOUR>0</DAILYHOUR>\r\n"
                                             "<DAILYMINUTE>0</DAILYMINUTE>\r\n"
                                             "<WEEKLYHOUR>0</WEEKLYHOUR>\r\n"
                                             "<WEEKLYMINUTE>0</WEEKLYMINUTE>\r\n"
                                             "<MONTHLYHOUR>0</MONTHLYHOUR>\r\n"
                                             "<MONTHLYMINUTE>0</MONTHLYMINUTE>\r\n"
                                             "<WEEKDAY>0</WEEKDAY>\r\n"
                                             "<MONTHDAY>0</MONTHDAY>\r\n"
                                             "<SENDEMAIL>0</SENDEMAIL>\r\n"
                                             "<EMAIL/>\r\n"
                                             "</SCHEDULER>\r\n"
                                             "</SET>\r\n"
                                             "</SESSION>\r\n");
}

TEST(SessionFileTest, XmlRoundTripKeepsEveryPersistentValue) {
    CSession written;
    FillSample(written);
    // BuildSessionDocument writes no declaration, so the test prepends it. The read returns the
    // document's version, 3.
    const std::string text = std::string(SessionDeclarationLine) + BuildSessionDocument(written);
    CSession read;
    EXPECT_EQ(ReadXmlSession(text, read), 3);
    ExpectSameSessions(read, written);
    EXPECT_EQ(read.SetAt(0).Name, "Docs & <Pictures> \"A\"");
    EXPECT_EQ(read.SetAt(0).Scheduler.Email, "ann@example.org");
    EXPECT_EQ(read.SetAt(0).BackupAt(1).ExcludeFolders, "");
}

TEST(SessionFileTest, VersionSettingsAreStoredOnlyWhereTheyDifferFromTheDefaults) {
    CSession plain;
    FillSample(plain);
    const std::string plainText = BuildSessionDocument(plain);
    EXPECT_EQ(plainText.find("VERSION"), std::string::npos)
        << "files without versions stay as they were";
    CSession plainRead;
    ReadXmlSession(std::string(SessionDeclarationLine) + plainText, plainRead);
    // Without version elements, a set reads KeepVersions 0 and the default days and count.
    EXPECT_EQ(plainRead.SetAt(0).KeepVersions, 0);
    EXPECT_EQ(plainRead.SetAt(0).VersionDays, DefaultVersionDays);
    EXPECT_EQ(plainRead.SetAt(0).VersionCount, DefaultVersionCount);
    // Writing the session read back gives byte-identical text, so files without version settings
    // keep their form.
    EXPECT_EQ(BuildSessionDocument(plainRead), plainText);

    CSession written;
    FillSample(written);
    CSet& set = written.SetAt(0);
    set.KeepVersions = 1;
    set.VersionDays = 0;
    // Equals takes the version settings into account.
    EXPECT_FALSE(set.Equals(plain.SetAt(0)));
    const std::string text = BuildSessionDocument(written);
    // Only the changed settings are written, between LASTDESTINATIONFOLDER and the first BACKUP.
    // VERSIONCOUNT keeps its default, so it is left out.
    EXPECT_NE(
        text.find("<LASTDESTINATIONFOLDER>/media/ann/USB</LASTDESTINATIONFOLDER>\r\n"
                  "<KEEPVERSIONS>1</KEEPVERSIONS>\r\n<VERSIONDAYS>0</VERSIONDAYS>\r\n<BACKUP>"),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("VERSIONCOUNT"), std::string::npos);
    CSession read;
    ReadXmlSession(std::string(SessionDeclarationLine) + text, read);
    ExpectSameSessions(read, written);
    EXPECT_EQ(read.SetAt(0).VersionCount, DefaultVersionCount);
    EXPECT_EQ(read.SetAt(1).KeepVersions, 0) << "the next set has its own values";
    EXPECT_EQ(read.SetAt(1).VersionDays, DefaultVersionDays);
}

TEST(SessionFileTest, TheDriveConditionAndItsHoursAreKeptAndOldFilesStayAsTheyWere) {
    CSession plain;
    FillSample(plain);
    const std::string plainText = BuildSessionDocument(plain);
    EXPECT_EQ(plainText.find("DRIVEHOURS"), std::string::npos);

    CSession written;
    FillSample(written);
    CSchedule& schedule = written.SetAt(0).Scheduler;
    schedule.Condition = DriveConnectedCondition;
    schedule.DriveHours = 0;
    const std::string text = BuildSessionDocument(written);
    EXPECT_NE(text.find("<EMAIL>"), std::string::npos);
    // With the drive condition set and DriveHours 0, DRIVEHOURS is written as the last child of
    // SCHEDULER, after EMAIL.
    EXPECT_NE(text.find("</EMAIL>\r\n<DRIVEHOURS>0</DRIVEHOURS>\r\n</SCHEDULER>"),
              std::string::npos)
        << text;
    CSession read;
    ReadXmlSession(std::string(SessionDeclarationLine) + text, read);
    ExpectSameSessions(read, written);
    EXPECT_EQ(read.SetAt(0).Scheduler.Condition, DriveConnectedCondition);
    EXPECT_EQ(read.SetAt(0).Scheduler.DriveHours, 0);
    EXPECT_EQ(read.SetAt(1).Scheduler.DriveHours, DefaultDriveHours)
        << "the next set has its own value";
}

TEST(SessionFileTest, MissingVersionSettingsKeepTheirDefaults) {
    // Unlike the older fields, a missing one never takes the text of the child found before.
    CSession read;
    // LASTDESTINATIONFOLDER holds "5", so a field that wrongly fell back to the previous child's
    // text would read 5 instead of its default.
    ReadXmlSession("<SESSION><ACTIVESET>0</ACTIVESET><SET><NAME>x</NAME>"
                   "<ACTIVEACTION>0</ACTIVEACTION><LASTDESTINATIONFOLDER>5</LASTDESTINATIONFOLDER>"
                   "<VERSIONCOUNT>3</VERSIONCOUNT></SET></SESSION>",
                   read);
    ASSERT_EQ(read.SetCount(), 1);
    EXPECT_EQ(read.SetAt(0).KeepVersions, 0);
    EXPECT_EQ(read.SetAt(0).VersionDays, DefaultVersionDays);
    // VERSIONCOUNT is read even though neither KEEPVERSIONS nor VERSIONDAYS comes before it.
    EXPECT_EQ(read.SetAt(0).VersionCount, 3);
}

TEST(SessionFileTest, XmlReaderAcceptsAnyLineEndsAndIndentation) {
    CSession written;
    FillSample(written);
    std::string text = BuildSessionDocument(written);
    std::string lf;
    // Each CRLF becomes LF followed by two spaces of indentation. The reader must still give the
    // same session.
    for (char c : text)
        if (c != '\r')
            lf += c == '\n' ? std::string("\n  ") : std::string(1, c);
    CSession read;
    ReadXmlSession(lf, read);
    ExpectSameSessions(read, written);
}

// Each case holds the root tag, the version ReadXmlSession must return and the number of sets it
// must read.
struct VersionCase {
    const char* Root;
    long Version;
    std::ptrdiff_t Sets;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.Root);
}

class XmlVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(XmlVersionTest, NewerVersionsAreNotRead) {
    const std::string text = std::string(GetParam().Root) +
                             "<ACTIVESET>0</ACTIVESET><SET><NAME>n</NAME></SET></SESSION>";
    CSession read;
    EXPECT_EQ(ReadXmlSession(text, read), GetParam().Version);
    EXPECT_EQ(read.SetCount(), GetParam().Sets);
}

// Version 4 is newer and reads no sets. A single-quoted "1" still reads as 1, and a root with no
// version attribute returns 0 yet reads its set.
INSTANTIATE_TEST_SUITE_P(Cases, XmlVersionTest,
                         ::testing::Values(VersionCase{"<SESSION version=\"004\">", 4, 0},
                                           VersionCase{"<SESSION version=\"003\">", 3, 1},
                                           VersionCase{"<SESSION version=\"002\">", 2, 1},
                                           VersionCase{"<SESSION version='1'>", 1, 1},
                                           VersionCase{"<SESSION>", 0, 1}));

// A missing element takes the text of the child found before it, and that text is parsed like
// atol.
TEST(SessionFileTest, MissingElementsReadTheChildFoundBefore) {
    CSession read;
    ReadXmlSession("<SESSION><ACTIVESET> -2x</ACTIVESET>"
                   "<SET><NAME> 7 days</NAME><LASTDESTINATIONFOLDER>/l</LASTDESTINATIONFOLDER>"
                   "<BACKUP><SOURCEFOLDER>/s</SOURCEFOLDER><RECURSIVE>0</RECURSIVE></BACKUP>"
                   "<SCHEDULER><ACTIVE>1</ACTIVE><EMAIL>e</EMAIL></SCHEDULER></SET>"
                   "<SET><SCHEDULER><CONDITION>2</CONDITION></SCHEDULER><NAME>late</NAME></SET>"
                   "</SESSION>",
                   read);
    // " -2x" reads as -2: the leading blank is skipped and the text after the digits is ignored.
    EXPECT_EQ(read.ActiveSet, -2);
    ASSERT_EQ(read.SetCount(), 2);
    const CSet& first = read.SetAt(0);
    EXPECT_EQ(first.Name, " 7 days");
    EXPECT_EQ(ActionNumber(first.ActiveAction), 7); // atol of the NAME text
    const CBackup& entry = first.BackupAt(0);
    EXPECT_EQ(entry.SourceFolder, "/s");
    // DESTINATIONFOLDER is missing, so it takes SOURCEFOLDER's "/s". EXCLUDEFILES below does the
    // same, because no other child is found before RECURSIVE.
    EXPECT_EQ(entry.DestinationFolder, "/s");
    EXPECT_EQ(entry.ExcludeFiles, "/s");
    EXPECT_EQ(entry.Recursive, 0);
    EXPECT_EQ(first.Scheduler.Active, 1);
    // ACTION and SENDEMAIL are missing and take "1" from ACTIVE, the child found before them.
    EXPECT_EQ(first.Scheduler.Action, 1);
    EXPECT_EQ(first.Scheduler.SendEmail, 1);
    EXPECT_EQ(first.Scheduler.Email, "e");
    // The second set's SCHEDULER stands before NAME: searches only move forward, so it is
    // not found after NAME and the schedule keeps its defaults.
    const CSet& second = read.SetAt(1);
    EXPECT_EQ(second.Name, "late");
    EXPECT_EQ(second.Scheduler.Condition, 0);
}

TEST(SessionFileTest, TextThatDoesNotParseReadsAsNothing) {
    // An empty text, a plain word, an unclosed root and a declaration that never closes all read
    // as version 0, with no sets and ActiveSet 0.
    for (const char* text : {"", "garbage", "<SESSION><SET>", "\xEF\xBB\xBF<?xml?"}) {
        CSession read;
        EXPECT_EQ(ReadXmlSession(text, read), 0) << text;
        EXPECT_EQ(read.SetCount(), 0) << text;
        EXPECT_EQ(read.ActiveSet, 0) << text;
    }
}

// The root element's name is not checked.
TEST(SessionFileTest, OtherRootNameIsReadLikeSession) {
    CSession read;
    ReadXmlSession("<OTHER><ACTIVESET>1</ACTIVESET><SET><NAME>x</NAME></SET></OTHER>", read);
    ASSERT_EQ(read.SetCount(), 1);
    EXPECT_EQ(read.SetAt(0).Name, "x");
}

// ---- legacy text forms

std::string LegacyText(int version, int condition, int active, const char* lineEnd = "\n") {
    // This builds a legacy file with one key, tab and value per line. The set count and each set's
    // entry count come before any set data. The entries follow "SetSeparator", and the file stops
    // right after the second set's name.
    std::ostringstream out;
    auto line = [&](const std::string& text) { out << text << lineEnd; };
    line("SettingsVersion:\t" + std::to_string(version));
    line("SessionActiveSet:\t1");
    line("SessionCSetSize:\t2");
    line("SetCBackupSize:\t1");
    line("SetCBackupSize:\t0");
    line("SetName:\tFirst set");
    line("SetActiveAction:\t1");
    line("SetLastDestinationFolder:\t/media/usb");
    line("SetSchedulerActive:\t" + std::to_string(active));
    line("SetSchedulerAction:\t1");
    line("SetSchedulerCondition:\t" + std::to_string(condition));
    // Only version 2 has the hourly minutes line. Version 1 goes straight from the condition to
    // the daily hour.
    if (version == 2)
        line("SetSchedulerHourlyMinutes:\t45");
    line("SetSchedulerDailyHour:\t22");
    line("SetSchedulerDailyMinute:\t30");
    line("SetSchedulerWeeklyHour:\t1");
    line("SetSchedulerWeeklyMinute:\t2");
    line("SetSchedulerMonthlyHour:\t3");
    line("SetSchedulerMonthlyMinute:\t4");
    line("SetSchedulerWeekday:\t5");
    line("SetSchedulerMonthday:\t6");
    line("SetSchedulerSendEmail:\t1");
    line("SetSchedulerEmail:\tann@example.org");
    line("SetSeparator");
    line("BackupSourceFolder:\t/home/ann");
    line("BackupDestinationFolder:\t/media/usb");
    line("BackupExcludeFolders:\t.cache");
    line("BackupIncludeFiles:\t*.*");
    line("BackupExcludeFiles:\t*.tmp");
    line("BackupRecursive:\t0");
    line("SetName:\tSecond");
    return out.str();
}

void ReadLegacy(const std::string& text, CSession& session) {
    std::istringstream in(text);
    std::string first;
    // The first line is read with a 1024-byte buffer and gives the version, then the rest of the
    // stream is read as that version.
    EXPECT_TRUE(ReadBufferedLine(in, 1024, first));
    const int version = LegacyVersion(first);
    EXPECT_NE(version, 0);
    ReadLegacySession(in, version, session);
}

TEST(SessionFileTest, LegacyVersion2ReadsEveryValue) {
    // LF and CRLF line ends must give the same values.
    for (const char* lineEnd : {"\n", "\r\n"}) {
        CSession session;
        ReadLegacy(LegacyText(2, 0, 1, lineEnd), session);
        EXPECT_EQ(session.ActiveSet, 1);
        ASSERT_EQ(session.SetCount(), 2);
        const CSet& set = session.SetAt(0);
        EXPECT_EQ(set.Name, "First set");
        EXPECT_EQ(ActionNumber(set.ActiveAction), 1);
        EXPECT_EQ(set.LastDestinationFolder, "/media/usb");
        const CSchedule& s = set.Scheduler;
        EXPECT_EQ(s.Active, 1);
        EXPECT_EQ(s.Action, 1);
        EXPECT_EQ(s.Condition, 0); // no shift in version 2
        EXPECT_EQ(s.HourlyMinutes, 45);
        EXPECT_EQ(s.DailyHour, 22);
        EXPECT_EQ(s.DailyMinute, 30);
        EXPECT_EQ(s.WeeklyHour, 1);
        EXPECT_EQ(s.WeeklyMinute, 2);
        EXPECT_EQ(s.MonthlyHour, 3);
        EXPECT_EQ(s.MonthlyMinute, 4);
        EXPECT_EQ(s.Weekday, 5);
        EXPECT_EQ(s.Monthday, 6);
        EXPECT_EQ(s.SendEmail, 1);
        EXPECT_EQ(s.Email, "ann@example.org");
        ASSERT_EQ(set.BackupCount(), 1);
        const CBackup& entry = set.BackupAt(0);
        EXPECT_EQ(entry.SourceFolder, "/home/ann");
        EXPECT_EQ(entry.DestinationFolder, "/media/usb");
        EXPECT_EQ(entry.ExcludeFolders, ".cache");
        EXPECT_EQ(entry.IncludeFiles, "*.*");
        EXPECT_EQ(entry.ExcludeFiles, "*.tmp");
        EXPECT_EQ(entry.Recursive, 0);
        // The file ends right after the second set's name: the rest keeps its defaults.
        const CSet& second = session.SetAt(1);
        EXPECT_EQ(second.Name, "Second");
        EXPECT_EQ(second.BackupCount(), 0);
        EXPECT_EQ(second.Scheduler.Email, "");
        EXPECT_EQ(second.Scheduler.Active, 0);
    }
}

TEST(SessionFileTest, LegacyVersion1ShiftsConditionsOfActiveSchedulesOnly) {
    struct Case {
        int Stored, Active, Loaded;
    };
    // In version 1 the stored condition is raised by one only when the schedule is active: stored
    // 0 loads as 1, and 2 as 3. Inactive schedules keep 0 and 2.
    for (const Case c : {Case{0, 1, 1}, Case{2, 1, 3}, Case{0, 0, 0}, Case{2, 0, 2}}) {
        CSession session;
        ReadLegacy(LegacyText(1, c.Stored, c.Active), session);
        ASSERT_EQ(session.SetCount(), 2);
        EXPECT_EQ(session.SetAt(0).Scheduler.Condition, c.Loaded);
        // Version 1 has no hourly line, so the daily hour is the next one read.
        EXPECT_EQ(session.SetAt(0).Scheduler.HourlyMinutes, 0);
        EXPECT_EQ(session.SetAt(0).Scheduler.DailyHour, 22);
        EXPECT_EQ(session.SetAt(0).BackupAt(0).Recursive, 0);
    }
}

TEST(SessionFileTest, LegacyLinesKeepDefaultsWhenKeysDoNotMatch) {
    CSession session;
    // A line shorter than its key, or with a different key, leaves its field at the default.
    // "SetSchedulerActive:1" still matches without the tab. The value "x" parses as 0, and the
    // entry's Recursive keeps its default 1.
    ReadLegacy("SettingsVersion:\t2\n"
               "SessionActiveSet:\t3\n"
               "SessionCSetSize:\t1\n"
               "SetCBackupSize:\t1\n"
               "Short\n"                // shorter than its key
               "SetActiveActionX:\t1\n" // key does not match
               "SetLastDestinationFolder:\t\n"
               "SetSchedulerActive:1\n" // no tab: still matches
               "SetSchedulerAction:\tx\n",
               session);
    EXPECT_EQ(session.ActiveSet, 3);
    ASSERT_EQ(session.SetCount(), 1);
    const CSet& set = session.SetAt(0);
    EXPECT_EQ(set.Name, "");
    EXPECT_EQ(ActionNumber(set.ActiveAction), 0);
    EXPECT_EQ(set.LastDestinationFolder, "");
    EXPECT_EQ(set.Scheduler.Active, 1);
    EXPECT_EQ(set.Scheduler.Action, 0);
    ASSERT_EQ(set.BackupCount(), 1);
    EXPECT_EQ(set.BackupAt(0).Recursive, 1);
}

TEST(SessionFileTest, LegacyFileEndingAfterItsFirstLineHasNoSets) {
    CSession session;
    ReadLegacy("SettingsVersion:\t2\n", session);
    EXPECT_EQ(session.SetCount(), 0);
    EXPECT_EQ(session.ActiveSet, 0);
}

TEST(SessionFileTest, HugeLegacyCountsDoNotAllocateWithoutBound) {
    CSession session;
    // The counts ask for two billion sets and entries. The test only bounds what is kept, so the
    // reader must not reserve that much up front.
    ReadLegacy("SettingsVersion:\t1\nSessionActiveSet:\t0\n"
               "SessionCSetSize:\t2000000000\n"
               "SetCBackupSize:\t2000000000\nSetName:\tx\n",
               session);
    EXPECT_LE(session.SetCount(), 2);
    for (const CSet& set : session.Sets)
        EXPECT_LE(set.BackupCount(), 1);
}

TEST(SessionFileTest, LegacyVersionLine) {
    struct Case {
        const char* Line;
        int Version;
    };
    // The key must match exactly, with case. The value is parsed like atol, so " +2" reads as 2.
    // Only 1 and 2 are accepted: 3, an empty value and an XML declaration all give 0.
    for (const Case c : {Case{"SettingsVersion:\t1\n", 1}, Case{"SettingsVersion:\t2\r\n", 2},
                         Case{"SettingsVersion: +2", 2}, Case{"SettingsVersion:\t3", 0},
                         Case{"SettingsVersion:\t", 0}, Case{"settingsversion:\t1", 0},
                         Case{"<?xml version=\"1.0\"?>\r\n", 0}})
        EXPECT_EQ(LegacyVersion(c.Line), c.Version) << c.Line;
}

TEST(SessionFileTest, AsciiToLongFollowsAtol) {
    struct Case {
        const char* Text;
        std::int32_t Value;
    };
    // Leading blanks, tabs and newlines are skipped and one sign is taken. A space after the sign
    // gives 0. Out-of-range values clamp to the 32-bit limits, 2147483647 and -2147483648.
    for (const Case c :
         {Case{"12", 12}, Case{"  \t\n-7x", -7}, Case{"+3", 3}, Case{"x1", 0}, Case{"", 0},
          Case{"- 1", 0}, Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}})
        EXPECT_EQ(AsciiToLong(c.Text), c.Value) << c.Text;
}

// With a size of 4 each read takes at most 3 characters and keeps a newline it reaches. "abcdef\n"
// therefore gives "abc", "def" and then "\n" alone. The last line has no newline, and a read at
// the end returns false.
TEST(SessionFileTest, BufferedLinesSplitLikeAFixedBuffer) {
    std::istringstream in("abcdef\nxy");
    std::string line;
    ASSERT_TRUE(ReadBufferedLine(in, 4, line));
    EXPECT_EQ(line, "abc");
    ASSERT_TRUE(ReadBufferedLine(in, 4, line));
    EXPECT_EQ(line, "def");
    ASSERT_TRUE(ReadBufferedLine(in, 4, line));
    EXPECT_EQ(line, "\n");
    ASSERT_TRUE(ReadBufferedLine(in, 4, line));
    EXPECT_EQ(line, "xy");
    EXPECT_FALSE(ReadBufferedLine(in, 4, line));
}

} // namespace
} // namespace corvane
