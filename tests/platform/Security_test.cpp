// Tests of the security block: owner, group, mode and ACLs of any size survive a round trip,
// links keep to owner and group, and the ownership capability can be lowered and raised.
#include "platform/Security.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <thread>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvane {
namespace {

using test::WriteFile;

// Runs a command line and returns what it printed.
std::string Capture(const std::string& command) {
    // Reads the command's standard output until fread returns zero; a failed popen gives empty
    // output, and the exit status from pclose is not checked.
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer;
    while (size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), got);
    ::pclose(pipe);
    return output;
}

std::string Acl(const std::filesystem::path& path) {
    // Numeric ids and errors folded into the text make two listings equal only if the ACLs, or the
    // errors, match; the quotes keep a path with spaces as one argument.
    return Capture("getfacl --omit-header --numeric '" + path.string() + "' 2>&1");
}

// "u:2000:r,u:2001:r,..." with `count` named users: more than 1024 bytes of ACL.
std::string ManyUsers(int count, int firstId) {
    // With count 150 and firstId 2000 this yields u:2000:r through u:2149:r, joined by commas.
    std::string spec;
    for (int i = 0; i < count; ++i)
        spec += (i ? ",u:" : "u:") + std::to_string(firstId + i) + ":r";
    return spec;
}

class SecurityTest : public test::TempDirTest {};

