// Writing out the file systems a run wrote to: what it opens to do so.
#include "platform/FileSystemIdentity.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace corvane {
namespace {

class SyncFileSystemsTest : public test::TempDirTest {};

TEST_F(SyncFileSystemsTest, FoldersAreWrittenOutAndNothingElseIsOpened) {
    std::filesystem::create_directories(P("backup"));
    // A folder and one still to be made below it: one file system, written out once.
    EXPECT_TRUE(SyncFileSystemsOf({S("backup"), S("backup/not yet")}).empty());

    // A FIFO where a target folder should be: opening it for reading would wait for a writer
    // for ever; it is refused instead.
    ASSERT_EQ(::mkfifo(S("planted").c_str(), 0666), 0);
    const auto failed = SyncFileSystemsOf({S("planted")});
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].second, std::errc::not_a_directory);
}

} // namespace
} // namespace corvane
