// The action run: which windows a run shows, and scripted runs over small trees checking the
// log lines, the run-state flags, the tray and cancellation at every phase.
#include "engine/PerformAction.h"

#include "engine/RunRecords.h"
#include "engine/SummaryScans.h"
#include "log/LogFile.h"
#include "platform/LocalFileSystem.h"
#include "platform/RunLock.h"
#include "session/Session.h"
#include "settings/Settings.h"
#include "support/FaultyFileSystem.h"
#include "support/ScriptedActionUi.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace corvane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// ---- Display rules ----

struct WindowRuleCase {
    // The three run flags in the order ShowsRunWindow receives them (scheduled, started from the
    // command line, verbose), then the scheduler's window setting.
    bool Scheduled, CommandLine, Verbose, Setting;
    // Whether the file-information and progress windows are expected for that combination.
    bool Shown;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const WindowRuleCase& c, std::ostream* os) {
    *os << "Scheduled=" << c.Scheduled << " CommandLine=" << c.CommandLine
        << " Verbose=" << c.Verbose << " Setting=" << c.Setting << " Shown=" << c.Shown;
}

class WindowRuleTest : public ::testing::TestWithParam<WindowRuleCase> {};

// The three run flags go in as one braced value and the setting goes in separately, so each row
// reads as flags first, then setting, then result.
TEST_P(WindowRuleTest, FileInformationAndProgress) {
    const WindowRuleCase& c = GetParam();
    EXPECT_EQ(ShowsRunWindow({c.Scheduled, c.CommandLine, c.Verbose}, c.Setting), c.Shown);
}

// A scheduled run that did not come from the command line follows the setting alone, so verbose
// without the setting shows nothing (true, false, true, false). A scheduled command-line run
// follows the verbose flag alone and ignores the setting (true, true, true, false shows).
INSTANTIATE_TEST_SUITE_P(Cases, WindowRuleTest,
                         ::testing::Values(
                             // user run: always, whatever the scheduler setting says
                             WindowRuleCase{false, false, false, false, true},
                             // command-line run: only with /v
                             WindowRuleCase{false, true, false, true, false},
                             WindowRuleCase{false, true, true, false, true},
                             // scheduled run: the setting, or a command-line run with /v
                             WindowRuleCase{true, false, false, false, false},
                             WindowRuleCase{true, false, true, false, false},
                             WindowRuleCase{true, false, false, true, true},
                             WindowRuleCase{true, true, true, false, true},
                             WindowRuleCase{true, true, false, false, false}));

// The three run flags, then the DisplaySummary and ScheduledDisplaySummary settings, then whether
// a summary is expected.
struct SummaryRuleCase {
    bool Scheduled, CommandLine, Verbose, DisplaySummary, ScheduledDisplaySummary;
    bool Shown;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const SummaryRuleCase& c, std::ostream* os) {
    *os << "Scheduled=" << c.Scheduled << " CommandLine=" << c.CommandLine
        << " Verbose=" << c.Verbose << " DisplaySummary=" << c.DisplaySummary
        << " ScheduledDisplaySummary=" << c.ScheduledDisplaySummary << " Shown=" << c.Shown;
}

class SummaryRuleTest : public ::testing::TestWithParam<SummaryRuleCase> {};

TEST_P(SummaryRuleTest, ActionSummary) {
    const SummaryRuleCase& c = GetParam();
    EXPECT_EQ(ShowsSummary({c.Scheduled, c.CommandLine, c.Verbose}, c.DisplaySummary,
                           c.ScheduledDisplaySummary),
              c.Shown);
}

// A user run follows DisplaySummary alone: the second row stays hidden although the scheduled
// setting is on. A run from the scheduler follows ScheduledDisplaySummary alone. A command-line
// run, scheduled or not, shows the summary only with the verbose flag and ignores both settings:
// the third row stays hidden with both of them on.
INSTANTIATE_TEST_SUITE_P(Cases, SummaryRuleTest,
                         ::testing::Values(SummaryRuleCase{false, false, false, true, false, true},
                                           SummaryRuleCase{false, false, false, false, true, false},
                                           SummaryRuleCase{false, true, false, true, true, false},
                                           SummaryRuleCase{false, true, true, false, false, true},
                                           SummaryRuleCase{true, false, false, true, false, false},
                                           SummaryRuleCase{true, false, false, false, true, true},
                                           SummaryRuleCase{true, true, true, false, false, true},
                                           SummaryRuleCase{true, false, true, false, false,
                                                           false}));

// Under /media the root keeps two levels below it, under /mnt one level, and any other absolute
// path falls back to "/". The result always ends in a slash, as the three rows show.
TEST(PerformActionTest, MediaRootIsTheDriveRoot) {
    EXPECT_EQ(MediaRoot("/media/ann/USB STICK/Backups"), "/media/ann/USB STICK/");
    EXPECT_EQ(MediaRoot("/mnt/nas/corvane"), "/mnt/nas/");
    EXPECT_EQ(MediaRoot("/home/ann/Backups"), "/");
    // IsMediaPresent is checked against the real disk here, so "/" must exist and the made-up
    // mount point under /mnt must not.
    CLocalFileSystem fs;
    EXPECT_TRUE(IsMediaPresent(fs, "/"));
    EXPECT_FALSE(IsMediaPresent(fs, "/mnt/corvane-no-such-drive/"));
    // No full path: no drive to stand on, so the folder is its own root and must exist.
    EXPECT_EQ(MediaRoot(""), "");
    EXPECT_FALSE(IsMediaPresent(fs, ""));
    // A relative path has no drive either and comes back whole, so the check then needs the folder
    // itself.
    EXPECT_EQ(MediaRoot("corvane-no-such-folder/Backups"), "corvane-no-such-folder/Backups");
    EXPECT_FALSE(IsMediaPresent(fs, "corvane-no-such-folder/Backups"));
}

// ---- Scripted runs ----

// Records every window, signal and question of a run; the windows can cancel.
class RunUi : public test::ScriptedActionUi {
  public:
    // Where the scripted windows ask for a cancel. The file-information window sets the listing
    // job's flag, and the progress window calls the run's Cancel.
    enum class Cancel { Never, InFileInformation, InProgress };

