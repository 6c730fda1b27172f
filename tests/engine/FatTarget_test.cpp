// Backups onto a real FAT drive: times it keeps in 2-second steps and shifted by whole
// hours count as unchanged, and names it refuses are told once with their reason.
#include "engine/TargetRules.h"

#include "PassFixture.h"
#include "support/FatMount.h"

#include <sys/stat.h>

namespace corvane::test {
namespace {

// Each test runs with a FAT image mounted over dst, and is skipped with the mount's own reason
// when that fails.
class FatTargetTest : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        // Mount returns an empty string on success and a reason otherwise.
        if (const std::string why = Fat.Mount(S("fat.img"), S("dst")); !why.empty())
            GTEST_SKIP() << why;
        // The entry is added after the mount, so its backup folder is on the FAT drive.
        AddEntry();
    }
    void TearDown() override {
        Fat.Unmount();
        PassTest::TearDown();
    }
    // Reads the seconds as the file system stored them, which on FAT can differ from the time that
    // was set.
    std::int64_t TimeOf(const std::string& relative) const {
        struct stat facts {};
        EXPECT_EQ(::stat(S(relative).c_str(), &facts), 0) << relative;
        return facts.st_mtim.tv_sec;
    }
    FatMount Fat;
};

TEST_F(FatTargetTest, FatDriveTurnsTheTimeRulesOnAutomatically) {
    // dst, on FAT, turns on both time rules and the FuseFat name rules, while src on the local
    // disk gets neither rule and Unchecked names.
    const CTargetRules rules = TargetRulesOf(Settings, S("dst"));
    EXPECT_TRUE(rules.Times.WholeHours);
    EXPECT_TRUE(rules.Times.TwoSeconds);
    EXPECT_EQ(rules.Names, NameRules::FuseFat);
    const CTargetRules here = TargetRulesOf(Settings, S("src"));
    EXPECT_FALSE(here.Times.WholeHours || here.Times.TwoSeconds);
    EXPECT_EQ(here.Names, NameRules::Unchecked);
}

