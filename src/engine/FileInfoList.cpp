// The ordered file-record list: appended or sorted insertion, batch insertion in
// O(n log n), and the bisection search over paths.
#include "engine/FileInfoList.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace corvane {
namespace {

bool PathLess(const CFileInfo& a, const CFileInfo& b) {
    return a.Path < b.Path;
}

void CheckIndex(std::size_t index, std::size_t size) {
    if (index >= size)
        throw std::invalid_argument("file record index out of range");
}

} // namespace

const CFileInfo& CFileInfoList::at(std::size_t index) const {
    CheckIndex(index, Items.size());
    return Items[index];
}

CFileInfo& CFileInfoList::at(std::size_t index) {
    CheckIndex(index, Items.size());
    return Items[index];
}

std::size_t CFileInfoList::Insert(const CFileInfo& info, int mode) {
    return Insert(CFileInfo(info), mode);
}

std::size_t CFileInfoList::Insert(CFileInfo&& info, int mode) {
    if (mode != InsertSorted) {
        Items.push_back(std::move(info));
        return Items.size() - 1;
    }
    const std::size_t index = LowerBound(*this, info.Path, Items.size());
    Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(index), std::move(info));
    return index;
}

void CFileInfoList::InsertBatch(std::vector<CFileInfo>&& records, int mode) {
    if (mode != InsertSorted) {
        Items.reserve(Items.size() + records.size());
        std::move(records.begin(), records.end(), std::back_inserter(Items));
        return;
    }
    // Inserting one by one into an unsorted list puts records wherever the bisection lands;
    // only a sorted list can be merged.
    if (!std::is_sorted(Items.begin(), Items.end(), PathLess)) {
        for (CFileInfo& record : records)
            Insert(std::move(record), mode);
        return;
    }
    // Each record goes in front of those with the same path inserted before it: reversing
    // and then sorting stably gives equal paths in reverse insertion order, and the merge
    // puts new records before existing ones of the same path.
    std::reverse(records.begin(), records.end());
    std::stable_sort(records.begin(), records.end(), PathLess);
    std::vector<CFileInfo> merged;
    merged.reserve(Items.size() + records.size());
    std::merge(std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()),
               std::make_move_iterator(Items.begin()), std::make_move_iterator(Items.end()),
               std::back_inserter(merged), PathLess);
    Items = std::move(merged);
}

void CFileInfoList::RemoveAt(std::size_t index) {
    CheckIndex(index, Items.size());
    Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(index));
}

std::size_t LowerBound(const CFileInfoList& list, std::string_view path, std::size_t count) {
    std::size_t low = 0;
    std::size_t high = std::min(count, list.size());
    const std::vector<CFileInfo>& items = list.Records();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (std::string_view(items[mid].Path) < path)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

std::size_t LowerBound(const CFileInfoList& list, std::string_view path) {
    return LowerBound(list, path, list.size());
}

bool StatInto(CFileInfoList& list, const std::string& path, int mode) {
    CFileInfo info;
    const bool found = Stat(info, path);
    list.Insert(std::move(info), mode);
    return found;
}

} // namespace corvane