    void ShowInformation(const std::string& text) override { Add("info: " + text); }
    // Answers come from MediaAnswers in order, one per prompt. Once the list is used up, every
    // later prompt answers Cancel (false), which is how the media tests end a run.
    bool AskMediaAvailable(const std::string& text) override {
        Add("media: " + text);
        if (MediaAnswers.empty())
            return false;
        const bool answer = MediaAnswers.front();
        MediaAnswers.erase(MediaAnswers.begin());
        return answer;
    }
    // The scripted window records itself and returns without waiting for the listing. "(auto)"
    // marks the auto-continue form that a verbose command-line run opens.
    void ShowFileInformation(CFileInfoJob& job, bool autoContinue) override {
        Add(std::string("file information") + (autoContinue ? " (auto)" : ""));
        if (CancelAt == Cancel::InFileInformation)
            job.CancelRequested.store(1);
    }
    // Files over folders: with the fixture's set this records "progress 2/1", two files and the
    // one subfolder.
    void ShowProgress(CActionRun& run, const CFileInfoCounts& counts, bool deletionWait) override {
        Add("progress " + std::to_string(counts.SourceFiles) + "/" +
            std::to_string(counts.SourceFolders) + (deletionWait ? " (deleting)" : ""));
        if (CancelAt == Cancel::InProgress)
            run.Cancel();
        // Like a real progress window, this blocks until the worker reports Running as 0. It is
        // woken by each change signal of the run, so the run's later steps come only after the
        // pass has stopped.
        WaitUntil(run.Changed, [&run] { return run.Running.load() == 0; });
    }
    // Only the summaries list needs this lock, because Add takes its own. The whole summary is
    // kept so tests can read its lists, its elapsed time and its cancelled flag after the run.
    void ShowSummary(const CActionSummary& summary) override {
        Add("summary " + summary.Set.Name + " added " + std::to_string(summary.FilesAdded.size()));
        std::lock_guard lock(EventMutex);
        Summaries.push_back(summary);
    }
    void RunShutdown() override { Add("shutdown"); }
    void SendNotificationEmail(const CNotificationMail& mail) override {
        Add("mail " + mail.SetName + " to " + mail.Recipients + " files added " +
            std::to_string(mail.FilesAdded));
    }
    void PlaySound(ActionSound sound) override {
        Add("sound " + std::to_string(static_cast<int>(sound)));
    }
    void TrayShow() override { Add("tray show"); }
    void TrayHide() override { Add("tray hide"); }
    bool TrayIsHidden() override { return TrayHidden; }
    void TrayBalloon(const std::string& text, const std::string& title, int seconds) override {
        Add("balloon " + title + ": " + text + " " + std::to_string(seconds));
    }
    void TraySetMenu(TrayMenu menu) override {
        Add("tray menu " + std::to_string(static_cast<int>(menu)));
    }
    void TrayAnimate(int frame, int duration) override {
        Add("tray animate " + std::to_string(frame) + " " + std::to_string(duration));
    }
    void TrayStopAnimation() override { Add("tray stop"); }
    void TraySetTooltip(const std::string& text) override {
        // The progress thread's percentages come and go with timing; keep the others.
        if (text.find('%') == std::string::npos)
            Add("tooltip " + text);
    }
    // Returns a copy taken under the lock, because the worker and the progress thread may still be
    // adding events.
    std::vector<std::string> Events() const {
        std::lock_guard lock(EventMutex);
        return EventList;
    }
    // Compares prefixes only, so Saw("summary") also matches "summary Home added 2".
    bool Saw(const std::string& prefix) const {
        for (const std::string& event : Events()) {
            if (event.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }

    Cancel CancelAt = Cancel::Never;
    std::vector<bool> MediaAnswers;
    std::vector<CActionSummary> Summaries; // read once the run has ended
    // This is what TrayIsHidden reports. A scheduled run with TrayHideIdle uses it to show the
    // tray first and hide it again as its last step.
    bool TrayHidden = false;

  private:
    // Every event goes through this one lock, so events from the worker, the progress thread and
    // the test thread are kept in the order they arrived.
    void Add(const std::string& event) {
        std::lock_guard lock(EventMutex);
        EventList.push_back(event);
    }
    // It is mutable so that the const readers Events and Saw can take it.
    mutable std::mutex EventMutex;
    std::vector<std::string> EventList;
};

// One parsed log line: its kind (0 in a user run, 1 in a scheduled run, compared with
// LogErrorEvent for errors), its action (0 backup, 1 restore) and its text.
struct LogLine {
    int Kind;
    int Action;
    std::string Message;
};

class ActionRunTest : public test::TempDirTest {
  protected:
    // Every test starts from a set "Home" with one entry that backs up src/Docs (a.txt of 5 bytes
    // and sub/b.txt of 6 bytes) into an existing backup folder, with logging on.
    void SetUp() override {
        TempDirTest::SetUp();
        Settings.LogActivate = true;
        Settings.LogFileName = S("corvane.log");
        test::WriteFile(P("src/Docs/a.txt"), "alpha");
        test::WriteFile(P("src/Docs/sub/b.txt"), "bravo!");
        std::filesystem::create_directories(P("backup"));
        CSet set;
        set.Name = "Home";
        CBackup entry;
        entry.SourceFolder = S("src/Docs");
        entry.DestinationFolder = S("backup");
        entry.IncludeFiles = "*.*";
        set.AddBackup(entry);
        Session.AddSet(set);
    }

    // The context binds this fixture's session, settings, UI, services and the three shared run
    // flags. Tests change its options before handing it to a run.
    CActionContext Context() {
        CActionContext context{Session,      Settings,       Ui, Services, ActionRunning,
                               ScheduledRun, CancelRequested};
        return context;
    }

    CRunReport Run() { return Run(Context()); }
    // The context is taken by value, so the report returned is the one filled in this copy, and
    // the caller's context keeps its options for another run.
    CRunReport Run(CActionContext context) {
        PerformAction(context);
        return context.Report;
    }

    // The first two lines of the log are skipped and the others are split at tabs. The second and
    // third fields are parsed as kind and action, and everything after the third tab is the
    // message, so a tab inside a message survives. A trailing '\r' is dropped first so that it
    // does not end up in the message.
    std::vector<LogLine> Log() const {
        std::vector<LogLine> lines;
        std::istringstream in(test::ReadFile(P("corvane.log")));
        std::string line;
        for (int number = 0; std::getline(in, line); ++number) {
            if (number < 2)
                continue;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const auto t1 = line.find('\t');
            const auto t2 = line.find('\t', t1 + 1);
            const auto t3 = line.find('\t', t2 + 1);
            lines.push_back({std::stoi(line.substr(t1 + 1)), std::stoi(line.substr(t2 + 1)),
                             line.substr(t3 + 1)});
        }
        return lines;
    }
    // Only the texts, for tests that check the order of the log.
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const LogLine& line : Log())
            messages.push_back(line.Message);
        return messages;
    }

