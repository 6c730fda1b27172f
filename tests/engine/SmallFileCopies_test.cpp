// Tests of small files copied on the pass's pool of threads: records in list order, failures
// answered on the pass's thread, Abort and Cancel while copies are in flight.
#include "paths/Format.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "PassFixture.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int FileCount = 100;

std::string FileName(int i) {
    return FormatText("f%03d.txt", i);
}

class SmallFileCopiesTest : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        for (int i = 0; i < FileCount; ++i)
            WriteFile(P("src/" + FileName(i)), "content of " + FileName(i));
        AddEntry();
        Fs.HooksOnManyThreads = true;
    }

    // Every copy takes 0 to 3 ms, so the copies end out of list order; `fault` decides on the
    // ones that fail (it is called on the pool's threads).
    void SlowCopies(std::function<std::error_code(const std::string& name)> fault = {}) {
        Fs.CopyFault = [fault](const std::string& from, const std::string&) {
            const std::string name = fs::path(from).filename();
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::hash<std::string>{}(name) % 4));
            return fault ? fault(name) : std::error_code{};
        };
    }

    std::vector<std::string> Targets(int from, int to, int skipped = -1) const {
        std::vector<std::string> names;
        for (int i = from; i < to; ++i)
            if (i != skipped)
                names.push_back("dst/src/" + FileName(i));
        return names;
    }

    // The names in the backup folder; each must be a whole copy (no temporary, nothing cut).
    std::set<std::string> CopiesMade() const {
        std::set<std::string> names;
        for (const auto& item : fs::directory_iterator(P("dst/src"))) {
            const std::string name = item.path().filename();
            EXPECT_EQ(ReadFile(item.path()), "content of " + name) << "not a whole copy: " << name;
            names.insert("dst/src/" + name);
        }
        return names;
    }
};

TEST_F(SmallFileCopiesTest, RecordsFollowTheListWhateverOrderTheCopiesEndIn) {
    // Some are in the backup already and need no copy; one is older there and is replaced.
    for (int i : {3, 40, 77}) {
        WriteFile(P("dst/src/" + FileName(i)), "content of " + FileName(i));
        SetTime(P("src/" + FileName(i)), BaseTime);
        SetTime(P("dst/src/" + FileName(i)), BaseTime);
    }
    WriteFile(P("dst/src/" + FileName(50)), "old");
    SetTime(P("dst/src/" + FileName(50)), BaseTime - 100);
    SlowCopies();
    auto run = Run(0);
    std::vector<std::string> added;
    for (const std::string& name : Targets(0, FileCount))
        if (name != "dst/src/f003.txt" && name != "dst/src/f040.txt" &&
            name != "dst/src/f050.txt" && name != "dst/src/f077.txt")
            added.push_back(name);
    EXPECT_EQ(Names(run->FilesAdded), added);
    EXPECT_EQ(Names(run->FilesModified), std::vector<std::string>{"dst/src/f050.txt"});
    std::vector<std::string> processed;
    for (int i = 0; i < FileCount; ++i)
        processed.push_back("src/" + FileName(i));
    EXPECT_EQ(Names(run->FilesProcessed), processed);
    EXPECT_EQ(CopiesMade().size(), std::size_t(FileCount));
    EXPECT_EQ(run->BytesDone.load(), FileCount * std::string("content of f000.txt").size());
    EXPECT_THAT(Ui.PromptTexts(), IsEmpty());
}

