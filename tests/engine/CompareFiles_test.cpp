// Tests of the file comparison: the 3-second window, the size test and the checksum mode.
#include "engine/CompareFiles.h"
#include "engine/FileInfo.h"

#include "PassFixture.h"

namespace corvane::test {
namespace {

class CompareFilesTest : public TempDirTest {
  protected:
    // The listed record of a file written with `content` at `seconds`.
    CFileInfo Listed(const std::string& name, const std::string& content, std::int64_t seconds) {
        WriteFile(P(name), content);
        SetTime(P(name), seconds);
        CFileInfo record;
        EXPECT_TRUE(Stat(Fs, record, S(name)));
        return record;
    }
    std::string Current(const std::string& name, const std::string& content, std::int64_t seconds) {
        WriteFile(P(name), content);
        SetTime(P(name), seconds);
        return S(name);
    }

    CLocalFileSystem Fs;
};

// d = time of the file at path - time of the listed file.
TEST_F(CompareFilesTest, SizeAndDateWindow) {
    struct Case {
        int D;
        bool SameSize;
        int Expected;
    };
    const Case cases[] = {
        {-10, true, -1}, {-3, true, -1}, {-2, true, 0},  {0, true, 0},
        {2, true, 0},    {3, true, -1},  {4, true, 1},   {100, true, 1},
        {-2, false, -1}, {0, false, -1}, {3, false, -1}, {4, false, 1},
    };
    for (const Case& c : cases) {
        CFileInfo a = Listed("a", "1234", BaseTime);
        const std::string b = Current("b", c.SameSize ? "abcd" : "abcde", BaseTime + c.D);
        EXPECT_EQ(c.Expected, CompareFiles(Fs, a, b, 0)) << "d=" << c.D << " same=" << c.SameSize;
    }
}

// The rules for drives that keep local time in 2-second steps only ever add tolerance: a shift
// of one or two whole hours (exactly, or within 2 seconds with TwoSeconds) with equal sizes.
TEST_F(CompareFilesTest, ForgivenTimeShifts) {
    struct Case {
        int D;
        bool SameSize;
        bool Hours;
        bool TwoSeconds;
        int Expected;
    };
    const Case cases[] = {
        // Neither rule: the usual window.
        {3600, true, false, false, 1},
        {-3600, true, false, false, -1},
        {3, true, false, true, -1},
        {-3, true, false, true, -1},
        {4, true, false, true, 1},
        // Whole hours, both ways, exactly.
        {3600, true, true, false, 0},
        {-3600, true, true, false, 0},
        {7200, true, true, false, 0},
        {-7200, true, true, false, 0},
        {3601, true, true, false, 1},
        {-3602, true, true, false, -1},
        {10800, true, true, false, 1},
        {1800, true, true, false, 1},
        {3600, false, true, false, 1},
        {-3600, false, true, false, -1},
        // The usual window still holds with the rules on.
        {2, true, true, true, 0},
        {3, true, true, true, -1},
        // With 2 seconds of slack around the hours, and not a second more.
        {3601, true, true, true, 0},
        {3602, true, true, true, 0},
        {-3598, true, true, true, 0},
        {-7202, true, true, true, 0},
        {7198, true, true, true, 0},
        {3603, true, true, true, 1},
        {-3597, true, true, true, -1},
        {3602, false, true, true, 1},
    };
    for (const Case& c : cases) {
        CFileInfo a = Listed("a", "1234", BaseTime);
        const std::string b = Current("b", c.SameSize ? "abcd" : "abcde", BaseTime + c.D);
        const CTimeRules rules{c.Hours, c.TwoSeconds};
        EXPECT_EQ(c.Expected, CompareFiles(Fs, a, b, 0, rules))
            << "d=" << c.D << " same=" << c.SameSize << " hours=" << c.Hours
            << " two=" << c.TwoSeconds;
    }
}

// In the checksum mode a forgiven shift is not "newer": the content decides.
TEST_F(CompareFilesTest, ChecksumModeLooksPastAForgivenShift) {
    const CTimeRules hours{true, false};
    CFileInfo a = Listed("a", "same content", BaseTime);
    EXPECT_EQ(0,
              CompareFiles(Fs, a, Current("shifted", "same content", BaseTime + 3600), 1, hours));
    EXPECT_EQ(-1,
              CompareFiles(Fs, a, Current("changed", "othe content", BaseTime + 3600), 1, hours));
    EXPECT_EQ(1,
              CompareFiles(Fs, a, Current("longer", "same content!", BaseTime + 3600), 1, hours));
}

TEST_F(CompareFilesTest, ChecksumModeComparesContentAfterTheNewerTest) {
    CFileInfo a = Listed("a", "same content", BaseTime);
    EXPECT_EQ(0, CompareFiles(Fs, a, Current("older", "same content", BaseTime - 10), 1));
    EXPECT_EQ(-1, CompareFiles(Fs, a, Current("other", "othe content", BaseTime), 1));

    // A newer file wins before any content is read.
    CFileInfo fresh = Listed("c", "same content", BaseTime);
    EXPECT_EQ(1, CompareFiles(Fs, fresh, Current("newer", "xyz", BaseTime + 4), 1));
    EXPECT_EQ(0u, fresh.ChecksumBytes);
}

// Both checksums come out as 0xFFFFFFFF here; that must not pass for equal content, or the
// file would be skipped silently instead of its copy failing visibly.
TEST_F(CompareFilesTest, UnreadableFilesNeverCountAsEqual) {
    CFileInfo a = Listed("a", "content", BaseTime);
    std::filesystem::remove(P("a")); // the listed file vanished since it was listed
    std::filesystem::create_symlink(P("missing"), P("b")); // cannot be opened
    SetTime(P("b"), BaseTime);
    EXPECT_EQ(-1, CompareFiles(Fs, a, S("b"), 1));
}

TEST(FileTimeToSecondsTest, TimesAfterTheYear3000AreZero) {
    EXPECT_EQ(0, FileTimeToSeconds(116'444'736'000'000'000ULL));
    EXPECT_EQ(1, FileTimeToSeconds(116'444'736'019'999'999ULL));
    EXPECT_EQ(32'503'683'600LL, FileTimeToSeconds(441'481'572'000'000'000ULL));
    EXPECT_EQ(0, FileTimeToSeconds(441'481'572'000'000'001ULL));
}

} // namespace
} // namespace corvane::test