    CSettings Settings;
    CSession Session;
    RunUi Ui;
    // A run that finds this set refuses to start and leaves it as it was, since it belongs to the
    // run already going.
    std::atomic<int> ActionRunning{0};
    // Set to mark the run as one started by the scheduler, which changes its windows, tray and the
    // kind of its log lines.
    std::atomic<int> ScheduledRun{0};
    // The run's cancel flag. A new run clears it at its start, and a cancelled run leaves it set.
    std::atomic<int> CancelRequested{0};
    CServices Services = test::TestServices();
};

TEST_F(ActionRunTest, UserBackupRunsThroughEveryStep) {
    CancelRequested = 1; // left over from an earlier run: cleared at the start
    Run();

    EXPECT_EQ(test::ReadFile(P("backup/Docs/a.txt")), "alpha");
    EXPECT_EQ(test::ReadFile(P("backup/Docs/sub/b.txt")), "bravo!");
    EXPECT_EQ(ActionRunning.load(), 0);
    EXPECT_EQ(CancelRequested.load(), 0);

    const std::vector<LogLine> log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].Message, "Backup started for 'Home'");
    // Two folders are added (Docs and sub in the backup), while one folder is processed. The time
    // is checked only up to its first digits because it depends on how long the run took.
    EXPECT_THAT(log[1].Message, StartsWith("2 files and 2 folders added, 0 files modified, 0 "
                                           "files and 0 folders deleted, 2 files and 1 folders "
                                           "processed (time: 00:00:0"));
    EXPECT_EQ(log[2].Message, "Backup completed for 'Home'");
    // A user backup writes every line with kind 0 and action 0.
    for (const LogLine& line : log) {
        EXPECT_EQ(line.Kind, 0);
        EXPECT_EQ(line.Action, 0);
    }

    // A user run shows both windows and, with DisplaySummary on, the summary; the tray shows
    // the run and is reset before the summary opens.
    EXPECT_THAT(Ui.Events(),
                ElementsAre("tooltip Getting file information...", "tray menu 178",
                            "tray animate 83 -1", "file information", "progress 2/1", "sound 146",
                            "tooltip Corvane", "tray menu 0", "tray stop", "summary Home added 2"));

    // The session's own entry is untouched by the run (it works on a copy).
    EXPECT_TRUE(Session.SetAt(0).BackupAt(0).SourceFiles()->empty());
    EXPECT_EQ(Session.SetAt(0).BackupAt(0).SourceFolder, S("src/Docs"));
}

TEST_F(ActionRunTest, RestoreCopiesBackBackupFiles) {
    test::WriteFile(P("backup/Docs/lost.txt"), "from the backup");
    Session.SetAt(0).ActiveAction = ActionKind::Restore;
    Run();
    EXPECT_EQ(test::ReadFile(P("src/Docs/lost.txt")), "from the backup");
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Restore started for 'Home'");
    EXPECT_EQ(messages[2], "Restore completed for 'Home'");
    // Restore lines carry action 1.
    EXPECT_EQ(Log()[0].Action, 1);
}

TEST_F(ActionRunTest, SecondRunWhileOneIsActiveIsRefused) {
    // A flag set by hand stands for a run already going. The refusal only shows the information
    // text: it writes no log file, copies nothing and leaves the flag at 1.
    ActionRunning = 1;
    Run();
    EXPECT_THAT(Ui.Events(),
                ElementsAre("info: A scheduled event is currently being executed.\nPlease wait "
                            "for it to finish."));
    EXPECT_EQ(ActionRunning.load(), 1);
    EXPECT_FALSE(std::filesystem::exists(P("corvane.log")));
    EXPECT_FALSE(std::filesystem::exists(P("backup/Docs")));
}

// A set's action from a damaged file, the command line's or the scheduler's: anything but 0
// or 1 is refused by name, logged as an error, and nothing else happens.
TEST_F(ActionRunTest, UnknownActionIsRefusedAndNothingRuns) {
    // The scheduler hands over its own copy of the set, taken here before any case changes the
    // session's set.
    CSet schedulerCopy = Session.SetAt(0);
    // Each case sets a bad action through one of the three routes, and Action is the number the
    // error text must quote.
    struct Case {
        const char* Name;
        std::function<void(CActionContext&)> Choose;
        int Action;
    };
    const Case cases[] = {
        {"active action",
         [&](CActionContext&) { Session.SetAt(0).ActiveAction = ActionFromNumber(2); }, 2},
        {"command line",
         [&](CActionContext& c) {
             Session.SetAt(0).ActiveAction = ActionKind::Backup;
             c.CommandLineRun = true;
             c.RunAction = -1;
         },
         -1},
        {"schedule",
         [&](CActionContext& c) {
             ScheduledRun = 1;
             c.ScheduledSet = &schedulerCopy;
             c.ScheduledAction = 7;
         },
         7},
    };
    // Each case removes the log and uses a fresh RunUi, so every count below comes from that case
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(P("corvane.log"));
        RunUi ui;
        CActionContext context{Session,      Settings,       ui, Services, ActionRunning,
                               ScheduledRun, CancelRequested};
        c.Choose(context);
        PerformAction(context);

        const std::string text = "Set 'Home' was not run: its action " + std::to_string(c.Action) +
                                 " is neither Backup nor Restore.";
        // The refusal is one error dialog and one log line of kind 2, with no "started" line
        // before it.
        EXPECT_EQ(ui.ErrorTexts(), std::vector<std::string>{text});
        const std::vector<LogLine> log = Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].Kind, 2);
        EXPECT_EQ(log[0].Message, text);
        EXPECT_TRUE(ui.Events().empty()); // no window, no tray, no sound
        // The run flag is back to 0 after each refusal, so the next case is not refused as a
        // second run.
        EXPECT_EQ(ActionRunning.load(), 0);
        EXPECT_FALSE(std::filesystem::exists(P("backup/Docs")));
    }
}

TEST_F(ActionRunTest, CancelAtTheMediaPromptEndsAtOnce) {
    std::vector<std::string> asked;
    CActionContext context = Context();
    // The test's check replaces the disk probe. It always reports the media as missing and records
    // the root it was asked about.
    context.MediaPresent = [&](const std::string& root) {
        asked.push_back(root);
        return false;
    };
    Ui.MediaAnswers = {true}; // OK once: the same entry is checked again, then Cancel
    Run(context);

    // Two checks for the one entry: the first, and the retry after OK. Cancel at the second prompt
    // ends the run, so no third check follows.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_THAT(Messages(), ElementsAre("Backup started for 'Home'",
                                        "Backup failed for 'Home': '/' is not available"));
    EXPECT_EQ(Log()[1].Kind, LogErrorEvent);
    const std::string prompt =
        "media: Please make backup media available for '/' and click OK to continue.";
    EXPECT_THAT(Ui.Events(), ElementsAre(prompt, prompt)); // no window, the tray untouched
    EXPECT_EQ(ActionRunning.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(P("backup/Docs")));
}

