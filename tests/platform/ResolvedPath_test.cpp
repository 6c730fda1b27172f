// Resolving links of folders that may not exist yet.
#include "platform/ResolvedPath.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;

class ResolvedPathTest : public test::TempDirTest {};

TEST_F(ResolvedPathTest, LinksFollowedMissingPartsKept) {
    fs::create_directories(P("data/sub"));
    fs::create_directory_symlink(P("data"), P("link"));
    // canonical gives the real form of data, so the expectations hold even if the temporary folder
    // sits behind a link.
    const std::string real = fs::canonical(P("data")).string();
    struct Case {
        std::string Path, Resolved;
    };
    // A missing absolute tail is kept as written, while a missing relative path gives an empty
    // result instead of a path under the working folder.
    const Case cases[] = {
        {S("link"), real},
        {S("link") + "/sub/", real + "/sub"},
        {S("link") + "/../link/sub", real + "/sub"},
        {S("link") + "/new/deeper", real + "/new/deeper"}, // a backup folder not made yet
        {"/", "/"},
        {"/corvane-no-such-root/x", "/corvane-no-such-root/x"},
        {"", ""},
        {"corvane-no-such-relative-folder", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvedPath(c.Path), c.Resolved) << c.Path;
}

} // namespace
} // namespace corvane
