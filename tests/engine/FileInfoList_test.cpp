// Tests of file records, the record list's insertion modes, its bisection and Stat/StatInto.
#include "engine/FileInfoList.h"

#include "platform/LocalFileSystem.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>

namespace corvane {
namespace {

// Size doubles as a tag, so records with the same path can still be told apart; every other field
// keeps the default a new CFileInfo gets.
CFileInfo Record(const std::string& path, std::uint64_t tag = 0) {
    CFileInfo info;
    info.Path = path;
    info.Size = tag;
    return info;
}

// Paths are collected in iteration order, so comparing the result also checks the order of the
// list.
std::vector<std::string> Paths(const CFileInfoList& list) {
    std::vector<std::string> paths;
    for (const CFileInfo& info : list)
        paths.push_back(info.Path);
    return paths;
}

// Attributes and Checksum start all-ones, the three times share one value, and ChecksumBytes
// starts at zero; IsFolder must still be false even though every attribute bit is set.
TEST(CFileInfo, NewRecordDefaults) {
    const CFileInfo info;
    EXPECT_EQ(info.Attributes, 0xFFFFFFFFu);
    EXPECT_EQ(info.Created, 116444772000000000u);
    EXPECT_EQ(info.Accessed, 116444772000000000u);
    EXPECT_EQ(info.Written, 116444772000000000u);
    EXPECT_EQ(info.Checksum, 0xFFFFFFFFu);
    EXPECT_EQ(info.ChecksumBytes, 0u);
    EXPECT_FALSE(info.IsFolder());
}

// The order is by bytes, not by letters: at the fourth character 'A' (0x41) sorts before 'a'
// (0x61), and in "a b" against "a/b" the space (0x20) sorts before '/' (0x2F).
TEST(CFileInfoList, SortedInsertionOrdersByteWise) {
    CFileInfoList list;
    for (const char* path : {"/d/a/b.txt", "/d/A.txt", "/d/a b.txt"})
        list.Insert(Record(path), InsertSorted);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/d/A.txt", "/d/a b.txt", "/d/a/b.txt"}));
}

// A record whose path equals an existing one goes in front of it: tag 2 lands before tag 1, and
// "/w" sorts before both, giving tags 3, 2, 1.
TEST(CFileInfoList, SortedInsertionPutsEqualPathInFront) {
    CFileInfoList list;
    list.Insert(Record("/x", 1), InsertSorted);
    list.Insert(Record("/x", 2), InsertSorted);
    list.Insert(Record("/w", 3), InsertSorted);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Size, 3u);
    EXPECT_EQ(list[1].Size, 2u);
    EXPECT_EQ(list[2].Size, 1u);
}

// Append mode ignores the paths entirely, so "/c" stays first.
TEST(CFileInfoList, AppendKeepsInsertionOrder) {
    CFileInfoList list;
    for (const char* path : {"/c", "/a", "/b"})
        list.Insert(Record(path), InsertAppend);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/c", "/a", "/b"}));
}

// The batch must give exactly what inserting record by record gives, duplicates included,
// into empty, sorted and unsorted lists.
TEST(CFileInfoList, BatchEqualsOneByOne) {
    // The fixed seed makes every round repeat the same paths, so a failing round number can be
    // reproduced.
    std::mt19937 random(7);
    const auto randomPath = [&] {
        // A few letters in both cases, plus space, slash, dot and dash, make paths collide often
        // and hit the byte-order edge cases; sizeof - 1 keeps the terminating NUL out of the
        // choice.
        static const char letters[] = "aAb /.-";
        std::string path = "/";
        const int length = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < length; ++i)
            path += letters[random() % (sizeof letters - 1)];
        return path;
    };
    // round % 7 gives 0 to 6 starting records, so the empty list is covered, and both modes give
    // the batch a sorted and an unsorted prefix to merge into.
    for (int round = 0; round < 30; ++round) {
        for (const int initialMode : {InsertSorted, InsertAppend}) {
            CFileInfoList single;
            for (int i = 0; i < round % 7; ++i)
                single.Insert(Record(randomPath(), 1000 + i), initialMode);
            // The copy is taken before the 40 records go in, so both lists start from the same
            // state.
            CFileInfoList batch = single;
            std::vector<CFileInfo> records;
            for (int i = 0; i < 40; ++i)
                records.push_back(Record(randomPath(), i));
            // Sorted insertion one record at a time is the reference the batch must match.
            for (const CFileInfo& record : records)
                single.Insert(record, InsertSorted);
            batch.InsertBatch(std::move(records), InsertSorted);
            // List equality covers order too, so where equal-path duplicates end up must match as
            // well.
            ASSERT_EQ(batch, single) << "round " << round;
        }
    }
}