// Every way a run ends has its outcome, and the run's errors are its error lines in the log.
TEST_F(ActionRunTest, EachWayARunEndsHasItsOutcome) {
    struct Case {
        const char* Name;
        std::function<void(CActionContext&)> Arrange;
        RunOutcome Outcome;
        std::size_t Errors;
    };
    // One file system serves all cases. A case may install a CopyFault, and the end of the loop
    // removes it again.
    test::CFaultyFileSystem files;
    const CServices faulty = test::TestServices(nullptr, nullptr, &files);
    const Case cases[] = {
        {"clean", [](CActionContext&) {}, RunOutcome::Completed, 0},
        {"a file not copied",
         [&](CActionContext&) {
             // Only b.txt fails, with an I/O error, so a.txt still goes through: 1 file added of 5
             // bytes, and 2 processed of 11 bytes (5 + 6).
             files.CopyFault = [](const std::string& from, const std::string&) {
                 return from.ends_with("b.txt") ? std::make_error_code(std::errc::io_error)
                                                : std::error_code{};
             };
         },
         RunOutcome::CompletedWithErrors, 1},
        {"target missing",
         [](CActionContext& c) { c.MediaPresent = [](const std::string&) { return false; }; },
         RunOutcome::Failed, 0},
        {"no source readable",
         [this](CActionContext&) { Session.SetAt(0).BackupAt(0).SourceFolder = S("gone"); },
         RunOutcome::Failed, 1},
        {"cancelled", [this](CActionContext&) { Ui.CancelAt = RunUi::Cancel::InProgress; },
         RunOutcome::Cancelled, 0},
        {"another run active", [this](CActionContext&) { ActionRunning = 1; }, RunOutcome::Refused,
         0},
    };
    // Each case starts with no backup tree and no log, so the copies and the counts are its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(P("backup/Docs"));
        std::filesystem::remove(P("corvane.log"));
        CActionContext context{Session,      Settings,       Ui, faulty, ActionRunning,
                               ScheduledRun, CancelRequested};
        c.Arrange(context);
        PerformAction(context);
        const CRunReport& report = context.Report;

        EXPECT_EQ(report.Outcome, c.Outcome);
        // The closing "... failed for ..." line states the outcome, so it is left out; what
        // remains must match the report's errors one for one.
        std::vector<std::string> errorLines;
        for (const LogLine& line : Log())
            if (line.Kind == LogErrorEvent &&
                line.Message.find(" failed for ") == std::string::npos)
                errorLines.push_back(line.Message);
        ASSERT_EQ(report.Errors.size(), c.Errors);
        EXPECT_EQ(errorLines.size(), c.Errors);
        if (c.Outcome == RunOutcome::CompletedWithErrors) {
            EXPECT_EQ(report.Errors[0].What, "Could not copy the file");
            EXPECT_EQ(report.Errors[0].Reason, "the drive reported a read or write error");
            EXPECT_EQ(report.Errors[0].Path, S("src/Docs/sub/b.txt"));
            EXPECT_EQ(report.Errors[0].OtherPath, S("backup/Docs/sub/b.txt"));
            EXPECT_EQ(report.FilesAdded.Count, 1u);
            EXPECT_EQ(report.FilesAdded.Bytes, 5u); // "alpha"
            EXPECT_EQ(report.FilesProcessed.Count, 2u);
            EXPECT_EQ(report.FilesProcessed.Bytes, 11u);
            ASSERT_EQ(Ui.Summaries.size(), 1u);
            EXPECT_EQ(SummaryOutcomeLine(Ui.Summaries[0]),
                      "Completed with errors (1 error, see the log)");
        }
        // A refused run never picks a set, so its report names none.
        EXPECT_EQ(report.SetName, c.Outcome == RunOutcome::Refused ? "" : "Home");
        // exchange(0) checks the flag and resets it in one step. Only the refused case leaves the
        // 1 it was given.
        EXPECT_EQ(ActionRunning.exchange(0), c.Outcome == RunOutcome::Refused ? 1 : 0);
        // This undoes the case's changes to the shared file system, UI and session before the next
        // case runs.
        files.CopyFault = nullptr;
        Ui.CancelAt = RunUi::Cancel::Never;
        Ui.Summaries.clear();
        Session.SetAt(0).BackupAt(0).SourceFolder = S("src/Docs");
    }
}

// An empty destination is not taken for a root such as "/". The prompt names '' and, once Cancel
// is answered, the run fails with its own reason.
TEST_F(ActionRunTest, EmptyBackupFolderIsAskedForNotTakenForTheRoot) {
    Session.SetAt(0).BackupAt(0).DestinationFolder = "";
    Run(); // the scripted prompt answers Cancel
    EXPECT_THAT(Ui.Events(), ElementsAre("media: Please make backup media available for '' "
                                         "and click OK to continue."));
    EXPECT_THAT(Messages(), ElementsAre("Backup started for 'Home'",
                                        "Backup failed for 'Home': an entry names no folder"));
    EXPECT_EQ(ActionRunning.load(), 0);
}

TEST_F(ActionRunTest, CancelInTheFileInformationWindow) {
    Ui.CancelAt = RunUi::Cancel::InFileInformation;
    Run();
    EXPECT_THAT(Messages(),
                ElementsAre("Backup started for 'Home'", "Backup cancelled for 'Home'"));
    // A cancel during the listing brings no progress window, summary or sound, but the tray is
    // still reset.
    EXPECT_FALSE(Ui.Saw("progress"));
    EXPECT_FALSE(Ui.Saw("summary"));
    EXPECT_FALSE(Ui.Saw("sound"));
    EXPECT_TRUE(Ui.Saw("tray stop"));
    EXPECT_EQ(ActionRunning.load(), 0);
    EXPECT_EQ(CancelRequested.load(), 1); // stays set until the next run starts
    EXPECT_FALSE(std::filesystem::exists(P("backup/Docs")));
}

TEST_F(ActionRunTest, CancelDuringThePassStillLogsStatisticsAndShowsSummary) {
    // PostShutdown is on so that the test also shows a cancelled run offers no shutdown. The
    // statistics line is still written between "started" and "cancelled", and the sound differs
    // from a completed run's.
    Settings.PostShutdown = true;
    Ui.CancelAt = RunUi::Cancel::InProgress;
    Run();
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_THAT(messages[1], HasSubstr("files and"));
    EXPECT_EQ(messages[2], "Backup cancelled for 'Home'");
    EXPECT_TRUE(Ui.Saw("sound 153"));
    EXPECT_FALSE(Ui.Saw("sound 146"));
    EXPECT_FALSE(Ui.Saw("shutdown")); // offered only after a completed run
    EXPECT_TRUE(Ui.Saw("summary Home"));
    EXPECT_EQ(ActionRunning.load(), 0);
}

