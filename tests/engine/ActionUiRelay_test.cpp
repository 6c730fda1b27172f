// The relay that hands a run's questions, windows and signals to the thread that owns the
// windows: every call arrives there with its arguments, answers come back, and a whole run
// with prompts from its worker thread goes through it.
#include "engine/ActionUiRelay.h"

#include "engine/PerformAction.h"
#include "engine/RunRecords.h"
#include "platform/LocalFileSystem.h"
#include "session/Session.h"
#include "settings/Settings.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <future>
#include <thread>

namespace corvane {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::StartsWith;

// A thread with an event queue, standing in for the GUI thread: Run hands it a call and waits,
// ProcessUntil is a local event loop as a modal window or a wait would run.
class UiThread {
  public:
    UiThread() : Thread([this] { Loop(); }) {}
    ~UiThread() {
        Post({});
        Thread.join();
    }

    void Run(const std::function<void()>& call) {
        if (std::this_thread::get_id() == Thread.get_id()) {
            call();
            return;
        }
        std::promise<void> done;
        Post([&] {
            call();
            done.set_value();
        });
        done.get_future().wait();
    }

    void ProcessUntil(const std::function<bool()>& done) {
        while (!done()) {
            std::function<void()> call = Take();
            if (call)
                call();
        }
    }

    // Posts a call that does nothing: a loop waiting in ProcessUntil tests its condition again.
    void Wake() {
        Post([] {});
    }
    bool OnThread() const { return std::this_thread::get_id() == Thread.get_id(); }

  private:
    void Post(std::function<void()> call) {
        std::lock_guard lock(Mutex);
        Queue.push_back(std::move(call));
        Posted.notify_one();
    }
    std::function<void()> Take() {
        std::unique_lock lock(Mutex);
        Posted.wait(lock, [this] { return !Queue.empty(); });
        std::function<void()> call = std::move(Queue.front());
        Queue.pop_front();
        return call;
    }
    void Loop() {
        for (;;) {
            std::function<void()> call = Take();
            if (!call)
                return;
            call();
        }
    }

    std::mutex Mutex;
    std::condition_variable Posted;
    std::deque<std::function<void()>> Queue;
    std::thread Thread; // last: starts after the queue exists
};

// Records each call with its arguments and whether it ran on the UI thread; answers the
// opposite of every default so that a lost answer shows.
class RecordingUi : public ActionPrompts, public ActionWindows, public ActionSignals {
  public:
    explicit RecordingUi(UiThread& thread) : Thread(thread) {}

    int AskAbortRetryIgnore(const std::string& text) override {
        return Add("ask " + text, ErrorAnswer);
    }
    void ShowError(const std::string& text) override { Add("error " + text); }
    void ShowInformation(const std::string& text) override { Add("info " + text); }
    void ShowMessage(const std::string& text) override { Add("message " + text); }
    void ShowCommandLineHelp(const std::string& caption, const std::string& text) override {
        Add("help " + caption + " " + text);
    }
    bool AskMediaAvailable(const std::string& text) override { return Add("media " + text, 1); }
    bool AskContinueWithoutSecurity(const std::string& text) override {
        return Add("security " + text, 0);
    }
    bool AskRunAction(const std::string& text) override { return Add("run " + text, 1); }
    bool AskAssociateFileType(const std::string& text) override {
        return Add("associate " + text, 1);
    }
    void ShowFileInformation(CFileInfoJob&, bool autoContinue) override {
        Add("file information " + std::to_string(autoContinue));
    }
    void ShowProgress(CActionRun&, const CFileInfoCounts& counts, bool deletionWait) override {
        Add("progress " + std::to_string(counts.SourceFiles) + " " + std::to_string(deletionWait));
    }
    void ShowSummary(const CActionSummary& summary) override { Add("summary " + summary.Set.Name); }
    void RunShutdown() override { Add("shutdown"); }
    void WaitUntil(CRunSignal& signal, const std::function<bool()>& done) override {
        Add("wait");
        CRunSignal::CListening listening = signal.Listen([this] { Thread.Wake(); });
        Thread.ProcessUntil(done);
    }
    void SendNotificationEmail(const CNotificationMail& mail) override {
        Add("mail " + mail.Recipients);
    }
    void PlaySound(ActionSound sound) override {
        Add("sound " + std::to_string(static_cast<int>(sound)));
    }
    void TrayShow() override { Add("tray show"); }
    void TrayHide() override { Add("tray hide"); }
    bool TrayIsHidden() override { return Add("tray hidden?", 1); }
    void TraySetTooltip(const std::string& text) override { Add("tooltip " + text); }
    void TrayBalloon(const std::string& text, const std::string& title, int seconds) override {
        Add("balloon " + text + " " + title + " " + std::to_string(seconds));
    }
    void TraySetMenu(TrayMenu menu) override {
        Add("menu " + std::to_string(static_cast<int>(menu)));
    }
    void TrayAnimate(int frame, int duration) override {
        Add("animate " + std::to_string(frame) + " " + std::to_string(duration));
    }
    void TrayStopAnimation() override { Add("tray stop"); }
    void SummaryScansStopped() override { Add("scans stopped"); }