// Records are stored split into folder and name; every path and every field comes back as
// it went in, whatever the path looks like, and so does any checksum state or time.
TEST(CFileInfoList, RecordsComeBackAsInserted) {
    // The paths include an empty one, one without a slash, a trailing slash, doubled slashes, a
    // 70000-character name and a repeat of the first path, so the folder/name split is tried on
    // each shape.
    std::vector<CFileInfo> records;
    for (const std::string& path :
         {std::string("/d/a.txt"), std::string("/d/"), std::string(""), std::string("no-slash"),
          std::string("/d/sub/b"), std::string("//x//y"), "/d/" + std::string(70000, 'n'),
          std::string("/d/a.txt")}) {
        // The tag and the attributes are both the index, so records sharing a path still differ.
        CFileInfo info = Record(path, records.size());
        info.Attributes = static_cast<std::uint32_t>(records.size());
        info.Created = 1;
        // Every third record (index 2, 5) gets an all-ones access time; the others get 2.
        info.Accessed = records.size() % 3 == 2 ? ~std::uint64_t{0} : 2;
        info.Written = 3 + records.size();
        info.Checksum = 0x1234 + static_cast<std::uint32_t>(records.size());
        // ChecksumBytes cycles through zero, the record's size, 7, and size + 5, so it covers
        // values equal to, below and above the size.
        const std::uint64_t checksumBytes[] = {0, info.Size, 7, info.Size + 5};
        info.ChecksumBytes = checksumBytes[records.size() % 4];
        records.push_back(info);
    }
    CFileInfoList list;
    // Appending keeps the list in the same order as records, so index i on both sides is the same
    // record.
    for (const CFileInfo& record : records)
        list.Insert(record, InsertAppend);
    ASSERT_EQ(list.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(list[i], records[i]) << i;
        // PathAt and PathEquals must rebuild the full path from the stored folder and name.
        EXPECT_EQ(list.PathAt(i), records[i].Path);
        EXPECT_TRUE(list.PathEquals(i, records[i].Path));
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Each record gets an inverted checksum and the next record's byte count, so every
        // record's checksum state changes; SetChecksum must change that record alone.
        records[i].Checksum = ~records[i].Checksum;
        records[i].ChecksumBytes = records[(i + 1) % records.size()].ChecksumBytes;
        list.SetChecksum(i, records[i].Checksum, records[i].ChecksumBytes);
        EXPECT_EQ(list[i], records[i]) << i;
    }
    // Clearing the original after copying shows that the copy does not depend on it.
    const CFileInfoList copy = list;
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(std::vector<CFileInfo>(copy.begin(), copy.end()), records);
}