// The worker takes its time to stop after the Cancel click (here: 18 s by the clock, before it
// has even seen the cancel): the time in the log and the summary counts until it has stopped,
// and the summary says the run was cancelled.
TEST_F(ActionRunTest, CancelledRunCountsItsTimeUntilTheWorkerStopped) {
    // When the progress window opens, it moves the fixed clock on by 18 seconds. Any time the run
    // measures after that point shows as 18.
    struct SlowToStop : RunUi {
        test::FixedClock* Clock = nullptr;
        void ShowProgress(CActionRun& run, const CFileInfoCounts& counts,
                          bool deletionWait) override {
            Clock->Time += 18;
            RunUi::ShowProgress(run, counts, deletionWait);
        }
    };
    // The fixed clock never moves on its own, so the only elapsed time is the 18 seconds the
    // window adds.
    test::FixedClock clock(1000000000);
    test::CFaultyFileSystem files;
    // The copy holds the worker until the cancel comes.
    files.CopyFault = [this](const std::string&, const std::string&) {
        while (CancelRequested.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::error_code{};
    };
    const CServices services = test::TestServices(&clock, nullptr, &files);
    SlowToStop ui;
    ui.Clock = &clock;
    ui.CancelAt = RunUi::Cancel::InProgress;
    // The context is built inline so that the run reads this test's clock, file system and UI.
    Run({Session, Settings, ui, services, ActionRunning, ScheduledRun, CancelRequested});
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_THAT(messages[1], HasSubstr("(time: 00:00:18)"));
    EXPECT_EQ(messages[2], "Backup cancelled for 'Home'");
    ASSERT_EQ(ui.Summaries.size(), 1u);
    EXPECT_TRUE(ui.Summaries[0].Cancelled);
    EXPECT_EQ(ui.Summaries[0].Elapsed, 18);
    EXPECT_TRUE(ui.Summaries[0].FilesAdded.empty()); // the copy stopped unfinished
}

// The copy fails because a folder stands where the file must go.
TEST_F(ActionRunTest, AbortInAnErrorPromptCancelsTheRun) {
    // A folder where the backup copy of a file belongs makes that copy fail.
    std::filesystem::create_directories(P("backup/Docs/a.txt/in-the-way"));
    // The first error prompt answers Abort, which ends the run as cancelled rather than failed.
    Ui.ScriptAnswers({PromptAbort});
    Run();
    EXPECT_FALSE(Ui.PromptTexts().empty());
    const std::vector<LogLine> log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.back().Message, "Backup cancelled for 'Home'");
    bool errorLogged = false;
    // Any line of kind 2 counts as the logged copy error.
    for (const LogLine& line : log)
        errorLogged |= line.Kind == 2;
    EXPECT_TRUE(errorLogged);
}

// An entry whose backup would land in the tree it copies (hand-written sessions can hold
// one) is left out with an error; the set's other entries still run.
TEST_F(ActionRunTest, NestedEntryIsRefusedAndTheOthersRun) {
    // A link to src lets the last case reach the source by another path. Its expected text names
    // the real path from canonical, because links are followed.
    std::filesystem::create_symlink(P("src"), P("src-link"));
    const std::filesystem::path real = std::filesystem::canonical(P("src"));
    struct Case {
        const char* Name;
        std::string Source, Backup;
        std::string Error; // the error line's beginning
    };
    // The backup root is the destination plus the source folder's last name. So source backup/Docs
    // with destination backup lands on backup/Docs itself, and source backup/Docs/x/Docs lands on
    // backup/Docs, which contains it.
    const Case cases[] = {
        {"backup inside source", S("src"), S("src") + "/bak/",
         "Backup folder " + S("src/bak") + " lies inside its source folder " + S("src")},
        {"same folder", S("src"), S("src") + "/./", "Backup folder " + S("src") + " is its own"},
        {"source is its backup", S("backup/Docs"), S("backup"),
         "Source folder " + S("backup/Docs") + " is its own backup"},
        {"source inside its backup", S("backup/Docs/x/Docs"), S("backup"),
         "Source folder " + S("backup/Docs/x/Docs") + " lies inside its backup " +
             S("backup/Docs")},
        {"through a link", S("src-link"), S("src") + "/bak",
         "Backup folder " + real.string() + "/bak lies inside its source folder " + real.string() +
             " (links followed); nothing was copied for this entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(P("backup"));
        std::filesystem::remove_all(P("src/bak"));
        std::filesystem::remove(P("corvane.log"));
        // Each case drops any entries the previous case added, keeping only the good first entry.
        // It then adds the nested copy as the second entry.
        CSet& set = Session.SetAt(0);
        while (set.BackupCount() > 1)
            set.RemoveBackup(1);
        CBackup nested = set.BackupAt(0);
        nested.SourceFolder = c.Source;
        nested.DestinationFolder = c.Backup;
        set.AddBackup(nested);
        // The nested entry's error prompt is answered Ignore, so the run goes on to the good
        // entry.
        Ui.ScriptAnswers({PromptIgnore});
        Run();

        EXPECT_EQ(test::ReadFile(P("backup/Docs/a.txt")), "alpha"); // the good entry ran
        EXPECT_FALSE(std::filesystem::exists(P("src/bak")));
        EXPECT_FALSE(std::filesystem::exists(P("src/src")));
        const std::vector<LogLine> log = Log();
        // Four lines: started, the nested entry's error, the statistics and completed.
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[1].Kind, LogErrorEvent);
        EXPECT_THAT(log[1].Message, StartsWith(c.Error));
        EXPECT_THAT(log[1].Message, HasSubstr("nothing was copied for this entry"));
        EXPECT_EQ(log[3].Message, "Backup completed for 'Home'");
        ASSERT_FALSE(Ui.PromptTexts().empty());
        // The prompt wraps the logged message in a heading and ends it with a full stop.
        EXPECT_EQ(Ui.PromptTexts().back(),
                  "Could not run the entry: it would copy into itself.\n\n" + log[1].Message + ".");
    }
}

