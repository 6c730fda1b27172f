// Tests of a verified copy (read back and compared before it is installed) and of sparse
// files, whose holes a copy keeps.
#include "platform/ErrorReasons.h"
#include "platform/FileCopy.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

using test::ReadFile;
using test::WriteFile;

std::string RandomBytes(std::size_t size, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes `data` at each offset of a file of `size` bytes that is otherwise a hole.
void WriteSparse(const std::filesystem::path& path, off_t size,
                 const std::vector<std::pair<off_t, std::string>>& data) {
    std::filesystem::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    for (const auto& [offset, bytes] : data)
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset),
                  static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

std::uint64_t AllocatedBytes(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

class VerifiedCopyTest : public test::TempDirTest {};

// Every way the content can go (reflink where the file system has it, copy ranges, unnamed
// and named temporaries, holes) reads back as it was written.
TEST_F(VerifiedCopyTest, GoodCopiesPassTheReadBack) {
    const std::string big = RandomBytes((3 << 20) + 7);
    WriteFile(P("src/empty"), "");
    WriteFile(P("src/small"), "x");
    WriteFile(P("src/big"), big);
    WriteSparse(P("src/sparse"), 8 << 20, {{1 << 20, "data in the middle"}});
    std::filesystem::create_directories(P("dst"));
    struct Case {
        bool Reflink;
        bool Named;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "reflink " << c.Reflink << ", named " << c.Named);
        CCopyOptions options;
        options.Reflink = c.Reflink;
        options.NamedTemporary = c.Named;
        options.ChunkBytes = 1 << 20;
        int readBacks = 0;
        options.BeforeVerify = [&](const std::string&) { ++readBacks; };
        CCopyFlags flags;
        flags.Verify = true;
        for (const char* name : {"empty", "small", "big", "sparse"}) {
            const std::error_code error =
                CopyFileItem(S("src/") + name, S("dst/") + name, flags, options);
            EXPECT_FALSE(error) << name << ": " << error.message();
            EXPECT_TRUE(ReadFile(P("dst/") / name) == ReadFile(P("src/") / name)) << name;
        }
        EXPECT_EQ(readBacks, 4);
    }
}

// A copy whose written bytes are not those read (the disk or its driver at fault) is not
// installed: the previous backup stays, no temporary is left, and the error says why.
TEST_F(VerifiedCopyTest, ACorruptedCopyIsCaughtAndNotInstalled) {
    const std::string content = RandomBytes(200000);
    WriteFile(P("src/file.bin"), content);
    WriteSparse(P("src/sparse.bin"), 4 << 20, {{0, "head"}, {3 << 20, "tail"}});
    struct Fault {
        const char* Name;
        off_t Offset; // -1: one byte more at the end
    };
    for (const bool named : {false, true}) {
        for (const Fault fault : {Fault{"flipped byte", 123456}, Fault{"hole overwritten", 2 << 20},
                                  Fault{"longer", -1}}) {
            SCOPED_TRACE(testing::Message() << fault.Name << (named ? ", named" : ", unnamed"));
            const std::string source = fault.Offset == 2 << 20 ? "src/sparse.bin" : "src/file.bin";
            WriteFile(P("dst/file.bin"), "previous backup");
            CCopyOptions options;
            options.NamedTemporary = named;
            options.BeforeVerify = [&](const std::string& temporary) {
                const int fd = ::open(temporary.c_str(), O_WRONLY);
                ASSERT_GE(fd, 0) << temporary;
                const off_t at = fault.Offset >= 0 ? fault.Offset : ::lseek(fd, 0, SEEK_END);
                ASSERT_EQ(::pwrite(fd, "!", 1, at), 1);
                ::close(fd);
            };
            CCopyFlags flags;
            flags.Verify = true;
            const std::error_code error =
                CopyFileItem(S(source), S("dst/file.bin"), flags, options);
            EXPECT_EQ(error, CopyVerifyError());
            EXPECT_EQ(PlainReason(error, TargetKind::File),
                      "the copy read back differs from the source");
            EXPECT_EQ(ReadFile(P("dst/file.bin")), "previous backup");
            EXPECT_EQ(Names(P("dst")), std::vector<std::string>{"file.bin"});
        }
    }
    // Without verification the same fault goes unseen: the hook is not even called.
    CCopyOptions options;
    options.BeforeVerify = [](const std::string&) { ADD_FAILURE() << "read back unasked"; };
    EXPECT_FALSE(CopyFileItem(S("src/file.bin"), S("dst/file.bin"), CCopyFlags{}, options));
}

// A file of 64 MiB with a few KiB of data stays a few KiB on the backup side, with the same
// content and size, however the content goes (ranges copied, read and checked, or across file
// systems).
TEST_F(VerifiedCopyTest, SparseFilesKeepTheirHoles) {
    constexpr off_t Size = 64 << 20;
    const std::string block = RandomBytes(4096, 3);
    WriteSparse(P("src/disk.img"), Size, {{0, "start"}, {20 << 20, block}, {Size - 3, "end"}});
    WriteSparse(P("src/trailing-hole.img"), Size, {{5 << 20, block}});
    if (AllocatedBytes(P("src/disk.img")) > (1 << 20))
        GTEST_SKIP() << "this file system does not keep holes";
    char pattern[] = "/dev/shm/corvane-sparse-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string elsewhere = pattern;
    struct Case {
        bool Verify;
        std::string Target;
    };
    for (const Case& c :
         {Case{false, S("dst")}, Case{true, S("dst-verified")}, Case{false, elsewhere + "/dst"}}) {
        SCOPED_TRACE(c.Target + (c.Verify ? ", verified" : ""));
        std::filesystem::create_directories(c.Target);
        CCopyOptions options;
        options.Reflink = false;
        CCopyFlags flags;
        flags.Verify = c.Verify;
        for (const char* name : {"disk.img", "trailing-hole.img"}) {
            const std::string to = c.Target + "/" + name;
            ASSERT_FALSE(CopyFileItem(S("src/") + name, to, flags, options)) << name;
            EXPECT_EQ(std::filesystem::file_size(to), static_cast<std::uintmax_t>(Size));
            EXPECT_LE(AllocatedBytes(to), 256u * 1024) << name;
            EXPECT_TRUE(ReadFile(to) == ReadFile(P("src") / name)) << name;
        }
    }
    std::filesystem::remove_all(elsewhere);
}

} // namespace
} // namespace corvane