TEST_F(SecurityTest, FileBlockWithLargeAclSurvivesRoundTrip) {
    CORVANE_SKIP_UNLESS_ROOT("gives the file to another owner (chown)");
    WriteFile(P("source"), "s");
    WriteFile(P("target"), "t");
    ASSERT_EQ(::chown(P("source").c_str(), 1234, 5678), 0);
    // The mode includes setuid, which must still be set on the target after the copy.
    ASSERT_EQ(::chmod(P("source").c_str(), 04750), 0);
    // 150 named users give an access ACL over 1024 bytes, as checked below, so the block must
    // carry an ACL of that size.
    ASSERT_EQ(std::system(("setfacl -m " + ManyUsers(150, 2000) + " " + S("source")).c_str()), 0);

    CSecurityBlock block;
    // ReadSecurity and WriteSecurity return an error code that is false on success, hence
    // ASSERT_FALSE.
    ASSERT_FALSE(ReadSecurity(S("source"), block));
    EXPECT_GT(block.AccessAcl.size(), 1024u);
    EXPECT_EQ(block.Owner, 1234u);
    EXPECT_EQ(block.Group, 5678u);
    ASSERT_FALSE(WriteSecurity(S("target"), block));

    CSecurityBlock copied;
    ASSERT_FALSE(ReadSecurity(S("target"), copied));
    // The block compares equal and the getfacl listings match, so the ACL was applied to the file,
    // not only kept in the block.
    EXPECT_EQ(copied, block);
    EXPECT_EQ(Acl(P("target")), Acl(P("source")));
    struct stat st;
    ASSERT_EQ(::stat(P("target").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 04750u);
}

TEST_F(SecurityTest, FolderBlockCarriesDefaultAclAndRemovesStaleAcls) {
    std::filesystem::create_directories(P("plain"));
    std::filesystem::create_directories(P("shared"));
    std::filesystem::create_directories(P("target"));
    // -m sets access entries and -d -m default entries, so shared has both kinds and target starts
    // with other entries of each kind.
    ASSERT_EQ(std::system(("setfacl -m u:3000:rwx -d -m u:3001:rx " + S("shared")).c_str()), 0);
    ASSERT_EQ(std::system(("setfacl -m u:4000:r -d -m u:4001:r " + S("target")).c_str()), 0);

    CSecurityBlock shared, plain;
    ASSERT_FALSE(ReadSecurity(S("shared"), shared));
    ASSERT_FALSE(ReadSecurity(S("plain"), plain));
    EXPECT_FALSE(shared.DefaultAcl.empty());
    // A folder with only mode bits yields empty access and default ACLs.
    EXPECT_TRUE(plain.AccessAcl.empty() && plain.DefaultAcl.empty());

    ASSERT_FALSE(WriteSecurity(S("target"), shared));
    EXPECT_EQ(Acl(P("target")), Acl(P("shared")));

    // Writing empty ACLs over target removes the entries it had, so its listing matches the plain
    // folder's.
    ASSERT_FALSE(WriteSecurity(S("target"), plain));
    EXPECT_EQ(Acl(P("target")), Acl(P("plain")));
}

TEST_F(SecurityTest, LinkBlockHoldsOnlyOwnerAndGroup) {
    CORVANE_SKIP_UNLESS_ROOT("gives the link to another owner (lchown)");
    WriteFile(P("pointed"), "p");
    ASSERT_EQ(::chmod(P("pointed").c_str(), 0600), 0);
    std::filesystem::create_symlink("pointed", P("link"));
    // lchown changes the link itself, not the file it points to, which stays owned by root.
    ASSERT_EQ(::lchown(P("link").c_str(), 77, 88), 0);

    CSecurityBlock block;
    ASSERT_FALSE(ReadSecurity(S("link"), block));
    // A link's block is marked IsLink, and only owner and group are applied to the copy below.
    EXPECT_TRUE(block.IsLink);
    EXPECT_EQ(block.Owner, 77u);

    std::filesystem::create_symlink("pointed", P("copy"));
    ASSERT_FALSE(WriteSecurity(S("copy"), block));
    struct stat link, pointed;
    ASSERT_EQ(::lstat(P("copy").c_str(), &link), 0);
    ASSERT_EQ(::stat(P("pointed").c_str(), &pointed), 0);
    EXPECT_EQ(link.st_uid, 77u);
    EXPECT_EQ(link.st_gid, 88u);
    // The file the link points to keeps owner 0 and mode 0600, so nothing was applied through the
    // link.
    EXPECT_EQ(pointed.st_uid, 0u);
    EXPECT_EQ(pointed.st_mode & 07777, 0600u);
}

TEST_F(SecurityTest, MissingPathsAreErrors) {
    CSecurityBlock block;
    // Both read and write report the missing path as ENOENT.
    EXPECT_EQ(ReadSecurity(S("missing"), block), std::errc::no_such_file_or_directory);
    EXPECT_EQ(WriteSecurity(S("missing"), block), std::errc::no_such_file_or_directory);
}

// Capabilities belong to a thread: every case runs on a thread of its own.
TEST_F(SecurityTest, OwnershipCapabilityLowersAndRaisesPerThread) {
    CORVANE_SKIP_UNLESS_ROOT("lowers and raises CAP_CHOWN");
    WriteFile(P("file"), "f");
    // Capabilities are per thread, so lowering one here leaves the main thread's set as it was, as
    // checked after the join.
    std::thread([&] {
        ASSERT_TRUE(CanChangeOwnership());
        // Once lowered, chown to another owner fails on this thread until the capability is raised
        // again.
        ASSERT_FALSE(SetThreadCapability(Capability::ChangeOwnership, false));
        EXPECT_FALSE(CanChangeOwnership());
        EXPECT_NE(::chown(P("file").c_str(), 1234, 1234), 0);
        ASSERT_FALSE(SetThreadCapability(Capability::ChangeOwnership, true));
        EXPECT_TRUE(CanChangeOwnership());
        EXPECT_EQ(::chown(P("file").c_str(), 1234, 1234), 0);
    }).join();
    EXPECT_TRUE(CanChangeOwnership());

    std::thread([] {
        // A thread without CAP_CHOWN in its permitted set, like an ordinary user's.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
        data[0].permitted &= ~(1u << CAP_CHOWN);
        data[0].effective &= ~(1u << CAP_CHOWN);
        ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
        // With CAP_CHOWN gone from the permitted set, raising it fails with EPERM and the thread
        // still cannot change owners.
        EXPECT_EQ(SetThreadCapability(Capability::ChangeOwnership, true),
                  std::errc::operation_not_permitted);
        EXPECT_FALSE(CanChangeOwnership());
    }).join();
}

} // namespace
} // namespace corvane
