// Tests of folder compression: which step fails is reported with the system's error.
#include "platform/Compression.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/vfs.h>

namespace corvane {
namespace {

class CompressionTest : public test::TempDirTest {};

TEST_F(CompressionTest, MissingFolderFailsAtAccess) {
    CompressionStep step = CompressionStep::None;
    EXPECT_EQ(SetFolderCompression(S("missing"), step), std::errc::no_such_file_or_directory);
    EXPECT_EQ(step, CompressionStep::Access);
}

// tmpfs keeps no inode flags: opening works, setting the flag fails.
TEST_F(CompressionTest, FileSystemWithoutFlagsFailsAtCompress) {
    struct statfs fs;
    if (::statfs("/dev/shm", &fs) != 0 || fs.f_type != 0x01021994)
        GTEST_SKIP() << "no tmpfs at /dev/shm";
    char pattern[] = "/dev/shm/corvane-compress-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    CompressionStep step = CompressionStep::None;
    EXPECT_TRUE(SetFolderCompression(pattern, step));
    EXPECT_EQ(step, CompressionStep::Compress);
    ::rmdir(pattern);
}

} // namespace
} // namespace corvane
