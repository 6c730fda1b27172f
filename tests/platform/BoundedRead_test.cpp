// Tests of bounded whole-file reads: only regular files, at most the limit, never waiting.
#include "platform/BoundedRead.h"

#include "support/TestEnv.h"

#include <filesystem>

#include <sys/stat.h>

namespace corvane {
namespace {

class BoundedReadTest : public test::TempDirTest {};

TEST_F(BoundedReadTest, ReadsRegularFilesUpToTheLimitAndRefusesTheRest) {
    // Ten bytes: a limit of 10 reads it and 9 refuses it, so a file exactly at the limit is read.
    test::WriteFile(P("ten"), "0123456789");
    ASSERT_EQ(::mkfifo(S("fifo").c_str(), 0600), 0); // no writer: a blocking open would wait
    std::filesystem::create_directories(P("folder"));
    struct Case {
        std::string Path;
        std::size_t Limit;
        BoundedReadResult Result;
        std::string Content;
    };
    // The fifo and /dev/zero are refused as not regular, the fifo without waiting for a writer; a
    // folder and a missing path fail at open.
    const Case cases[] = {
        {S("ten"), 10, BoundedReadResult::Read, "0123456789"},
        {S("ten"), 9, BoundedReadResult::TooLarge, ""},
        {S("fifo"), 10, BoundedReadResult::NotAFile, ""},
        {"/dev/zero", 10, BoundedReadResult::NotAFile, ""},
        {S("folder"), 10, BoundedReadResult::OpenFailed, ""},
        {S("missing"), 10, BoundedReadResult::OpenFailed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path + " limit " + std::to_string(c.Limit));
        // Preset so each row shows that content is emptied whenever the result is not Read.
        std::string content = "stale";
        std::error_code error;
        EXPECT_EQ(ReadRegularFile(c.Path, c.Limit, content, error), c.Result);
        EXPECT_EQ(content, c.Content);
        // An error code comes only with OpenFailed; TooLarge and NotAFile carry none.
        EXPECT_EQ(static_cast<bool>(error), c.Result == BoundedReadResult::OpenFailed);
    }
}

} // namespace
} // namespace corvane