    int ErrorAnswer = PromptRetry;
    // Only ever touched on the UI thread, so no lock; read once that thread is idle.
    std::vector<std::string> Calls;
    int OffThread = 0;

  private:
    int Add(const std::string& call, int answer = 0) {
        if (!Thread.OnThread())
            ++OffThread;
        Calls.push_back(call);
        return answer;
    }
    UiThread& Thread;
};

TEST(ActionUiRelayTest, EveryCallRunsOnTheUiThreadWithItsArgumentsAndAnswer) {
    UiThread thread;
    RecordingUi target(thread);
    ActionUiRelay relay(target, [&thread](const std::function<void()>& call) { thread.Run(call); });

    EXPECT_EQ(relay.AskAbortRetryIgnore("a"), PromptRetry);
    relay.ShowError("b");
    relay.ShowInformation("c");
    relay.ShowMessage("d");
    relay.ShowCommandLineHelp("e", "f");
    EXPECT_TRUE(relay.AskMediaAvailable("g"));
    EXPECT_FALSE(relay.AskContinueWithoutSecurity("h"));
    EXPECT_TRUE(relay.AskRunAction("i"));
    EXPECT_TRUE(relay.AskAssociateFileType("j"));
    CSet set;
    set.Name = "k";
    std::atomic<int> cancel{0};
    const CServices services = test::TestServices();
    CFileInfoJob job(set, cancel, 0, services.Files);
    relay.ShowFileInformation(job, true);
    CSettings settings;
    CActionRun run(cancel, settings, nullptr, false, services);
    relay.ShowProgress(run, {7, 1, 2, 3}, true);
    CActionSummary summary;
    summary.Set = set;
    relay.ShowSummary(summary);
    relay.RunShutdown();
    CRunSignal signal;
    relay.WaitUntil(signal, [] { return true; });
    CNotificationMail mail;
    mail.Recipients = "l";
    relay.SendNotificationEmail(mail);
    relay.PlaySound(ActionSound::Completed);
    relay.TrayShow();
    relay.TrayHide();
    EXPECT_TRUE(relay.TrayIsHidden());
    relay.TraySetTooltip("m");
    relay.TrayBalloon("n", "o", 10);
    relay.TraySetMenu(TrayMenu::CancelOnly);
    relay.TrayAnimate(83, -1);
    relay.TrayStopAnimation();
    relay.SummaryScansStopped();

    thread.Run([] {}); // the queue is empty, so the calls are all in
    EXPECT_EQ(target.OffThread, 0);
    EXPECT_THAT(
        target.Calls,
        ElementsAreArray(
            {"ask a",          "error b",    "info c",        "message d",    "help e f",
             "media g",        "security h", "run i",         "associate j",  "file information 1",
             "progress 7 1",   "summary k",  "shutdown",      "wait",         "mail l",
             "sound 146",      "tray show",  "tray hide",     "tray hidden?", "tooltip m",
             "balloon n o 10", "menu 178",   "animate 83 -1", "tray stop",    "scans stopped"}));
}

// A user run on the UI thread, as the windows will start it: its own calls run at once, the
// worker's error prompt and the progress thread's tooltips arrive through the relay while the
// UI thread waits in its event loop.
class RelayedRunTest : public test::TempDirTest {};

TEST_F(RelayedRunTest, WorkerPromptsReachTheUiThreadWhileItWaits) {
    test::WriteFile(P("src/Docs/a.txt"), "alpha");
    test::WriteFile(P("src/Docs/b.txt"), "bravo");
    // A folder where the backup copy of a file belongs makes that copy fail and ask.
    std::filesystem::create_directories(P("backup/Docs/a.txt/in-the-way"));
    CSession session;
    CSet set;
    set.Name = "Home";
    CBackup entry;
    entry.SourceFolder = S("src/Docs");
    entry.DestinationFolder = S("backup");
    entry.IncludeFiles = "*.*";
    set.AddBackup(entry);
    session.AddSet(set);
    CSettings settings;
    std::atomic<int> actionRunning{0}, scheduledRun{0}, cancelRequested{0};

    UiThread thread;
    RecordingUi target(thread);
    target.ErrorAnswer = PromptIgnore;
    ActionUiRelay relay(target, [&thread](const std::function<void()>& call) { thread.Run(call); });
    const CServices services = test::TestServices();
    CActionContext context{session,       settings,     relay,          services,
                           actionRunning, scheduledRun, cancelRequested};
    thread.Run([&context] { PerformAction(context); });

    EXPECT_EQ(target.OffThread, 0);
    EXPECT_THAT(target.Calls, Contains(StartsWith("ask ")));
    EXPECT_THAT(target.Calls, Contains("summary Home"));
    EXPECT_EQ(test::ReadFile(P("backup/Docs/b.txt")), "bravo");
    EXPECT_EQ(actionRunning.load(), 0);
}

} // namespace
} // namespace corvane