TEST_F(ActionRunTest, NestedEntriesAloneFailTheRunOrAbortIt) {
    CBackup& entry = Session.SetAt(0).BackupAt(0);
    // The only entry backs up into its own source, so no entry is left to run.
    entry.DestinationFolder = S("src/Docs/bak");
    Settings.DisplayError = false; // logged, not asked
    Run();
    EXPECT_TRUE(Ui.PromptTexts().empty());
    EXPECT_THAT(Messages(), ElementsAre("Backup started for 'Home'", HasSubstr("lies inside"),
                                        "Backup failed for 'Home': no entry could be run"));
    EXPECT_FALSE(std::filesystem::exists(P("src/Docs/bak")));
    EXPECT_EQ(ActionRunning.load(), 0);

    // Second half: with the error shown and answered Abort, the same refusal ends the run as
    // cancelled instead of failed.
    std::filesystem::remove(P("corvane.log"));
    Settings.DisplayError = true;
    Ui.ScriptAnswers({PromptAbort});
    Run();
    EXPECT_THAT(Messages(), ElementsAre("Backup started for 'Home'", HasSubstr("lies inside"),
                                        "Backup cancelled for 'Home'"));
}

// Another process running the same set of the same session file: this run does not start.
TEST_F(ActionRunTest, SetRunningElsewhereIsRefused) {
    // The set's lock key is the canonical session path, a newline and the set name. The test takes
    // exactly that key through another lock first, so this run finds it held.
    Session.FileName = S("home.cvn");
    test::WriteFile(P("home.cvn"), "");
    CRunLock other;
    const std::string sessionFile = std::filesystem::canonical(P("home.cvn")).string();
    ASSERT_EQ(other.Take(RunLockFolder(), sessionFile + "\nHome"), CRunLock::Result::Taken);
    CActionContext context = Context();
    // PerformAction returns false when the set is refused.
    EXPECT_FALSE(PerformAction(context));
    const std::string text = "Backup of 'Home' was not started: the set is already running in "
                             "another Corvane process.";
    EXPECT_THAT(Ui.ErrorTexts(), ElementsAre(text));
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].Kind, LogErrorEvent);
    EXPECT_EQ(Log()[0].Message, text);
    EXPECT_EQ(ActionRunning.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(P("backup/Docs")));

    // Another set of the file runs; once the other process lets go, this one does too.
    Session.SetAt(0).Name = "Work";
    // Renaming the set changes the key, so the lock still held no longer blocks this run.
    EXPECT_TRUE(PerformAction(context));
    Session.SetAt(0).Name = "Home";
    other.Release();
    // Once the other lock is released, the original name runs to completion.
    EXPECT_TRUE(PerformAction(context));
    EXPECT_EQ(Messages().back(), "Backup completed for 'Home'");
}

// A stop asked of the program (a signal) just before the run began is not lost when the run
// clears its cancel flag.
TEST_F(ActionRunTest, StopBeforeTheStartCancelsTheRun) {
    std::atomic<int> stop{1};
    CActionContext context = Context();
    // StopRequested is a separate flag from CancelRequested, which the run clears at its start.
    // The run must still see this one and cancel before copying anything.
    context.StopRequested = &stop;
    Run(context);
    EXPECT_THAT(Messages(),
                ElementsAre("Backup started for 'Home'", "Backup cancelled for 'Home'"));
    EXPECT_FALSE(std::filesystem::exists(P("backup/Docs")));
}

// An empty set still logs a zero statistics line, completes, offers shutdown and shows its
// summary. With PlaySound off, no sound event appears.
TEST_F(ActionRunTest, EmptySetLogsZeroStatistics) {
    Session.SetAt(0).Backups.clear();
    Settings.PostShutdown = true;
    Settings.PlaySound = false;
    Run();
    EXPECT_THAT(Messages(),
                ElementsAre("Backup started for 'Home'",
                            StartsWith("0 files and 0 folders added, 0 files modified, 0 files "
                                       "and 0 folders deleted, 0 files and 0 folders processed "
                                       "(time: 00:00:0"),
                            "Backup completed for 'Home'"));
    EXPECT_TRUE(Ui.Saw("shutdown"));
    EXPECT_FALSE(Ui.Saw("sound"));
    EXPECT_TRUE(Ui.Saw("summary Home added 0"));
}

TEST_F(ActionRunTest, SingleEntryRunIsNamedAfterTheStoredSourceFolder) {
    // The variable makes the stored source folder expand to src/Docs, so the copy works while the
    // log and the summary keep the unexpanded text.
    setenv("CORVANE_TEST_SOURCE", S("src").c_str(), 1);
    Session.SetAt(0).BackupAt(0).SourceFolder = "%CORVANE_TEST_SOURCE%/Docs";
    Session.SetAt(0).ActiveAction = ActionKind::Restore; // the single-entry field decides
    CActionContext context = Context();
    // SingleEntry 0 runs only the first entry, and SingleAction 0 makes that a backup despite the
    // set's Restore.
    context.SingleEntry = 0;
    context.SingleAction = 0;
    Run(context);
    EXPECT_EQ(test::ReadFile(P("backup/Docs/a.txt")), "alpha");
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Backup started for '%CORVANE_TEST_SOURCE%/Docs'");
    EXPECT_TRUE(Ui.Saw("summary %CORVANE_TEST_SOURCE%/Docs"));
}

TEST_F(ActionRunTest, CommandLineRunUsesItsSetAndShowsWindowsOnlyWhenVerbose) {
    CSet work = Session.SetAt(0);
    work.Name = "Work";
    Session.AddSet(work);
    CActionContext context = Context();
    // RunSet indexes the session's sets, and 1 is the copy named Work. RunAction 0 asks for a
    // backup.
    context.CommandLineRun = true;
    context.RunSet = 1;
    context.RunAction = 0;
    Run(context);
    EXPECT_EQ(Messages().front(), "Backup started for 'Work'");
    EXPECT_FALSE(Ui.Saw("file information"));
    EXPECT_FALSE(Ui.Saw("progress"));
    EXPECT_FALSE(Ui.Saw("summary")); // DisplaySummary on, but no /v

    // A second run with a fresh UI and the verbose flag opens the auto-continue listing window. It
    // shows the summary with DisplaySummary off, as the summary rules give for a verbose
    // command-line run.
    RunUi verboseUi;
    CActionContext verbose{Session,       Settings,     verboseUi,      Services,
                           ActionRunning, ScheduledRun, CancelRequested};
    verbose.CommandLineRun = true;
    verbose.Verbose = true;
    verbose.RunSet = 1;
    Settings.DisplaySummary = false;
    PerformAction(verbose);
    EXPECT_TRUE(verboseUi.Saw("file information (auto)"));
    EXPECT_TRUE(verboseUi.Saw("progress"));
    EXPECT_TRUE(verboseUi.Saw("summary Work"));
}

