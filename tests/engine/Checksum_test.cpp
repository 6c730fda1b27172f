// Tests of the CRC-32: standard values, the fast paths against a bitwise reference, and the
// resumable file checksum.
#include "engine/Checksum.h"

#include "engine/FileInfo.h"
#include "platform/LocalFileSystem.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <random>

namespace corvane {
namespace {

using test::WriteFile;

// One bit at a time, straight from the definition.
std::uint32_t ReferenceCrc(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFF;
    // Each byte is XORed into the low bits and then shifted out least significant bit first, eight
    // steps per byte, using the reflected CRC-32 polynomial.
    for (unsigned char c : data) {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return crc ^ 0xFFFFFFFF;
}

// A fixed seed makes every run produce the same bytes, so a failing length and offset can be
// reproduced; each char keeps only the low 8 bits of a 32-bit draw.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// The "123456789" value 0xCBF43926 is the standard CRC-32 check value; the file tests below expect
// it too.
TEST(Crc32, StandardValues) {
    struct Case {
        std::string Data;
        std::uint32_t Crc;
    };
    const Case cases[] = {
        {"", 0x00000000},
        {"a", 0xE8B7BE43},
        {"123456789", 0xCBF43926},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339},
        {std::string(32, '\0'), 0x190A55AD},
        {std::string(32, '\xFF'), 0xFF6CAB0B},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crc32(c.Data.data(), c.Data.size()), c.Crc) << c.Data;
}

// Every length around the block sizes, at every alignment, and split anywhere.
TEST(Crc32, FastPathsMatchTheDefinition) {
    const std::string data = RandomBytes(5000, 7);
    // The lengths sit one byte below, at and above 16, 64 and 128, plus longer runs, so each fast
    // path and its tail handling are reached.
    for (size_t length : {1, 15, 16, 17, 63, 64, 65, 127, 128, 129, 200, 1000, 4096, 4999}) {
        for (size_t offset = 0; offset < 8; ++offset) {
            const std::string slice = data.substr(offset, length);
            ASSERT_EQ(Crc32(slice.data(), slice.size()), ReferenceCrc(slice))
                << "length " << length << " offset " << offset;
        }
    }
    const std::string whole = data.substr(0, 3000);
    // Split 0 feeds an empty first part, so Crc32Update with zero bytes must return the state it
    // was given unchanged.
    for (size_t split : {0, 1, 63, 64, 100, 2999}) {
        std::uint32_t running = Crc32Update(0xFFFFFFFF, whole.data(), split);
        running = Crc32Update(running, whole.data() + split, whole.size() - split);
        EXPECT_EQ(running ^ 0xFFFFFFFF, ReferenceCrc(whole)) << "split " << split;
    }
}

class FileChecksumTest : public test::TempDirTest {
  protected:
    // Only Path and Size are set, so Checksum and ChecksumBytes keep their defaults and no part of
    // the file counts as read yet.
    CFileInfo Record(const std::string& name, std::uint64_t size) {
        CFileInfo record;
        record.Path = S(name);
        record.Size = size;
        return record;
    }

    CLocalFileSystem Fs;
};

TEST_F(FileChecksumTest, ChecksOncePerRecord) {
    WriteFile(P("check.txt"), "123456789");
    CFileInfo record = Record("check.txt", 9);

    EXPECT_EQ(FileChecksum(Fs, record), 0xCBF43926u);
    EXPECT_EQ(record.Checksum, 0xCBF43926u);
    // ChecksumBytes now equals Size (9), which marks the record's checksum as finished.
    EXPECT_EQ(record.ChecksumBytes, 9u);

    // The second request does not read the file again.
    WriteFile(P("check.txt"), "987654321");
    // Same size but different content, so a reread would change the result; getting the old value
    // shows the finished record is reused.
    EXPECT_EQ(FileChecksum(Fs, record), 0xCBF43926u);
}

TEST_F(FileChecksumTest, LargeFileAndEmptyFile) {
    // (3 << 20) + 5 = 3145733 bytes, a little over 3 MiB and not a whole number of MiB.
    const std::string content = RandomBytes((3 << 20) + 5, 3);
    WriteFile(P("big.bin"), content);
    WriteFile(P("empty"), "");
    CFileInfo big = Record("big.bin", content.size());
    CFileInfo empty = Record("empty", 0);
    CFileInfo missingEmpty = Record("missing", 0);

    EXPECT_EQ(FileChecksum(Fs, big), ReferenceCrc(content));
    EXPECT_EQ(FileChecksum(Fs, empty), 0u);
    // A missing file whose record says 0 bytes is still expected to give 0, like the empty file.
    EXPECT_EQ(FileChecksum(Fs, missingEmpty), 0u);
}

TEST_F(FileChecksumTest, ResumesFromTheRecordedState) {
    WriteFile(P("resume.txt"), "XXXX56789"); // the first four bytes were taken in earlier
    CFileInfo record = Record("resume.txt", 9);
    // Checksum holds the raw running state after "1234", not a finished CRC, and ChecksumBytes = 4
    // makes FileChecksum start at byte 4, so "XXXX" never enters the sum.
    record.Checksum = Crc32Update(0xFFFFFFFF, "1234", 4);
    record.ChecksumBytes = 4;

    EXPECT_EQ(FileChecksum(Fs, record), 0xCBF43926u);
}

// Unfinished checksums give the running value and say why, so two unreadable files are not
// mistaken for equal ones.
TEST_F(FileChecksumTest, UnfinishedChecksumsReportAnError) {
    WriteFile(P("short.txt"), "12345");
    CFileInfo missing = Record("missing", 5);
    CFileInfo shorter = Record("short.txt", 9);
    std::error_code error;

    // For an unopenable file the result is the untouched seed 0xFFFFFFFF, with the error set and
    // ChecksumBytes left at 0.
    EXPECT_EQ(FileChecksum(Fs, missing, error), 0xFFFFFFFFu);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(missing.ChecksumBytes, 0u);

    // The file holds 5 of the 9 recorded bytes: the running state after "12345" comes back without
    // the final XOR, and ChecksumBytes records 5.
    EXPECT_EQ(FileChecksum(Fs, shorter, error), Crc32Update(0xFFFFFFFF, "12345", 5));
    EXPECT_TRUE(error);
    EXPECT_EQ(shorter.ChecksumBytes, 5u);

    CFileInfo whole = Record("short.txt", 5);
    // The same error_code is reused after a failure, so it must be cleared when the checksum
    // completes.
    FileChecksum(Fs, whole, error);
    EXPECT_FALSE(error);
}

TEST_F(FileChecksumTest, LinkIsCheckedByWhereItPoints) {
    WriteFile(P("target"), "content of the target");
    // The link's target text is "123456789", a name that does not exist; the expected CRC is that
    // text's, and the file "target" is never read.
    std::filesystem::create_symlink("123456789", P("link"));
    CFileInfo link = Record("link", 9); // a link's listed size is its target's length

    EXPECT_EQ(FileChecksum(Fs, link), 0xCBF43926u);
}

} // namespace
} // namespace corvane
