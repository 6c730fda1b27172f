// The ordered list of file records, appended to or kept sorted by path, and its bisection; and
// the list of references to records that the results of a run are kept in.
#pragma once

#include "engine/FileInfo.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Insertion modes.
inline constexpr int InsertAppend = 0;
inline constexpr int InsertSorted = 4; // before the first record whose Path is not smaller

class CFileInfoStore;

// Walks a list by index, yielding records by value (records are not stored as CFileInfo).
template <class List> class CFileInfoIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = CFileInfo;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = CFileInfo;

    CFileInfoIterator() = default;
    CFileInfoIterator(const List* list, std::size_t index) : Owner(list), Index(index) {}

    CFileInfo operator*() const { return Owner->at(Index); }
    CFileInfoIterator& operator++() {
        ++Index;
        return *this;
    }
    CFileInfoIterator operator++(int) {
        CFileInfoIterator old = *this;
        ++Index;
        return old;
    }
    bool operator==(const CFileInfoIterator& other) const { return Index == other.Index; }

  private:
    const List* Owner = nullptr;
    std::size_t Index = 0;
};

// Paths compare byte-wise (unsigned), case-sensitive. A list holds each folder's text once
// and, per record, the name and the fixed-size facts; `at` puts a whole CFileInfo together.
class CFileInfoList {
  public:
    using const_iterator = CFileInfoIterator<CFileInfoList>;

    CFileInfoList();
    ~CFileInfoList();
    // Copies are independent of each other.
    CFileInfoList(const CFileInfoList& other);
    CFileInfoList& operator=(const CFileInfoList& other);
    CFileInfoList(CFileInfoList&& other) noexcept;
    CFileInfoList& operator=(CFileInfoList&& other) noexcept;

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    void clear();
    void reserve(std::size_t) {} // the records grow in fixed blocks and are never moved

    // Throw std::invalid_argument for an index outside the list.
    CFileInfo at(std::size_t index) const;
    CFileInfo operator[](std::size_t index) const { return at(index); }

    // The path of record `index` without putting a record together (no check of the index).
    std::string PathAt(std::size_t index) const;
    bool PathEquals(std::size_t index, std::string_view path) const;
    bool IsFolderAt(std::size_t index) const;
    // The last-write time of record `index` (no check of the index).
    std::uint64_t WrittenAt(std::size_t index) const;
    // The size of record `index` (no check of the index).
    std::uint64_t SizeAt(std::size_t index) const;

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Inserts one record with the mode (0 append, 4 sorted; any other mode appends).
    // Returns the index it went to.
    std::size_t Insert(const CFileInfo& info, int mode);

    // Inserts many records as if each were inserted in turn with the mode, in O(n log n):
    // in mode 4 a record whose path is already present goes in front of the existing one.
    void InsertBatch(std::vector<CFileInfo>&& records, int mode);

    // For a walk that appends many records of the same folder: the folder's number, then
    // the records (the entry's name below that folder), then SortAppended with the mode of the
    // walk, which orders the records appended since `start` as InsertBatch would.
    std::uint32_t AddFolder(std::string_view folderPath);
    void AppendEntry(std::uint32_t folder, const CDirEntry& entry);
    void SortAppended(std::size_t start, int mode);

    // Replaces record `index` (std::invalid_argument when outside).
    void Replace(std::size_t index, const CFileInfo& info);
    // The checksum state of record `index`; references to the record see it too.
    void SetChecksum(std::size_t index, std::uint32_t checksum, std::uint64_t checksumBytes);

    // Removes the record at `index` (std::invalid_argument when outside).
    void RemoveAt(std::size_t index);

    bool operator==(const CFileInfoList& other) const;

  private:
    friend class CFileInfoRefList;
    friend std::size_t LowerBound(const CFileInfoList&, std::string_view, std::size_t);

    // The store, unshared: appending leaves references valid; any other change first
    // gives this list a store of its own when references hold the current one.
    CFileInfoStore& Writable();
    CFileInfoStore& Appendable();
    void InsertAt(std::size_t index, const CFileInfo& info);

    std::shared_ptr<CFileInfoStore> Store; // null while empty
};

// Bisection over the first `count` records (all records when count exceeds the size): the
// index of the first record whose Path is not smaller than `path`.
std::size_t LowerBound(const CFileInfoList& list, std::string_view path, std::size_t count);
std::size_t LowerBound(const CFileInfoList& list, std::string_view path);

// A new record, Stat on `path`, then insertion with the mode (also when Stat found nothing,
// the record then keeps its defaults). Returns whether Stat found the entry.
bool StatInto(FileSystem& files, CFileInfoList& list, const std::string& path, int mode);

// An ordered list of records that refers to the records of other lists where it can (four
// bytes a record), and keeps its own copy of any other record. What it refers to stays alive
// as long as it does, whatever happens to the list the record was taken from: an insertion,
// removal or replacement there first gives that list records of its own. Until then a
// checksum stored into the list (SetChecksum) is seen here too.
class CFileInfoRefList {
  public:
    using const_iterator = CFileInfoIterator<CFileInfoRefList>;

    CFileInfoRefList() = default;
    // A copy refers to the same records, the copied ones included.
    CFileInfoRefList(const CFileInfoRefList& other);
    CFileInfoRefList& operator=(const CFileInfoRefList& other);
    CFileInfoRefList(CFileInfoRefList&&) noexcept = default;
    CFileInfoRefList& operator=(CFileInfoRefList&&) noexcept = default;

    std::size_t size() const { return Indices.size(); }
    bool empty() const { return Indices.empty(); }
    void clear();

    // Throw std::invalid_argument for an index outside the list.
    CFileInfo at(std::size_t index) const;
    CFileInfo operator[](std::size_t index) const { return at(index); }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Appends a reference to record `index` of `list` (std::invalid_argument when outside).
    void Append(const CFileInfoList& list, std::size_t index);
    // Appends the record at `position` of `other` (std::invalid_argument when outside).
    void Append(const CFileInfoRefList& other, std::size_t position);
    // Appends a copy of `record`.
    void Append(const CFileInfo& record);

    bool operator==(const CFileInfoRefList& other) const;

  private:
    // Positions from Start on refer to records of Store.
    struct Segment {
        std::size_t Start;
        std::shared_ptr<const CFileInfoStore> Store;
    };
    void AppendFrom(const std::shared_ptr<const CFileInfoStore>& store, std::size_t index);
    const Segment& SegmentOf(std::size_t position) const;

    std::vector<Segment> Segments;
    std::vector<std::uint32_t> Indices;
    CFileInfoList Own; // the records appended as copies
};

} // namespace corvane
