// Where the program finds the user guide: installed beside the programs, else in the build tree.
#include "platform/InstallLayout.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct InstallLayoutTest : test::TempDirTest {};

TEST_F(InstallLayoutTest, GuideIsFoundInstalledFirstThenInTheBuildTree) {
    const std::filesystem::path program = P("usr/bin/corvane");
    EXPECT_TRUE(UserGuideIndexFor(program).empty());
    const std::filesystem::path built = P("usr/bin/doc/guide/index.html");
    test::WriteFile(built, "b");
    EXPECT_EQ(UserGuideIndexFor(program), built);
    const std::filesystem::path installed = P("usr/share/doc/corvane/guide/index.html");
    test::WriteFile(installed, "i");
    EXPECT_EQ(UserGuideIndexFor(program), installed);
    // A folder of that name is no guide.
    std::filesystem::remove(installed);
    std::filesystem::create_directories(installed);
    EXPECT_EQ(UserGuideIndexFor(program), built);
}

} // namespace
} // namespace corvane
