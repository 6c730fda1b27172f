// Below a chosen folder no operation follows a link: reading, copying into, removing, looking
// at. The chosen folder itself may be a link.
#include "platform/ChosenFolders.h"
#include "platform/LocalFileSystem.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

using test::ReadFile;
using test::WriteFile;

class ChosenFoldersTest : public test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        WriteFile(P("victim/a.txt"), "victim's a");
        WriteFile(P("victim/important.txt"), "keep me");
        WriteFile(P("src/sub/a.txt"), "source a");
        std::filesystem::create_directories(P("bak"));
        // The planted link: where a folder of the backup was.
        std::filesystem::create_directory_symlink(P("victim"), P("bak/sub"));
    }
};

TEST_F(ChosenFoldersTest, NothingBelowAChosenFolderFollowsALink) {
    CChosenFolder chosen(S("bak"));
    CLocalFileSystem files;

    std::vector<CDirEntry> entries;
    EXPECT_EQ(files.ReadFolder(S("bak/sub/"), entries), std::errc::too_many_symbolic_link_levels);
    EXPECT_FALSE(files.IsFolder(S("bak/sub")));
    EXPECT_EQ(files.CopyFile(S("src/sub/a.txt"), S("bak/sub/a.txt"), {}),
              std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(files.CopyFile(S("src/sub/a.txt"), S("bak/sub/new.txt"), {true, false}),
              std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(files.CreateFolder(S("bak/sub/made")), std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(files.RemoveTree(S("bak/sub/important.txt")),
              std::errc::too_many_symbolic_link_levels);
    CDirEntry entry;
    EXPECT_EQ(files.StatEntry(S("bak/sub/a.txt"), entry), std::errc::too_many_symbolic_link_levels);
    std::string content;
    EXPECT_EQ(files.ReadContent(S("bak/sub/a.txt"), 0, 100,
                                [&](const unsigned char* data, std::size_t size) {
                                    content.append(reinterpret_cast<const char*>(data), size);
                                }),
              std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(content, "");

    // The link itself is an item of the folder: it can be looked at and removed as itself.
    ASSERT_FALSE(files.StatEntry(S("bak/sub"), entry));
    EXPECT_TRUE(entry.IsLink());
    EXPECT_FALSE(files.RemoveTree(S("bak/sub")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(P("bak/sub"))));

    EXPECT_EQ(ReadFile(P("victim/a.txt")), "victim's a");
    EXPECT_EQ(ReadFile(P("victim/important.txt")), "keep me");
    EXPECT_FALSE(std::filesystem::exists(P("victim/new.txt")));
    EXPECT_FALSE(std::filesystem::exists(P("victim/made")));
}

TEST_F(ChosenFoldersTest, AChosenFolderMayItselfBeALinkAndOutsideNothingChanges) {
    std::filesystem::create_directory_symlink(P("victim"), P("chosen-link"));
    CLocalFileSystem files;
    {
        CChosenFolder chosen(S("chosen-link"));
        std::vector<CDirEntry> entries;
        ASSERT_FALSE(files.ReadFolder(S("chosen-link/"), entries));
        EXPECT_EQ(entries.size(), 2u);
        EXPECT_TRUE(files.IsFolder(S("chosen-link")));
        EXPECT_FALSE(files.CopyFile(S("src/sub/a.txt"), S("chosen-link/copy.txt"), {}));
        EXPECT_EQ(ReadFile(P("victim/copy.txt")), "source a");
    }
    // Without a chosen folder paths resolve as they always did.
    std::vector<CDirEntry> entries;
    EXPECT_FALSE(files.ReadFolder(S("bak/sub/"), entries));
    EXPECT_TRUE(files.IsFolder(S("bak/sub")));
}

// The removal of a folder below a chosen one takes the links inside it, never what they
// point to, also when the folder's content is a link to a folder.
TEST_F(ChosenFoldersTest, RemovingAFolderRemovesLinksNotTheirTargets) {
    std::filesystem::create_directories(P("bak/old/deeper"));
    std::filesystem::create_directory_symlink(P("victim"), P("bak/old/deeper/into-victim"));
    std::filesystem::create_symlink(P("victim/a.txt"), P("bak/old/file-link"));
    CChosenFolder chosen(S("bak"));
    CLocalFileSystem files;

    EXPECT_FALSE(files.RemoveTree(S("bak/old")));

    EXPECT_FALSE(std::filesystem::exists(P("bak/old")));
    EXPECT_EQ(ReadFile(P("victim/a.txt")), "victim's a");
    EXPECT_EQ(ReadFile(P("victim/important.txt")), "keep me");
}

} // namespace
} // namespace corvane
