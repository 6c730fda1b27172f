// Tests of what a copy carries besides content and mode: user extended attributes and POSIX
// ACLs of files and folders, and nothing of the other namespaces.
#include "platform/FileCopy.h"
#include "platform/LocalFileSystem.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace corvane {
namespace {

using test::WriteFile;

// The output of a command line (its first 64 KiB).
std::string Output(const std::string& commandLine) {
    std::string text;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe)
        return text;
    std::array<char, 4096> buffer{};
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        text.append(buffer.data(), got);
    ::pclose(pipe);
    return text;
}

// The ACLs of `path` as getfacl shows them, without its header (which names the file).
std::string Acl(const std::string& path) {
    return Output("getfacl --omit-header --absolute-names '" + path + "' 2>&1");
}

void Shell(const std::string& commandLine) {
    ASSERT_EQ(std::system(commandLine.c_str()), 0) << commandLine;
}

// The value of an extended attribute, or "<none>".
std::string Attribute(const std::string& path, const char* name) {
    std::string value(256, '\0');
    const ssize_t got = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    return got < 0 ? "<none>" : value.substr(0, static_cast<std::size_t>(got));
}

void SetAttribute(const std::string& path, const char* name, const std::string& value) {
    ASSERT_EQ(::lsetxattr(path.c_str(), name, value.data(), value.size(), 0), 0) << name;
}

class CopyAttributesTest : public test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        if (std::system("command -v getfacl setfacl >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "getfacl and setfacl missing (package acl)";
        WriteFile(P("probe"), "");
        if (::lsetxattr(S("probe").c_str(), "user.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "the test folder's file system keeps no user attributes";
    }
};

// A file's user attributes and its ACL, with a named user whose rights the mask limits (so the
// group bits of the mode are the mask, not the owning group's rights), arrive as they were;
// the ACL as getfacl shows it is the same whether the copy goes to a new or an existing target.
TEST_F(CopyAttributesTest, FileAttributesAndAclArriveEqual) {
    WriteFile(P("src/file.txt"), "content");
    SetAttribute(S("src/file.txt"), "user.origin", "camera");
    SetAttribute(S("src/file.txt"), "user.empty", "");
    Shell("setfacl -m u:nobody:rwx,g::r-x '" + S("src/file.txt") + "' && chmod 0640 '" +
          S("src/file.txt") + "'");
    ASSERT_NE(Acl(S("src/file.txt")).find("#effective:r--"), std::string::npos);
    WriteFile(P("dst/replaced.txt"), "old");

    for (const char* target : {"dst/new.txt", "dst/replaced.txt"}) {
        SCOPED_TRACE(target);
        CCopyOutcome outcome;
        ASSERT_FALSE(CopyFileItem(S("src/file.txt"), S(target), CCopyFlags{}, {}, {}, &outcome));
        EXPECT_FALSE(outcome.AttributesNotKept);
        EXPECT_EQ(Acl(S(target)), Acl(S("src/file.txt")));
        EXPECT_EQ(Attribute(S(target), "user.origin"), "camera");
        EXPECT_EQ(Attribute(S(target), "user.empty"), "");
        struct stat st {};
        ASSERT_EQ(::stat(S(target).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

// Attributes of other namespaces stay behind (they belong to the machine's security setup,
// not to the file), and a folder's default ACL inherited by a new copy is taken away again
// when its source has none: the copy is exactly as open as its source.
TEST_F(CopyAttributesTest, OnlyWhatTheSourceHasAndNoOtherNamespaces) {
    WriteFile(P("src/plain.txt"), "content");
    ::chmod(S("src/plain.txt").c_str(), 0600);
    if (test::RunningAsRoot()) // only root may set them
        SetAttribute(S("src/plain.txt"), "trusted.mark", "x");
    std::filesystem::create_directories(P("dst"));
    Shell("setfacl -d -m u:nobody:rwx '" + S("dst") + "'");

    ASSERT_FALSE(CopyFileItem(S("src/plain.txt"), S("dst/plain.txt"), false));
    EXPECT_EQ(Attribute(S("dst/plain.txt"), "trusted.mark"), "<none>");
    EXPECT_EQ(Attribute(S("dst/plain.txt"), "system.posix_acl_access"), "<none>");
    EXPECT_EQ(Acl(S("dst/plain.txt")), Acl(S("src/plain.txt")));
}

// A folder gets its source's user attributes, access ACL and default ACL, also when the owner
// keeps full access to it meanwhile and gets the source's mode back at the end.
TEST_F(CopyAttributesTest, FolderAclsAndAttributesArriveEqual) {
    std::filesystem::create_directories(P("src/folder"));
    std::filesystem::create_directories(P("dst/folder"));
    SetAttribute(S("src/folder"), "user.tag", "photos");
    Shell("setfacl -m u:nobody:r-x -d -m u:nobody:rwx,g::r-x '" + S("src/folder") +
          "' && chmod 0750 '" + S("src/folder") + "'");

    CCopyOutcome outcome;
    ASSERT_FALSE(
        CopyFolderMetadata(S("src/folder"), S("dst/folder"), CCopyFlags{}, false, true, &outcome));
    EXPECT_FALSE(outcome.AttributesNotKept);
    ASSERT_FALSE(CopyFolderMetadata(S("src/folder"), S("dst/folder"), CCopyFlags{}, true, false));
    EXPECT_EQ(Acl(S("dst/folder")), Acl(S("src/folder")));
    EXPECT_EQ(Attribute(S("dst/folder"), "user.tag"), "photos");
}

} // namespace
} // namespace corvane
