// Tests of what a backup and a restore keep of a file besides its content: user extended
// attributes, ACLs and holes, a target that keeps no attributes told once per entry, and
// verified copies that a faulty disk cannot slip past.
#include "PassFixture.h"

#include <array>
#include <cstdio>
#include <fstream>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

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

std::string Acl(const fs::path& path) {
    return Output("getfacl --omit-header --absolute-names '" + path.string() + "' 2>&1");
}

std::string Attribute(const fs::path& path, const char* name) {
    std::string value(256, '\0');
    const ssize_t got = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    return got < 0 ? "<none>" : value.substr(0, static_cast<std::size_t>(got));
}

std::uint64_t AllocatedBytes(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class FaithfulCopiesTest : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        if (std::system("command -v getfacl setfacl >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "getfacl and setfacl missing (package acl)";
    }
    void Shell(const std::string& commandLine) {
        ASSERT_EQ(std::system(commandLine.c_str()), 0) << commandLine;
    }
};

// A photo folder with a default ACL and a tag, a photo with its own tag and an ACL whose mask
// limits a named user, and a 64 MiB disk image holding 8 KiB: the backup holds them as they
// are, and a restore into an emptied source brings them back the same, holes included. With
// verification on, as both ways read everything back.
TEST_F(FaithfulCopiesTest, AttributesAclsAndHolesSurviveBackupAndRestore) {
    WriteFile(P("src/photos/a.jpg"), "jpeg");
    ASSERT_EQ(::setxattr(S("src/photos/a.jpg").c_str(), "user.origin", "camera", 6, 0), 0);
    ASSERT_EQ(::setxattr(S("src/photos").c_str(), "user.tag", "holiday", 7, 0), 0);
    Shell("setfacl -m u:nobody:rw- '" + S("src/photos/a.jpg") + "' && chmod 0640 '" +
          S("src/photos/a.jpg") + "' && setfacl -d -m u:nobody:r-x '" + S("src/photos") + "'");
    {
        std::ofstream image(P("src/disk.img"), std::ios::binary);
        image.seekp(30 << 20);
        image << std::string(8192, 'd');
    }
    fs::resize_file(P("src/disk.img"), 64 << 20);
    const std::string photoAcl = Acl(P("src/photos/a.jpg"));
    const std::string folderAcl = Acl(P("src/photos"));
    const std::string image = ReadFile(P("src/disk.img"));
    ASSERT_NE(photoAcl.find("#effective:r--"), std::string::npos); // the mask is at work
    Settings.VerifyCopies = true;
    AddEntry();

    auto backup = Run(0);
    EXPECT_EQ(backup->Errors.Size(), 0u);
    fs::remove_all(P("src"));
    fs::create_directories(P("src"));
    auto restore = Run(1);
    EXPECT_EQ(restore->Errors.Size(), 0u);

    for (const std::string side : {"dst/src", "src"}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(Acl(P(side + "/photos/a.jpg")), photoAcl);
        EXPECT_EQ(Attribute(P(side + "/photos/a.jpg"), "user.origin"), "camera");
        EXPECT_EQ(Attribute(P(side + "/photos"), "user.tag"), "holiday");
        EXPECT_EQ(fs::file_size(P(side + "/disk.img")), static_cast<std::uintmax_t>(64 << 20));
        EXPECT_LE(AllocatedBytes(P(side + "/disk.img")), 256u * 1024);
        EXPECT_TRUE(ReadFile(P(side + "/disk.img")) == image);
    }
    // The backup side gives its owner full access to folders; the restore gives back the mode.
    EXPECT_EQ(Acl(P("src/photos")), folderAcl);
    EXPECT_THAT(Log(), ::testing::Not(HasSubstr("does not keep extended attributes")));
}

// A copy that reads back differently is an error for that file alone, in the log and the
// prompt with its plain reason; the previous backup stays and the other files are copied.
TEST_F(FaithfulCopiesTest, AVerifiedBackupCatchesACorruptedCopy) {
    WriteFile(P("src/good.txt"), "good content");
    WriteFile(P("src/bad.txt"), "bad content, version 2");
    WriteFile(P("dst/src/bad.txt"), "bad content, version 1");
    SetTime(P("dst/src/bad.txt"), BaseTime);
    Settings.VerifyCopies = true;
    Fs.BeforeReadBack = [](const std::string& temporary) {
        if (ReadFile(temporary).rfind("bad", 0) == 0)
            WriteFile(temporary, "BAD content, version 2");
    };
    AddEntry();

    auto run = Run(0);
    EXPECT_EQ(ReadFile(P("dst/src/good.txt")), "good content");
    EXPECT_EQ(ReadFile(P("dst/src/bad.txt")), "bad content, version 1");
    const std::vector<CRunError> errors = run->Errors.Take();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Reason, "the copy read back differs from the source");
    EXPECT_EQ(errors[0].Path, S("src/bad.txt"));
    EXPECT_THAT(Log(), HasSubstr("The copy read back differs from the source"));
    ASSERT_EQ(Ui.PromptTexts().size(), 1u);
    EXPECT_THAT(Ui.PromptTexts()[0], HasSubstr("the copy read back differs from the source"));
}

// A backup drive without extended attributes (vfat through FUSE) takes the copies; the log
// says so once for each entry, not once per file or folder.
TEST_F(FaithfulCopiesTest, ATargetWithoutAttributesIsToldOncePerEntry) {
    if (std::system("command -v mkfs.vfat fusefat fusermount >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mkfs.vfat, fusefat or fusermount missing (scripts/install-deps.sh)";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no usable /dev/fuse on this machine";
    fs::create_directories(P("vfat"));
    Shell("truncate -s 8M '" + S("vfat.img") + "' && mkfs.vfat '" + S("vfat.img") +
          "' >/dev/null 2>&1");
    if (std::system(("fusefat -o rw+ '" + S("vfat.img") + "' '" + S("vfat") + "' >/dev/null 2>&1")
                        .c_str()) != 0)
        GTEST_SKIP() << "this machine refuses the FUSE mount of a vfat image";
    for (const char* source : {"one", "two"}) {
        for (const char* file : {"/sub/a.txt", "/sub/b.txt", "/c.txt"}) {
            WriteFile(P(std::string(source) + file), file);
            ASSERT_EQ(::setxattr(S(std::string(source) + file).c_str(), "user.x", "1", 1, 0), 0);
        }
        ASSERT_EQ(::setxattr(S(std::string(source) + "/sub").c_str(), "user.x", "1", 1, 0), 0);
        AddEntry(source, "vfat");
    }

    auto run = Run(0);
    const std::string log = Log();
    std::system(("fusermount -u '" + S("vfat") + "'").c_str());
    EXPECT_EQ(run->Errors.Size(), 0u);
    EXPECT_THAT(Names(run->FilesAdded),
                ElementsAre("vfat/one/c.txt", "vfat/one/sub/a.txt", "vfat/one/sub/b.txt",
                            "vfat/two/c.txt", "vfat/two/sub/a.txt", "vfat/two/sub/b.txt"));
    EXPECT_EQ(Count(log, "The backup folder's file system does not keep extended attributes or "
                         "ACLs: " +
                             S("vfat")),
              2u)
        << log;
    EXPECT_THAT(Ui.PromptTexts(), IsEmpty());
}

} // namespace
} // namespace corvane::test
