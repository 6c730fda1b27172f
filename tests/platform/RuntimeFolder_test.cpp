// Tests of the private runtime folder: XDG_RUNTIME_DIR when it is ours alone, else a 0700
// folder of ours in the temporary folder, and never a folder or link another user planted.
#include "platform/RuntimeFolder.h"

#include "support/TestEnv.h"

#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;

class RuntimeFolderTest : public test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::create_directories(P("tmp"));
        Env.Set("TMPDIR", S("tmp").c_str());
        Env.Set("XDG_RUNTIME_DIR", nullptr);
    }

    std::string Fallback() const { return S("tmp/corvane-" + std::to_string(::geteuid())); }

    test::ScopedEnvironment Env;
};

TEST_F(RuntimeFolderTest, XdgRuntimeDirIsUsedOnlyWhenItIsPrivate) {
    fs::create_directories(P("run"));
    ASSERT_EQ(::chmod(S("run").c_str(), 0700), 0);
    Env.Set("XDG_RUNTIME_DIR", S("run").c_str());
    std::string why;
    EXPECT_EQ(PrivateRuntimeFolder(why), S("run"));

    // Open to others: the fallback, made 0700.
    ASSERT_EQ(::chmod(S("run").c_str(), 0755), 0);
    EXPECT_EQ(PrivateRuntimeFolder(why), Fallback());
    EXPECT_NE(why.find("is open to other users"), std::string::npos) << why;
    struct stat info {};
    ASSERT_EQ(::lstat(Fallback().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // Found again as it was left.
    EXPECT_EQ(PrivateRuntimeFolder(why), Fallback());
}

TEST_F(RuntimeFolderTest, APlantedFallbackIsRefusedNeverTheCurrentFolder) {
    fs::create_directories(P("elsewhere"));
    ASSERT_EQ(::chmod(S("elsewhere").c_str(), 0700), 0);
    struct Plant {
        const char* Name;
        std::function<void(const std::string&)> Make;
        const char* Why;
    };
    const Plant plants[] = {
        {"a link to a private folder",
         [&](const std::string& at) { fs::create_directory_symlink(P("elsewhere"), at); },
         "is a symbolic link"},
        {"a folder open to others",
         [](const std::string& at) {
             fs::create_directory(at);
             ::chmod(at.c_str(), 0777);
         },
         "is open to other users"},
        {"a file", [](const std::string& at) { test::WriteFile(at, ""); }, "is not a folder"},
    };
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.Name);
        plant.Make(Fallback());
        std::string why;
        EXPECT_EQ(PrivateRuntimeFolder(why), "");
        EXPECT_NE(why.find(plant.Why), std::string::npos) << why;
        fs::remove(Fallback());
    }
}

TEST_F(RuntimeFolderTest, AFolderOfAnotherUserIsRefused) {
    CORVANE_SKIP_UNLESS_ROOT("plants a folder owned by \"nobody\"");
    fs::create_directory(Fallback());
    ASSERT_EQ(::chmod(Fallback().c_str(), 0700), 0);
    ASSERT_EQ(::chown(Fallback().c_str(), 65534, 65534), 0);
    std::string why;
    EXPECT_EQ(PrivateRuntimeFolder(why), "");
    EXPECT_NE(why.find("belongs to another user"), std::string::npos) << why;

    // The same as XDG_RUNTIME_DIR is passed over for the fallback, which is then refused too.
    Env.Set("XDG_RUNTIME_DIR", Fallback().c_str());
    EXPECT_EQ(PrivateRuntimeFolder(why), "");
}

} // namespace
} // namespace corvane
