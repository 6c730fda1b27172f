// Command-line rules: the kind of start, the option scan, and the choice of set and action.
#include "app/CommandLine.h"

#include "app/ConsoleRunner.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvane {
namespace {

using Args = std::vector<std::string>;

struct StartCase {
    Args Arguments;
    StartKind Expected;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.Arguments);
}

class StartKindTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartKindTest, ClassifiesFirstArgument) {
    EXPECT_EQ(ClassifyStart(GetParam().Arguments), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartKindTest,
    ::testing::Values(StartCase{{}, StartKind::Plain},
                      StartCase{{"x.cvn", "/e"}, StartKind::SessionFile},
                      // an absolute path is a file, not an option
                      StartCase{{"/home/ann/work.cvn"}, StartKind::SessionFile},
                      StartCase{{"/I"}, StartKind::LastSession},
                      StartCase{{"-i", "/f", "a.cvn"}, StartKind::LastSession},
                      StartCase{{"/f", "a.cvn"}, StartKind::CommandLine},
                      StartCase{{"-E"}, StartKind::CommandLine},
                      StartCase{{"--preview", "/f", "a.cvn"}, StartKind::CommandLine},
                      // a slash and a digit is no option
                      StartCase{{"/1"}, StartKind::SessionFile},
                      StartCase{{"/ff"}, StartKind::SessionFile},
                      StartCase{{"-h"}, StartKind::Help}, StartCase{{"--help"}, StartKind::Help},
                      StartCase{{"/?"}, StartKind::Help}));

struct ParseCase {
    const char* Name;
    Args Arguments;
    int ValueOptions;
    std::string SessionFile, SetName, ActionName;
    std::string Flags; // letters of the boolean options that end up set
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.Name;
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

std::string FlagsOf(const CommandLineOptions& o) {
    std::string flags;
    if (o.Execute)
        flags += 'e';
    if (o.AskFirst)
        flags += 'q';
    if (o.ReportDone)
        flags += 'c';
    if (o.MakeDefault)
        flags += 'd';
    if (o.IgnoreErrors)
        flags += 'g';
    if (o.Verbose)
        flags += 'v';
    if (o.Preview)
        flags += 'p';
    return flags;
}

TEST_P(ParseTest, ScansOptions) {
    const ParseCase& c = GetParam();
    const ParsedArguments parsed = ParseArguments(c.Arguments);
    EXPECT_EQ(parsed.ValueOptions, c.ValueOptions);
    EXPECT_EQ(parsed.Options.SessionFile, c.SessionFile);
    EXPECT_EQ(parsed.Options.SetName, c.SetName);
    EXPECT_EQ(parsed.Options.ActionName, c.ActionName);
    EXPECT_EQ(FlagsOf(parsed.Options), c.Flags);
    EXPECT_FALSE(parsed.Options.Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTest,
    ::testing::Values(
        ParseCase{"Complete",
                  {"/f", "a.cvn", "/s", "Home", "/a", "backup", "/e"},
                  3,
                  "a.cvn",
                  "Home",
                  "backup",
                  "e"},
        ParseCase{"AnyCaseAndDash",
                  {"-F", "a.cvn", "/S", "Home", "-a", "Restore", "/Q", "-c"},
                  3,
                  "a.cvn",
                  "Home",
                  "Restore",
                  "qc"},
        ParseCase{"AllFlags", {"/e", "/q", "/c", "/d", "/g", "/v", "/P"}, 0, "", "", "", "eqcdgvp"},
        ParseCase{"PreviewLongForm", {"--preview", "/f", "a.cvn"}, 1, "a.cvn", "", "", "p"},
        // a repeated value option counts again and its last value wins
        ParseCase{"Repeated",
                  {"/f", "a.cvn", "/s", "Home", "/e", "/s", "Work"},
                  3,
                  "a.cvn",
                  "Work",
                  "",
                  "e"},
        ParseCase{
            "TwoOnly", {"/f", "a.cvn", "/a", "restore", "/e"}, 2, "a.cvn", "", "restore", "e"},
        // a trailing value option has no value and does not count
        ParseCase{"TrailingValueOption",
                  {"/s", "Home", "/a", "backup", "/f"},
                  2,
                  "",
                  "Home",
                  "backup",
                  ""},
        // the value is taken whatever it looks like
        ParseCase{
            "ValueLooksLikeOption", {"/f", "/e", "/s", "/v", "/a", "x"}, 3, "/e", "/v", "x", ""},
        ParseCase{"OthersIgnored",
                  {"/x", "/i", "word", "/ee", "/f", "/home/a.cvn"},
                  1,
                  "/home/a.cvn",
                  "",
                  "",
                  ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandLineTest, HelpRequestInOptionPositionOnly) {
    EXPECT_TRUE(ParseArguments({"/f", "a.cvn", "--help"}).HelpRequested);
    EXPECT_TRUE(ParseArguments({"-H"}).HelpRequested);
    // as a value it is just the set's name
    const ParsedArguments parsed = ParseArguments({"/f", "a.cvn", "/s", "-h", "/a", "backup"});
    EXPECT_FALSE(parsed.HelpRequested);
    EXPECT_TRUE(HasCompleteValueOptions(parsed));
}

TEST(CommandLineTest, ActionNames) {
    EXPECT_EQ(ActionFromName("backup", 1), 0);
    EXPECT_EQ(ActionFromName("BACKUP", 1), 0);
    EXPECT_EQ(ActionFromName("Restore", 0), 1);
    EXPECT_EQ(ActionFromName("restore ", 0), 0); // other texts keep the action
    EXPECT_EQ(ActionFromName("copy", 1), 1);
}

TEST(CommandLineTest, NamesCompareWithoutCaseBeyondAscii) {
    EXPECT_TRUE(EqualNoCase("Home", "hOME"));
    EXPECT_TRUE(EqualNoCase("Übung Ärger", "übung ärger"));
    EXPECT_TRUE(EqualNoCase("ΣΟΦΊΑ", "σοφία"));
    EXPECT_FALSE(EqualNoCase("Home", "Homes"));
    EXPECT_FALSE(EqualNoCase("Übung", "Ubung"));
    EXPECT_FALSE(EqualNoCase("a\xC3", "a\xE3")); // a cut sequence is compared as bytes
}

SessionFacts ThreeSets() {
    SessionFacts facts;
    facts.SetNames = {"Home", "Work", "home"};
    facts.ActiveActions = {0, 1, 0};
    facts.ActiveSet = 1;
    facts.FileName = "/tmp/a.cvn";
    return facts;
}

struct ChooseCase {
    const char* Name;
    std::string SetName, ActionName;
    bool Accepted;
    int32_t RunSet, RunAction;
    std::string Message;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const ChooseCase& c, std::ostream* os) {
    *os << c.Name;
}

class ChooseTest : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseTest, PicksSetAndAction) {
    const ChooseCase& c = GetParam();
    CommandLineOptions options;
    options.SetName = c.SetName;
    options.ActionName = c.ActionName;
    std::string message;
    EXPECT_EQ(ChooseRunSet(options, ThreeSets(), message), c.Accepted);
    EXPECT_EQ(options.Accepted, c.Accepted);
    EXPECT_EQ(message, c.Message);
    if (c.Accepted) {
        EXPECT_EQ(options.RunSet, c.RunSet);
        EXPECT_EQ(options.RunAction, c.RunAction);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseTest,
    ::testing::Values(ChooseCase{"ActiveSetAndItsAction", "", "", true, 1, 1, ""},
                      // the last matching name wins; the action stays that of the active set
                      ChooseCase{"NamedSetKeepsActiveAction", "HOME", "", true, 2, 1, ""},
                      ChooseCase{"ActionByName", "Work", "backup", true, 1, 0, ""},
                      ChooseCase{"ActionNameInAnyCase", "Work", "ReStOrE", true, 1, 1, ""},
                      // a typo never runs the set's own action in its place
                      ChooseCase{"UnknownActionRefused", "Home", "restor", false, 0, 0,
                                 "Action name 'restor' is neither backup nor restore."},
                      ChooseCase{"UnknownSet", "Play", "backup", false, 0, 0,
                                 "Set name 'Play' does not exist in session file."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandLineTest, SessionWithoutUsableActiveSetIsRefused) {
    CommandLineOptions options;
    std::string message;
    SessionFacts empty;
    empty.FileName = "/tmp/b.cvn";
    EXPECT_FALSE(ChooseRunSet(options, empty, message));
    EXPECT_EQ(message, "Failed to open session '/tmp/b.cvn'.");

    // an active index beyond the sets still allows a named set, with Backup as its action
    SessionFacts facts = ThreeSets();
    facts.ActiveSet = 7;
    options.SetName = "work";
    message.clear();
    ASSERT_TRUE(ChooseRunSet(options, facts, message));
    EXPECT_EQ(options.RunSet, 1);
    EXPECT_EQ(options.RunAction, 0);
}

// The summary file's option takes a value but is not one of the three a run needs; its long
// form may come first.
TEST(CommandLineTest, SummaryFileOptionTakesAValueThatDoesNotCount) {
    const struct {
        Args Arguments;
        int ValueOptions;
        std::string JsonFile;
    } cases[] = {
        {{"/f", "a.cvn", "/j", "out.json", "/s", "Home", "/a", "backup"}, 3, "out.json"},
        {{"--json", "/tmp/r.json", "/f", "a.cvn", "/s", "Home", "/a", "backup"}, 3, "/tmp/r.json"},
        {{"/f", "a.cvn", "/s", "Home", "/J", "x.json"}, 2, "x.json"},
        {{"/f", "a.cvn", "/s", "Home", "/a", "backup", "/j"}, 3, ""}, // no value: ignored
    };
    for (const auto& c : cases) {
        const ParsedArguments parsed = ParseArguments(c.Arguments);
        EXPECT_EQ(parsed.ValueOptions, c.ValueOptions) << c.JsonFile;
        EXPECT_EQ(parsed.Options.JsonFile, c.JsonFile);
    }
    EXPECT_EQ(ClassifyStart({"--json", "r.json", "/f", "a.cvn"}), StartKind::CommandLine);
}

TEST(CommandLineTest, HelpTextLines) {
    const std::string text = CommandLineHelpText("corvane");
    EXPECT_EQ(text.rfind("corvane /f <file name> /s <set name> /a <action name> [options]\n", 0),
              0u);
    EXPECT_NE(
        text.find("/a <action name>\tThe name of the action to be executed (backup/restore)\n"),
        std::string::npos);
    EXPECT_NE(text.find("/v\t\t\tVerbose mode (display progress dialogs during action)\n"),
              std::string::npos);
    // Every start the program knows is listed, not only the run's options.
    for (const char* line :
         {"/i\t", "/?, --help\t", "--version\t", "/j <file name>\t", "/p, --preview\t"})
        EXPECT_NE(text.find(std::string("\n") + line), std::string::npos) << line;
    // Every exit status, each on a line of its own.
    for (const char* status : {"0", "1", "2", "3", "4", "5"})
        EXPECT_NE(text.find(std::string("\n") + status + "\t"), std::string::npos) << status;
    EXPECT_EQ(text.find("<program>"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 23);
}

// On a terminal the usage goes to stdout, named as the program was started, and is no failure.
TEST(CommandLineTest, HelpOnTerminalGoesToStdoutWithTheProgramName) {
    EXPECT_EQ(ProgramName("/usr/bin/corvane-gui"), "corvane-gui");
    EXPECT_EQ(ProgramName("corvane"), "corvane");
    EXPECT_EQ(ProgramName(""), "corvane");
    for (const char* request : {"--help", "-h", "/?"}) {
        std::ostringstream out, err;
        const CServices services = test::TestServices();
        EXPECT_EQ(RunWithoutWindows({request}, out, err, false, services, "corvane"), ExitOk);
        EXPECT_EQ(
            out.str().rfind("Usage: corvane /f <file name> /s <set name> /a <action name>", 0), 0u);
        EXPECT_NE(out.str().find("/g\t\t\tIgnore all errors"), std::string::npos);
        EXPECT_EQ(out.str().find("<program>"), std::string::npos);
        EXPECT_EQ(err.str(), "");
    }
}

} // namespace
} // namespace corvane