TEST_F(ActionRunTest, ScheduledRunWithoutWindowsUsesTheTrayAndSendsMail) {
    CSet scheduled = Session.SetAt(0);
    scheduled.Name = "Nightly";
    // With SendEmail set, the run hands a notification to the UI after the tray is reset. The
    // notification names the set, the recipients and the number of files added.
    scheduled.Scheduler.SendEmail = 1;
    scheduled.Scheduler.Email = "ann@example.org";
    // With TrayHideIdle and a tray reported hidden, the run shows the tray before anything else
    // and hides it again as its last event.
    Settings.TrayHideIdle = true;
    Ui.TrayHidden = true;
    // With ScheduledRun set and ScheduledSet given, the run uses the scheduler's copy named
    // Nightly. The expected events show no window of any kind.
    ScheduledRun = 1;
    CActionContext context = Context();
    context.ScheduledSet = &scheduled;
    context.ScheduledAction = 0;
    Run(context);

    EXPECT_THAT(Ui.Events(),
                ElementsAre("tray show", "sound 164",
                            "balloon Scheduled Event Started: Backup started for set 'Nightly'. 10",
                            "tooltip Getting file information...", "tray menu 178",
                            "tray animate 83 -1", "sound 146", "tooltip Corvane", "tray menu 0",
                            "tray stop", "mail Nightly to ann@example.org files added 2",
                            "tray hide"));
    // Every line of a scheduled run has kind 1.
    for (const LogLine& line : Log())
        EXPECT_EQ(line.Kind, 1);
    EXPECT_EQ(Log().front().Message, "Backup started for 'Nightly'");
}

// An index past the session's sets throws invalid_argument before the run flag is set or any log
// is written.
TEST_F(ActionRunTest, IndexOutsideTheSessionChangesNothing) {
    CActionContext context = Context();
    context.CommandLineRun = true;
    context.RunSet = 5;
    EXPECT_THROW(Run(context), std::invalid_argument);
    EXPECT_EQ(ActionRunning.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(P("corvane.log")));
}

// A window waits in its own event loop: a listener of the signal posts a wake-up into the loop,
// which tests the condition again. Every wait of a run must end that way, none by a timer.
class EventLoopUi : public RunUi {
  public:
    // The listener is registered before the first check of done. Each signal raises Posted under
    // the loop lock and wakes the loop, which resets Posted and checks done again. The loop holds
    // the lock from the check until it sleeps, so a signal in between waits for the lock and is
    // not lost.
    void WaitUntil(CRunSignal& signal, const std::function<bool()>& done) override {
        CRunSignal::CListening listening = signal.Listen([this] {
            std::lock_guard lock(LoopMutex);
            ++Posted;
            Woken.notify_one();
        });
        // Counts the waits, so the test can check how many the run made.
        ++Waits;
        std::unique_lock lock(LoopMutex);
        while (!done()) {
            Woken.wait(lock, [this] { return Posted != 0; });
            Posted = 0;
        }
    }
    int Waits = 0;

  private:
    std::mutex LoopMutex;
    std::condition_variable Woken;
    int Posted = 0;
};

TEST_F(ActionRunTest, WaitsEndThroughTheWindowsOwnEventLoop) {
    EventLoopUi loopUi;
    CActionContext context{Session,       Settings,     loopUi,         Services,
                           ActionRunning, ScheduledRun, CancelRequested};
    context.CommandLineRun = true; // no windows: the run itself waits for the listing and the pass
    PerformAction(context);
    // One wait for the listing and one for the pass. The wait has no timeout, so ending at all
    // shows that both were woken by signals.
    EXPECT_EQ(loopUi.Waits, 2);
    EXPECT_EQ(test::ReadFile(P("backup/Docs/a.txt")), "alpha");
    EXPECT_EQ(Messages().back(), "Backup completed for 'Home'");
}

// The run reads time only from the clock it is handed: the listing expands tags with it and the
// progress thread measures the elapsed time with it.
TEST_F(ActionRunTest, TagsAndElapsedTimeComeFromTheGivenClock) {
    test::FixedClock clock(1000000000); // 2001-09-09, whatever the time zone
    const CServices services = test::TestServices(&clock);
    // The <YEAR> tag in the destination is expanded from the fixed clock, so the copy lands in
    // backup/2001, which is created beforehand.
    Session.SetAt(0).BackupAt(0).DestinationFolder = S("backup") + "/<YEAR>";
    std::filesystem::create_directories(P("backup/2001"));
    Run({Session, Settings, Ui, services, ActionRunning, ScheduledRun, CancelRequested});
    EXPECT_EQ(test::ReadFile(P("backup/2001/Docs/a.txt")), "alpha");
    // The fixed clock never moves, so the elapsed time logged is zero.
    EXPECT_THAT(Messages()[1], HasSubstr("(time: 00:00:00)"));
}