// Each source file gets the time of its backup copy moved by `Shift`, `Grow` bytes added.
TEST_F(FatTargetTest, WholeHourShiftsAndTwoSecondStepsAreNotCopiedAgain) {
    struct Case {
        const char* Name;
        std::int64_t Shift;
        bool Grow;
        bool CopiedAutomatic; // the rules on, as on any FAT drive
        bool CopiedNever;     // both rules switched off
    };
    // For example, odd1h (3601) and off2h (7202) lie within 2 seconds of a whole hour and are
    // forgiven in automatic mode, while off3s (3603), plus3h and half are not; grown always copies
    // because its size changes, and shifts of one second fall in the usual window in both modes.
    const Case cases[] = {
        {"plus1h", 3600, false, false, true}, {"minus1h", -3600, false, false, true},
        {"plus2h", 7200, false, false, true}, {"minus2h", -7200, false, false, true},
        {"odd1h", 3601, false, false, true},  {"odd2h", -7199, false, false, true},
        {"off2h", 7202, false, false, true},  {"off3s", 3603, false, true, true},
        {"plus3h", 10800, false, true, true}, {"half", 1800, false, true, true},
        {"grown", 3600, true, true, true},    {"odd", 1, false, false, false},
        {"minus1", -1, false, false, false},
    };
    // The same cases run with the rules automatic and then switched off, and with them off every
    // hour shift copies again.
    for (const TimeRuleMode mode : {TimeRuleAutomatic, TimeRuleNever}) {
        Settings.IgnoreHourShifts = mode;
        Settings.IgnoreTwoSeconds = mode;
        for (const Case& c : cases) {
            WriteFile(P(std::string("src/") + c.Name), "content");
            SetTime(P(std::string("src/") + c.Name), BaseTime + 1); // an odd second
        }
        auto first = Run(0);
        ASSERT_EQ(first->Errors.Size(), 0u);
        // FAT keeps the odd second as the even one below: that alone copies nothing.
        EXPECT_EQ(TimeOf("dst/src/odd"), BaseTime);
        // A second run right away copies nothing, because the one-second gap between source and
        // copy lies in the usual window.
        EXPECT_THAT(Names(Run(0)->FilesModified), testing::IsEmpty());

        std::vector<std::string> expected;
        for (const Case& c : cases) {
            const std::string source = std::string("src/") + c.Name;
            if (c.Grow)
                WriteFile(P(source), "content grown");
            // The shift is measured from the copy's stored time, not the source's, so 3601 means
            // exactly that far from what FAT kept.
            SetTime(P(source), TimeOf("dst/" + source) + c.Shift);
            if (mode == TimeRuleAutomatic ? c.CopiedAutomatic : c.CopiedNever)
                expected.push_back(source);
        }
        auto second = Run(0);
        std::vector<std::string> copied;
        // Modified names carry the "dst/" prefix; removing it lets them match the source paths in
        // expected.
        for (const std::string& name : Names(second->FilesModified))
            copied.push_back(name.substr(std::string("dst/").size()));
        // Both lists are sorted because the order of the copies is not asserted.
        std::sort(copied.begin(), copied.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(copied, expected) << "mode " << mode;
        // Both sides are cleared so the next mode's first run adds fresh copies.
        std::filesystem::remove_all(P("src"));
        std::filesystem::remove_all(P("dst/src"));
    }
}

TEST_F(FatTargetTest, RefusedNamesAreToldOnceAndCountedAsNotCopied) {
    // ':', a trailing dot, 'é' and '|' in a folder name are the refused names; the others are
    // legal and must still be copied.
    for (const char* name : {"src/ok.txt", "src/a:b.txt", "src/trail.", "src/été.txt",
                             "src/bad|dir/one", "src/bad|dir/deep/two", "src/good/x.txt"})
        WriteFile(P(name), "content");
    Settings.DisplayError = true; // even with error messages on, nothing is asked

    auto run = Run(0);
    EXPECT_TRUE(Ui.PromptTexts().empty());
    EXPECT_THAT(Names(run->FilesAdded),
                testing::UnorderedElementsAre("dst/src/good/x.txt", "dst/src/ok.txt"));
    // The two files under the refused folder are counted as not copied one by one, though the
    // folder gives only one error.
    EXPECT_THAT(Names(run->FilesNotCopied),
                testing::UnorderedElementsAre("src/a:b.txt", "src/trail.", "src/été.txt",
                                              "src/bad|dir/one", "src/bad|dir/deep/two"));
    // All seven files count as processed, refused ones included.
    EXPECT_EQ(run->FilesProcessed.Size(), 7u);
    EXPECT_FALSE(std::filesystem::exists(P("dst/src/bad|dir")));

    // Four errors are expected: one for each refused file name and one for the folder, none for
    // the files inside it.
    const std::vector<CRunError> errors = run->Errors.Take();
    std::vector<std::string> reasons;
    for (const CRunError& error : errors)
        reasons.push_back(error.What + ": " + error.Reason);
    EXPECT_THAT(reasons,
                testing::UnorderedElementsAre(
                    "Could not copy the file: the backup drive's file system does not allow ':' "
                    "in names",
                    "Could not copy the file: the backup drive's file system does not allow "
                    "names that end in a dot",
                    "Could not copy the file: the backup drive's file system does not allow 'é' "
                    "in names",
                    "Could not create the folder: the backup drive's file system does not allow "
                    "'|' in names"));
    const std::string log = Log();
    EXPECT_NE(log.find("does not allow '|' in names"), std::string::npos) << log;
    // The log gives the number of files inside the refused folder instead of a line for each.
    EXPECT_NE(log.find("(2 files inside not copied)"), std::string::npos) << log;
    EXPECT_EQ(log.find("error: "), std::string::npos) << log; // no errno numbers
}

} // namespace
} // namespace corvane::test
