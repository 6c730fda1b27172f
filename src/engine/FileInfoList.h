// The ordered list of file records, appended to or kept sorted by path, and its bisection.
#pragma once

#include "engine/FileInfo.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Insertion modes.
inline constexpr int InsertAppend = 0;
inline constexpr int InsertSorted = 4; // before the first record whose Path is not smaller

// Paths compare byte-wise (unsigned), case-sensitive.
class CFileInfoList {
  public:
    using const_iterator = std::vector<CFileInfo>::const_iterator;

    std::size_t size() const { return Items.size(); }
    bool empty() const { return Items.empty(); }
    void clear() { Items.clear(); }
    void reserve(std::size_t count) { Items.reserve(count); }

    // Throw std::invalid_argument for an index outside the list.
    const CFileInfo& at(std::size_t index) const;
    CFileInfo& at(std::size_t index);
    const CFileInfo& operator[](std::size_t index) const { return at(index); }
    CFileInfo& operator[](std::size_t index) { return at(index); }

    const_iterator begin() const { return Items.begin(); }
    const_iterator end() const { return Items.end(); }

    // Inserts one record with the mode (0 append, 4 sorted; any other mode appends).
    // Returns the index it went to.
    std::size_t Insert(const CFileInfo& info, int mode);
    std::size_t Insert(CFileInfo&& info, int mode);

    // Inserts many records as if each were inserted in turn with the mode, in O(n log n):
    // in mode 4 a record whose path is already present goes in front of the existing one.
    void InsertBatch(std::vector<CFileInfo>&& records, int mode);

    // Removes the record at `index` (std::invalid_argument when outside).
    void RemoveAt(std::size_t index);

    const std::vector<CFileInfo>& Records() const { return Items; }

    bool operator==(const CFileInfoList&) const = default;

  private:
    std::vector<CFileInfo> Items;
};

// Bisection over the first `count` records (all records when count exceeds the size): the
// index of the first record whose Path is not smaller than `path`.
std::size_t LowerBound(const CFileInfoList& list, std::string_view path, std::size_t count);
std::size_t LowerBound(const CFileInfoList& list, std::string_view path);

// A new record, Stat on `path`, then insertion with the mode (also when Stat found nothing,
// the record then keeps its defaults). Returns whether Stat found the entry.
bool StatInto(CFileInfoList& list, const std::string& path, int mode);

} // namespace corvane
