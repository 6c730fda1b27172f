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
    std::string Current(const std::string& name, const std::string& content,
                        std::int64_t seconds) {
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
        {-10, true, -1}, {-3, true, -1}, {-2, true, 0},  {0, true, 0},   {2, true, 0},
        {3, true, -1},   {4, true, 1},   {100, true, 1}, {-2, false, -1}, {0, false, -1},
        {3, false, -1},  {4, false, 1},
    };
    for (const Case& c : cases) {
        CFileInfo a = Listed("a", "1234", BaseTime);
        const std::string b = Current("b", c.SameSize ? "abcd" : "abcde", BaseTime + c.D);
        EXPECT_EQ(c.Expected, CompareFiles(Fs, a, b, 0)) << "d=" << c.D << " same=" << c.SameSize;
    }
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