// Removal goes through the trash it is handed: one that refuses keeps the item, logs the
// failure and counts nothing as deleted.
TEST_F(ActionRunTest, ItemsTheTrashRefusesStayAndAreReported) {
    // A file only in the backup becomes a deletion once BackupDelete is on, and BackupTrash sends
    // it to the given trash.
    test::WriteFile(P("backup/Docs/orphan.txt"), "no source");
    // This trash refuses every removal with permission denied and counts the refusals.
    test::RefusingTrash trash(std::make_error_code(std::errc::permission_denied));
    const CServices services = test::TestServices(nullptr, &trash);
    Settings.BackupDelete = true;
    Settings.BackupTrash = true;
    Settings.DisplayError = false;
    Run({Session, Settings, Ui, services, ActionRunning, ScheduledRun, CancelRequested});
    // One refusal: the file stays, FilesDeleted stays empty, and an error line mentions the trash.
    EXPECT_EQ(trash.Refused.load(), 1);
    EXPECT_TRUE(std::filesystem::exists(P("backup/Docs/orphan.txt")));
    ASSERT_EQ(Ui.Summaries.size(), 1u);
    EXPECT_TRUE(Ui.Summaries[0].FilesDeleted.empty());
    bool reported = false;
    for (const LogLine& line : Log())
        reported |= line.Kind == 2 && line.Message.find("to the trash") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(ActionRunTest, SummaryScansAreStoppedBeforeTheRun) {
    const CBackup& entry = Session.SetAt(0).BackupAt(0);
    // A scan that reads its folder until it is asked to stop.
    test::CFaultyFileSystem held;
    CSummaryScans scans(held);
    std::atomic<bool> reading{false};
    // The fault keeps the scan busy in its folder read until this entry's scan is asked to stop,
    // so the scan is still running when the run begins.
    held.ReadFolderFault = [&](const std::string&) {
        reading = true;
        while (!scans.StopRequested(entry.Id))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::error_code();
    };
    scans.Start(entry, 4096);
    // Waiting until the read has begun makes sure the scan is active before the run starts.
    while (!reading.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CActionContext context = Context();
    context.Scans = &scans;
    Run(context);
    EXPECT_TRUE(scans.StopRequested(entry.Id)); // its numbers are not shown
    EXPECT_FALSE(scans.Scanning(entry.Id));
    EXPECT_EQ(Messages().size(), 3u);
}

// Names of the records of a result list, relative to `root` and sorted.
std::vector<std::string> RelativeNames(const CFileInfoRefList& list, const std::string& root) {
    std::vector<std::string> names;
    for (const CFileInfo& info : list)
        names.push_back(info.Path.substr(root.size()));
    std::sort(names.begin(), names.end());
    return names;
}

// A set's life: a first backup, changes, a second backup that removes what left the source
// into the trash, then a restore into an empty source folder.
TEST_F(ActionRunTest, BackupChangeBackupIntoTheTrashThenRestoreIntoAnEmptyFolder) {
    namespace fs = std::filesystem;
    struct DataHome { // a trash of this test's own, the shared one back afterwards
        std::string Saved = std::getenv("XDG_DATA_HOME");
        ~DataHome() { setenv("XDG_DATA_HOME", Saved.c_str(), 1); }
    } dataHome;
    // The trash goes under the temporary folder, so the items land in data/Trash there.
    setenv("XDG_DATA_HOME", S("data").c_str(), 1);

    // First run: a plain backup with two files added.
    Run();
    ASSERT_EQ(Ui.Summaries.size(), 1u);
    EXPECT_THAT(RelativeNames(Ui.Summaries[0].FilesAdded, S("backup/")),
                ElementsAre("Docs/a.txt", "Docs/sub/b.txt"));

    // Change the tree: one file grows, one folder goes, one folder with a file comes.
    test::WriteFile(P("src/Docs/a.txt"), "alpha, longer");
    fs::remove_all(P("src/Docs/sub"));
    test::WriteFile(P("src/Docs/new/c.txt"), "charlie");
    // Deletion is turned on only now, so the first run removed nothing.
    Settings.BackupDelete = true;
    Settings.BackupTrash = true;
    Run();

    ASSERT_EQ(Ui.Summaries.size(), 2u);
    const CActionSummary& second = Ui.Summaries[1];
    const std::string backupRoot = S("backup/");
    // The grown a.txt counts as modified. The new folder and c.txt count as added, and the removed
    // sub with its b.txt counts as deleted.
    EXPECT_THAT(RelativeNames(second.FilesModified, backupRoot), ElementsAre("Docs/a.txt"));
    EXPECT_THAT(RelativeNames(second.FilesAdded, backupRoot), ElementsAre("Docs/new/c.txt"));
    EXPECT_THAT(RelativeNames(second.FoldersAdded, backupRoot), ElementsAre("Docs/new"));
    EXPECT_THAT(RelativeNames(second.FoldersDeleted, backupRoot), ElementsAre("Docs/sub"));
    EXPECT_THAT(RelativeNames(second.FilesDeleted, backupRoot), ElementsAre("Docs/sub/b.txt"));
    EXPECT_EQ(test::ReadFile(P("backup/Docs/a.txt")), "alpha, longer");
    EXPECT_EQ(test::ReadFile(P("backup/Docs/new/c.txt")), "charlie");
    EXPECT_FALSE(fs::exists(P("backup/Docs/sub")));

    // The removed folder went to the trash as one item, with the file inside it and an info
    // file that a file manager can read.
    std::vector<std::string> trashed;
    for (const auto& item : fs::directory_iterator(P("data/Trash/files")))
        trashed.push_back(item.path().filename().string());
    ASSERT_THAT(trashed, ElementsAre("Corvane Deleted Files"));
    EXPECT_EQ(test::ReadFile(P("data/Trash/files/Corvane Deleted Files/sub/b.txt")), "bravo!");
    const std::string info = test::ReadFile(P("data/Trash/info/Corvane Deleted Files.trashinfo"));
    EXPECT_THAT(info, StartsWith("[Trash Info]\nPath="));
    EXPECT_THAT(info, HasSubstr("DeletionDate="));

    // Restore into an empty source folder: the backup tree comes back, nothing is removed.
    fs::remove_all(P("src/Docs"));
    fs::create_directories(P("src/Docs"));
    Session.SetAt(0).ActiveAction = ActionKind::Restore;
    Run();
    EXPECT_EQ(test::ReadFile(P("src/Docs/a.txt")), "alpha, longer");
    EXPECT_EQ(test::ReadFile(P("src/Docs/new/c.txt")), "charlie");
    EXPECT_FALSE(fs::exists(P("src/Docs/sub")));
    // A restore leaves the backup in place.
    EXPECT_TRUE(fs::exists(P("backup/Docs/a.txt")));
    ASSERT_EQ(Ui.Summaries.size(), 3u);
    EXPECT_THAT(RelativeNames(Ui.Summaries[2].FilesAdded, S("src/")),
                ElementsAre("Docs/a.txt", "Docs/new/c.txt"));

    const std::vector<std::string> messages = Messages();
    // Three lines per run. Index 3 onward are the second backup and the restore.
    ASSERT_EQ(messages.size(), 9u);
    EXPECT_EQ(messages[3], "Backup started for 'Home'");
    // The second backup counts 1 file added (c.txt), 1 folder added (new), 1 file modified
    // (a.txt), and 1 file and 1 folder deleted (sub/b.txt). Processed counts the current source: 2
    // files and the folder new.
    EXPECT_THAT(messages[4], StartsWith("1 files and 1 folders added, 1 files modified, 1 files "
                                        "and 1 folders deleted, 2 files and 1 folders processed"));
    EXPECT_EQ(messages[5], "Backup completed for 'Home'");
    EXPECT_EQ(messages[6], "Restore started for 'Home'");
    // The restore adds both files and the folder new into the empty source and modifies or deletes
    // nothing.
    EXPECT_THAT(messages[7], StartsWith("2 files and 1 folders added, 0 files modified, 0 files "
                                        "and 0 folders deleted, 2 files and 1 folders processed"));
    EXPECT_EQ(messages[8], "Restore completed for 'Home'");
    // None of the three runs logged a line of kind 2.
    for (const LogLine& line : Log())
        EXPECT_NE(line.Kind, 2) << line.Message;
}

} // namespace
} // namespace corvane