// A result list refers to the records of the run's lists: it gives the same records in the
// order they were appended, keeps them after the lists are gone or changed, and sees a
// checksum computed later.
TEST(CFileInfoRefList, RefersToListedRecordsAndKeepsThem) {
    // The source list is on the heap so it can be destroyed before the references are read.
    auto source = std::make_unique<CFileInfoList>();
    CFileInfoList backup;
    for (const char* path : {"/s/a", "/s/b", "/s/c"})
        source->Insert(Record(path), InsertSorted);
    backup.Insert(Record("/b/x", 9), InsertSorted);

    CFileInfoRefList refs;
    // The order appended is source 2 ("/s/c"), source 0 ("/s/a"), an own record, backup 0, and
    // source 0 again, so duplicates are allowed.
    refs.Append(*source, 2);
    refs.Append(*source, 0);
    refs.Append(Record("/own", 5));
    refs.Append(backup, 0);
    refs.Append(*source, 0);
    // backup holds one record, so index 1 is outside it; refs holds five, so at(5) is outside too;
    // both throw std::invalid_argument.
    EXPECT_THROW(refs.Append(backup, 1), std::invalid_argument);
    EXPECT_THROW(refs.at(5), std::invalid_argument);

    // The checksum is set on source record 0 before the list changes, and copy[1] must still see
    // 0xABCD.
    source->SetChecksum(0, 0xABCD, 1);
    source->Insert(Record("/s/0"), InsertSorted); // in front: the list gets its own records
    // After "/s/0" goes in front, the list is /s/0, /s/a, /s/b, /s/c, so index 3 removes "/s/c",
    // which refs[0] must still give.
    source->RemoveAt(3);
    backup.clear();
    // The copy is taken after the source and backup changed but before the source is destroyed,
    // and it must stay equal to refs.
    const CFileInfoRefList copy = refs;
    source.reset();

    std::vector<std::string> paths;
    for (const CFileInfo& info : copy)
        paths.push_back(info.Path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/s/c", "/s/a", "/own", "/b/x", "/s/a"}));
    EXPECT_EQ(copy[1].Checksum, 0xABCDu);
    EXPECT_EQ(copy[2].Size, 5u);
    EXPECT_EQ(copy[3].Size, 9u);
    EXPECT_EQ(copy, refs);

    CFileInfoRefList picked; // as removal records what it took from the orphan lists
    // copy[3] is the backup record and copy[2] the own one, so a reference list can be built from
    // another reference list.
    picked.Append(copy, 3);
    picked.Append(copy, 2);
    EXPECT_EQ(picked[0].Path, "/b/x");
    EXPECT_EQ(picked[1], Record("/own", 5));
}

// Every out-of-range index throws std::invalid_argument, whether through at, operator[] or
// RemoveAt.
TEST(CFileInfoList, IndexOutsideThrowsInvalidArgument) {
    CFileInfoList list;
    EXPECT_THROW(list.at(0), std::invalid_argument);
    list.Insert(Record("/a"), InsertAppend);
    EXPECT_NO_THROW(list.at(0));
    EXPECT_THROW(list[1], std::invalid_argument);
    EXPECT_THROW(list.RemoveAt(1), std::invalid_argument);
}

// LowerBound gives the first index whose path is not less than the key: "/b" gives 1 (the first of
// its duplicates), "/c" gives 3, "/e" gives the size 4, and "" gives 0.
TEST(LowerBound, BisectsTheFirstCountRecords) {
    CFileInfoList list;
    for (const char* path : {"/a", "/b", "/b", "/d"})
        list.Insert(Record(path), InsertAppend);
    EXPECT_EQ(LowerBound(list, "/b"), 1u);
    EXPECT_EQ(LowerBound(list, "/c"), 3u);
    EXPECT_EQ(LowerBound(list, "/e"), 4u);
    EXPECT_EQ(LowerBound(list, ""), 0u);
    // The third argument limits the search to the first count records: with 2 the search for "/d"
    // ends at 2, and 99 is cut to the size, which finds "/d" at 3.
    EXPECT_EQ(LowerBound(list, "/d", 2), 2u);
    EXPECT_EQ(LowerBound(list, "/d", 99), 3u);
}

// These tests stat real entries in the test's temporary folder through the local file system.
class StatTest : public test::TempDirTest {
  protected:
    CLocalFileSystem Fs;
};

TEST_F(StatTest, FillsFromTheEntryItself) {
    test::WriteFile(P("f.txt"), "12345");
    CFileInfo info;
    // A nonzero ChecksumBytes set beforehand shows that Stat resets it to zero.
    info.ChecksumBytes = 9;
    ASSERT_TRUE(Stat(Fs, info, S("f.txt")));
    EXPECT_EQ(info.Path, S("f.txt"));
    EXPECT_EQ(info.Size, 5u);
    EXPECT_EQ(info.Attributes, FileAttributeNormal);
    EXPECT_EQ(info.ChecksumBytes, 0u);
    // Written must be filled in from the file and no longer hold the unfilled marker.
    EXPECT_NE(info.Written, UnfilledFileTime);

    // The same record is reused for the folder itself, so Stat overwrites Path and marks it as a
    // folder.
    ASSERT_TRUE(Stat(Fs, info, Dir.string()));
    EXPECT_EQ(info.Path, Dir.string());
    EXPECT_TRUE(info.IsFolder());
}

TEST_F(StatTest, MissingEntryLeavesRecordAlone) {
    // When Stat fails, the record keeps its earlier path and tag untouched.
    CFileInfo info = Record("/kept", 42);
    EXPECT_FALSE(Stat(Fs, info, S("missing")));
    EXPECT_FALSE(Stat(Fs, info, S("", /*folder=*/true))); // ends in "/": no entry name
    EXPECT_EQ(info, Record("/kept", 42));
}

// Sorted insertion puts "a" before "b" even though "b" was stat'ed first.
TEST_F(StatTest, StatIntoInsertsWithTheMode) {
    test::WriteFile(P("b"), "x");
    test::WriteFile(P("a"), "xy");
    CFileInfoList list;
    EXPECT_TRUE(StatInto(Fs, list, S("b"), InsertSorted));
    EXPECT_TRUE(StatInto(Fs, list, S("a"), InsertSorted));
    EXPECT_FALSE(StatInto(Fs, list, S("gone"), InsertAppend)); // inserted with defaults
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Path, S("a"));
    EXPECT_EQ(list[0].Size, 2u);
    EXPECT_EQ(list[1].Path, S("b"));
    // The failed entry was appended as a default record, with an empty path too, not the path that
    // was asked for.
    EXPECT_EQ(list[2], CFileInfo());
}

} // namespace
} // namespace corvane