// A copy in the middle fails once: Retry copies it again, Ignore leaves it out; either way the
// question names that file alone and every other file is copied and recorded in order.
TEST_F(SmallFileCopiesTest, AFailureInTheMiddleIsAnsweredInItsTurn) {
    for (const int answer : {PromptRetry, PromptIgnore}) {
        SCOPED_TRACE(answer);
        fs::remove_all(P("dst"));
        auto failures = std::make_shared<std::atomic<int>>(0);
        SlowCopies([failures](const std::string& name) {
            if (name == "f050.txt" && (*failures)++ == 0)
                return std::make_error_code(std::errc::io_error);
            return std::error_code{};
        });
        const std::size_t asked = Ui.PromptTexts().size();
        Ui.ScriptAnswers({answer});
        auto run = Run(0);
        const auto prompts = Ui.PromptTexts();
        ASSERT_EQ(prompts.size(), asked + 1);
        EXPECT_THAT(prompts.back(), HasSubstr(FileName(50)));
        const bool retried = answer == PromptRetry;
        EXPECT_EQ(failures->load(), retried ? 2 : 1);
        EXPECT_EQ(Names(run->FilesAdded), Targets(0, FileCount, retried ? -1 : 50));
        EXPECT_EQ(run->FilesProcessed.Size(), std::size_t(FileCount));
        EXPECT_EQ(run->Errors.Size(), retried ? 0u : 1u);
        EXPECT_EQ(CopiesMade().size(), std::size_t(retried ? FileCount : FileCount - 1));
        EXPECT_EQ(Cancel.load(), 0);
    }
}

// Abort stops the pass once the copies under way have ended: those that were made are
// recorded, in order; nothing half-made remains and nothing far behind is started.
TEST_F(SmallFileCopiesTest, AbortWaitsForTheCopiesUnderWayAndRecordsThem) {
    SlowCopies([](const std::string& name) {
        return name == "f010.txt" ? std::make_error_code(std::errc::io_error) : std::error_code{};
    });
    Ui.ScriptAnswers({PromptAbort});
    auto run = Run(0);
    EXPECT_EQ(Cancel.load(), 1);
    EXPECT_EQ(Ui.PromptTexts().size(), 1u);
    const std::vector<std::string> added = Names(run->FilesAdded);
    EXPECT_EQ(std::set<std::string>(added.begin(), added.end()), CopiesMade());
    ASSERT_GE(added.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(added.begin(), added.begin() + 10), Targets(0, 10));
    EXPECT_TRUE(std::is_sorted(added.begin(), added.end()));
    EXPECT_EQ(std::count(added.begin(), added.end(), "dst/src/f010.txt"), 0);
    EXPECT_FALSE(fs::exists(P("dst/src/" + FileName(FileCount - 1))));
    EXPECT_EQ(run->FilesProcessed.Size(), added.size()); // the aborted one is not
}

// Cancel pressed while copies are in flight: no question, the copies that ended are kept and
// recorded, the rest leave nothing behind.
TEST_F(SmallFileCopiesTest, CancelWhileCopiesAreInFlight) {
    SlowCopies([this](const std::string& name) {
        if (name == "f020.txt")
            Cancel = 1;
        return std::error_code{};
    });
    auto run = Run(0);
    EXPECT_THAT(Ui.PromptTexts(), IsEmpty());
    const std::vector<std::string> added = Names(run->FilesAdded);
    EXPECT_EQ(std::set<std::string>(added.begin(), added.end()), CopiesMade());
    EXPECT_TRUE(std::is_sorted(added.begin(), added.end()));
    EXPECT_FALSE(fs::exists(P("dst/src/" + FileName(FileCount - 1))));
    EXPECT_EQ(run->FilesProcessed.Size(), added.size());
    EXPECT_EQ(run->BytesDone.load(), added.size() * std::string("content of f000.txt").size());
}

// A restore goes through the same pool: the files come back whole and recorded in order.
TEST_F(SmallFileCopiesTest, ARestoreCopiesOnThePoolToo) {
    Run(0);
    fs::remove_all(P("src"));
    fs::create_directories(P("src"));
    SlowCopies();
    auto run = Run(1);
    std::vector<std::string> restored;
    for (int i = 0; i < FileCount; ++i)
        restored.push_back("src/" + FileName(i));
    EXPECT_EQ(Names(run->FilesAdded), restored);
    EXPECT_EQ(ReadFile(P("src/f099.txt")), "content of f099.txt");
}

} // namespace
} // namespace corvane::test
