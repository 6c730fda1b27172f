// The ordered file-record list: compact storage (each folder's text once, names in shared
// blocks, fixed-size facts in blocks that never move), appended or sorted insertion, batch
// insertion in O(n log n), the bisection search over paths, and lists of references.
#include "engine/FileInfoList.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace corvane {
namespace {

void CheckIndex(std::size_t index, std::size_t size) {
    if (index >= size)
        throw std::invalid_argument("file record index out of range");
}

// Byte-wise (unsigned) comparison of a1 + a2 with b1 + b2, without joining them.
int CompareJoined(std::string_view a1, std::string_view a2, std::string_view b1,
                  std::string_view b2) {
    for (;;) {
        if (a1.empty()) {
            if (a2.empty())
                return b1.empty() && b2.empty() ? 0 : -1;
            a1 = std::exchange(a2, {});
            continue;
        }
        if (b1.empty()) {
            if (b2.empty())
                return 1;
            b1 = std::exchange(b2, {});
            continue;
        }
        const std::size_t n = std::min(a1.size(), b1.size());
        if (const int c = std::memcmp(a1.data(), b1.data(), n); c != 0)
            return c < 0 ? -1 : 1;
        a1.remove_prefix(n);
        b1.remove_prefix(n);
    }
}

// The folder part of a path (up to and including its last "/") and the name after it.
std::pair<std::string_view, std::string_view> SplitPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {{}, path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

} // namespace

// One record as stored: 48 bytes plus its name in a name block. The checksum's byte count is
// nearly always 0 or the size, which two bits beside the access time say; any other count
// (or an access time too large for the remaining bits) goes to a side entry, whose number
// then takes the checksum's place.
struct CStoredRecord {
    std::uint32_t Folder = 0;
    std::uint32_t Name = 0; // name block << 16 | offset of the name's length in the block
    std::uint32_t Attributes = InvalidFileAttributes;
    std::uint32_t Checksum = 0xFFFFFFFF; // or the side entry's number
    std::uint64_t Size = 0;
    std::uint64_t Created = UnfilledFileTime;
    std::uint64_t AccessedAndState = UnfilledFileTime; // state << 62 | access time
    std::uint64_t Written = UnfilledFileTime;
};
static_assert(sizeof(CStoredRecord) == 48);

// The checksum states of a stored record.
constexpr std::uint64_t ChecksumNotStarted = 0; // ChecksumBytes 0
constexpr std::uint64_t ChecksumFinished = 1;   // ChecksumBytes == Size
constexpr std::uint64_t ChecksumOnSide = 2;     // both, and the access time, in a side entry
constexpr int StateShift = 62;
constexpr std::uint64_t AccessedMask = (std::uint64_t{1} << StateShift) - 1;

struct CSideState {
    std::uint64_t Accessed;
    std::uint64_t ChecksumBytes;
    std::uint32_t Checksum;
};

class CFileInfoStore {
  public:
    CFileInfoStore() = default;
    CFileInfoStore(const CFileInfoStore& other)
        : Folders(other.Folders), NameBlocks(other.NameBlocks), Blocks(other.Blocks),
          Sides(other.Sides), Count(other.Count) {
        for (std::uint32_t i = 0; i < Folders.size(); ++i)
            FolderIndex.emplace(Folders[i], i);
    }
    CFileInfoStore& operator=(const CFileInfoStore&) = delete;

    std::size_t Size() const { return Count; }

    CStoredRecord& Record(std::size_t index) {
        return Blocks[index / BlockRecords][index % BlockRecords];
    }
    const CStoredRecord& Record(std::size_t index) const {
        return Blocks[index / BlockRecords][index % BlockRecords];
    }
    std::string_view Folder(const CStoredRecord& record) const { return Folders[record.Folder]; }
    // A name is stored as one length byte, or 255 and four length bytes, then its bytes.
    std::string_view Name(const CStoredRecord& record) const {
        const char* p = NameBlocks[record.Name >> 16].data() + (record.Name & 0xFFFF);
        std::uint32_t length = static_cast<unsigned char>(*p++);
        if (length == 255) {
            std::memcpy(&length, p, 4);
            p += 4;
        }
        return {p, length};
    }

    int ComparePaths(const CStoredRecord& a, const CStoredRecord& b) const {
        if (a.Folder == b.Folder)
            return CompareJoined(Name(a), {}, Name(b), {});
        return CompareJoined(Folder(a), Name(a), Folder(b), Name(b));
    }

    std::uint32_t AddFolder(std::string_view folder) {
        if (LastFolder < Folders.size() && Folders[LastFolder] == folder)
            return LastFolder;
        const auto found = FolderIndex.find(folder);
        if (found != FolderIndex.end())
            return LastFolder = found->second;
        LastFolder = static_cast<std::uint32_t>(Folders.size());
        FolderIndex.emplace(Folders.emplace_back(folder), LastFolder);
        return LastFolder;
    }

    void SetName(CStoredRecord& record, std::string_view name) {
        const bool shortName = name.size() < 255;
        const std::size_t bytes = (shortName ? 1 : 5) + name.size();
        if (NameBlocks.empty() || NameBlocks.back().size() + bytes > NameBlockBytes) {
            if (NameBlocks.size() == MaxNameBlocks)
                throw std::length_error("too many names in one file list");
            NameBlocks.emplace_back().reserve(std::max(NameBlockBytes, bytes));
        }
        std::string& block = NameBlocks.back();
        record.Name = static_cast<std::uint32_t>((NameBlocks.size() - 1) << 16 | block.size());
        if (shortName) {
            block.push_back(static_cast<char>(name.size()));
        } else {
            const auto length = static_cast<std::uint32_t>(name.size());
            block.push_back(static_cast<char>(255));
            block.append(reinterpret_cast<const char*>(&length), 4);
        }
        block.append(name);
    }

    std::uint64_t Accessed(const CStoredRecord& record) const {
        const std::uint64_t state = record.AccessedAndState >> StateShift;
        return state == ChecksumOnSide ? Sides[record.Checksum].Accessed
                                       : record.AccessedAndState & AccessedMask;
    }
    std::uint32_t Checksum(const CStoredRecord& record) const {
        const std::uint64_t state = record.AccessedAndState >> StateShift;
        return state == ChecksumOnSide ? Sides[record.Checksum].Checksum : record.Checksum;
    }
    std::uint64_t ChecksumBytes(const CStoredRecord& record) const {
        switch (record.AccessedAndState >> StateShift) {
        case ChecksumNotStarted:
            return 0;
        case ChecksumFinished:
            return record.Size;
        default:
            return Sides[record.Checksum].ChecksumBytes;
        }
    }
    // Stores the access time and checksum state; record.Size must be set.
    void SetState(CStoredRecord& record, std::uint64_t accessed, std::uint32_t checksum,
                  std::uint64_t checksumBytes) {
        if (accessed <= AccessedMask && (checksumBytes == 0 || checksumBytes == record.Size)) {
            const std::uint64_t state = checksumBytes == 0 ? ChecksumNotStarted : ChecksumFinished;
            record.AccessedAndState = state << StateShift | accessed;
            record.Checksum = checksum;
            return;
        }
        if (Sides.size() > 0xFFFFFFFFu)
            throw std::length_error("too many checksum states in one file list");
        record.Checksum = static_cast<std::uint32_t>(Sides.size());
        Sides.push_back({accessed, checksumBytes, checksum});
        record.AccessedAndState = ChecksumOnSide << StateShift;
    }

    CStoredRecord Make(const CFileInfo& info) {
        const auto [folder, name] = SplitPath(info.Path);
        CStoredRecord record;
        record.Folder = AddFolder(folder);
        SetName(record, name);
        record.Attributes = info.Attributes;
        record.Size = info.Size;
        record.Created = info.Created;
        record.Written = info.Written;
        SetState(record, info.Accessed, info.Checksum, info.ChecksumBytes);
        return record;
    }

    CFileInfo Get(std::size_t index) const {
        const CStoredRecord& record = Record(index);
        const std::string_view folder = Folder(record);
        const std::string_view name = Name(record);
        CFileInfo info;
        info.Path.reserve(folder.size() + name.size());
        info.Path.append(folder).append(name);
        info.Attributes = record.Attributes;
        info.Size = record.Size;
        info.Created = record.Created;
        info.Accessed = Accessed(record);
        info.Written = record.Written;
        info.Checksum = Checksum(record);
        info.ChecksumBytes = ChecksumBytes(record);
        return info;
    }

    void PushBack(const CStoredRecord& record) {
        if (Count % BlockRecords == 0 && Count / BlockRecords == Blocks.size())
            Blocks.emplace_back().reserve(BlockRecords);
        Blocks[Count / BlockRecords].push_back(record);
        ++Count;
    }

    void PopBack() {
        --Count;
        Blocks[Count / BlockRecords].pop_back();
        if (Blocks.back().empty())
            Blocks.pop_back();
    }

  private:
    static constexpr std::size_t BlockRecords = 4096;
    static constexpr std::size_t NameBlockBytes = 64 * 1024; // offsets fit 16 bits
    static constexpr std::size_t MaxNameBlocks = 64 * 1024;

    // Folder texts with stable addresses, so the index can view them.
    std::deque<std::string> Folders;
    std::unordered_map<std::string_view, std::uint32_t> FolderIndex;
    std::uint32_t LastFolder = 0xFFFFFFFF;
    std::vector<std::string> NameBlocks;
    std::vector<std::vector<CStoredRecord>> Blocks;
    std::vector<CSideState> Sides; // never shrinks: a replaced record's entry stays unused
    std::size_t Count = 0;
};

CFileInfoList::CFileInfoList() = default;
CFileInfoList::~CFileInfoList() = default;

CFileInfoList::CFileInfoList(const CFileInfoList& other)
    : Store(other.Store ? std::make_shared<CFileInfoStore>(*other.Store) : nullptr) {}

CFileInfoList& CFileInfoList::operator=(const CFileInfoList& other) {
    if (this != &other)
        Store = other.Store ? std::make_shared<CFileInfoStore>(*other.Store) : nullptr;
    return *this;
}

CFileInfoList::CFileInfoList(CFileInfoList&& other) noexcept = default;
CFileInfoList& CFileInfoList::operator=(CFileInfoList&& other) noexcept = default;

CFileInfoStore& CFileInfoList::Appendable() {
    if (!Store)
        Store = std::make_shared<CFileInfoStore>();
    return *Store;
}

CFileInfoStore& CFileInfoList::Writable() {
    if (Store && Store.use_count() > 1)
        Store = std::make_shared<CFileInfoStore>(*Store);
    return Appendable();
}

std::size_t CFileInfoList::size() const {
    return Store ? Store->Size() : 0;
}

void CFileInfoList::clear() {
    Store.reset();
}

CFileInfo CFileInfoList::at(std::size_t index) const {
    CheckIndex(index, size());
    return Store->Get(index);
}

std::string CFileInfoList::PathAt(std::size_t index) const {
    const CStoredRecord& record = Store->Record(index);
    std::string path(Store->Folder(record));
    path += Store->Name(record);
    return path;
}

bool CFileInfoList::PathEquals(std::size_t index, std::string_view path) const {
    const CStoredRecord& record = Store->Record(index);
    const std::string_view folder = Store->Folder(record);
    const std::string_view name = Store->Name(record);
    return path.size() == folder.size() + name.size() && path.starts_with(folder) &&
           path.ends_with(name);
}

bool CFileInfoList::IsFolderAt(std::size_t index) const {
    const std::uint32_t attributes = Store->Record(index).Attributes;
    return attributes != InvalidFileAttributes && (attributes & FileAttributeDirectory);
}

std::uint64_t CFileInfoList::WrittenAt(std::size_t index) const {
    return Store->Record(index).Written;
}

std::uint64_t CFileInfoList::SizeAt(std::size_t index) const {
    return Store->Record(index).Size;
}

void CFileInfoList::InsertAt(std::size_t index, const CFileInfo& info) {
    CFileInfoStore& store = Writable();
    const CStoredRecord record = store.Make(info);
    store.PushBack(record);
    for (std::size_t i = store.Size() - 1; i > index; --i)
        store.Record(i) = store.Record(i - 1);
    store.Record(index) = record;
}

std::size_t CFileInfoList::Insert(const CFileInfo& info, int mode) {
    if (mode != InsertSorted) {
        CFileInfoStore& store = Appendable();
        store.PushBack(store.Make(info));
        return store.Size() - 1;
    }
    const std::size_t index = LowerBound(*this, info.Path, size());
    InsertAt(index, info);
    return index;
}

void CFileInfoList::InsertBatch(std::vector<CFileInfo>&& records, int mode) {
    const std::size_t start = size();
    for (const CFileInfo& record : records)
        Insert(record, InsertAppend);
    records.clear();
    SortAppended(start, mode);
}

std::uint32_t CFileInfoList::AddFolder(std::string_view folderPath) {
    return Appendable().AddFolder(folderPath);
}

void CFileInfoList::AppendEntry(std::uint32_t folder, const CDirEntry& entry) {
    CFileInfoStore& store = Appendable();
    CStoredRecord record;
    record.Folder = folder;
    store.SetName(record, entry.Name);
    record.Attributes = entry.Attributes;
    record.Size = entry.Size;
    record.Created = entry.Created;
    record.Written = entry.Written;
    store.SetState(record, entry.Accessed, 0xFFFFFFFF, 0);
    store.PushBack(record);
}

void CFileInfoList::SortAppended(std::size_t start, int mode) {
    if (mode != InsertSorted || start >= size())
        return;
    CFileInfoStore& store = Writable();
    const std::size_t count = store.Size();
    const auto less = [&store](std::uint32_t a, std::uint32_t b) {
        return store.ComparePaths(store.Record(a), store.Record(b)) < 0;
    };
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    // Inserting one by one into an unsorted list puts records wherever the bisection lands;
    // only a sorted list can be merged.
    if (!std::is_sorted(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(start), less)) {
        std::vector<CFileInfo> added;
        for (std::size_t i = start; i < count; ++i)
            added.push_back(store.Get(i));
        while (store.Size() > start)
            store.PopBack();
        for (const CFileInfo& record : added)
            Insert(record, InsertSorted);
        return;
    }
    // Each record goes in front of those with the same path inserted before it: reversing
    // and then sorting stably gives equal paths in reverse insertion order, and the merge
    // puts new records before existing ones of the same path.
    const auto added = order.begin() + static_cast<std::ptrdiff_t>(start);
    std::reverse(added, order.end());
    std::stable_sort(added, order.end(), less);
    if (start > 0) {
        std::vector<std::uint32_t> merged;
        merged.reserve(count);
        std::merge(added, order.end(), order.begin(), added, std::back_inserter(merged), less);
        order = std::move(merged);
    }
    // Position i takes record order[i]; each cycle of the permutation is moved once.
    for (std::size_t i = 0; i < count; ++i) {
        if (order[i] == i)
            continue;
        const CStoredRecord first = store.Record(i);
        std::size_t j = i;
        for (;;) {
            const std::size_t from = order[j];
            order[j] = static_cast<std::uint32_t>(j);
            if (from == i) {
                store.Record(j) = first;
                break;
            }
            store.Record(j) = store.Record(from);
            j = from;
        }
    }
}

void CFileInfoList::Replace(std::size_t index, const CFileInfo& info) {
    CheckIndex(index, size());
    CFileInfoStore& store = Writable();
    store.Record(index) = store.Make(info);
}

void CFileInfoList::SetChecksum(std::size_t index, std::uint32_t checksum,
                                std::uint64_t checksumBytes) {
    CheckIndex(index, size());
    CStoredRecord& record = Store->Record(index);
    Store->SetState(record, Store->Accessed(record), checksum, checksumBytes);
}

void CFileInfoList::RemoveAt(std::size_t index) {
    CheckIndex(index, size());
    CFileInfoStore& store = Writable();
    for (std::size_t i = index + 1; i < store.Size(); ++i)
        store.Record(i - 1) = store.Record(i);
    store.PopBack();
}

bool CFileInfoList::operator==(const CFileInfoList& other) const {
    if (size() != other.size())
        return false;
    for (std::size_t i = 0; i < size(); ++i)
        if (!(Store->Get(i) == other.Store->Get(i)))
            return false;
    return true;
}

std::size_t LowerBound(const CFileInfoList& list, std::string_view path, std::size_t count) {
    std::size_t low = 0;
    std::size_t high = std::min(count, list.size());
    const CFileInfoStore* store = list.Store.get();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        const CStoredRecord& record = store->Record(mid);
        if (CompareJoined(store->Folder(record), store->Name(record), path, {}) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

std::size_t LowerBound(const CFileInfoList& list, std::string_view path) {
    return LowerBound(list, path, list.size());
}

bool StatInto(FileSystem& files, CFileInfoList& list, const std::string& path, int mode) {
    CFileInfo info;
    const bool found = Stat(files, info, path);
    list.Insert(info, mode);
    return found;
}

CFileInfoRefList::CFileInfoRefList(const CFileInfoRefList& other)
    : Segments(other.Segments), Indices(other.Indices) {}

CFileInfoRefList& CFileInfoRefList::operator=(const CFileInfoRefList& other) {
    if (this != &other) {
        Segments = other.Segments;
        Indices = other.Indices;
        Own.clear();
    }
    return *this;
}

void CFileInfoRefList::clear() {
    Segments.clear();
    Indices.clear();
    Own.clear();
}

const CFileInfoRefList::Segment& CFileInfoRefList::SegmentOf(std::size_t position) const {
    const auto after = std::upper_bound(
        Segments.begin(), Segments.end(), position,
        [](std::size_t value, const Segment& segment) { return value < segment.Start; });
    return *std::prev(after);
}

CFileInfo CFileInfoRefList::at(std::size_t index) const {
    CheckIndex(index, Indices.size());
    return SegmentOf(index).Store->Get(Indices[index]);
}

void CFileInfoRefList::AppendFrom(const std::shared_ptr<const CFileInfoStore>& store,
                                  std::size_t index) {
    if (Segments.empty() || Segments.back().Store.get() != store.get())
        Segments.push_back({Indices.size(), store});
    Indices.push_back(static_cast<std::uint32_t>(index));
}

void CFileInfoRefList::Append(const CFileInfoList& list, std::size_t index) {
    CheckIndex(index, list.size());
    AppendFrom(list.Store, index);
}

void CFileInfoRefList::Append(const CFileInfoRefList& other, std::size_t position) {
    CheckIndex(position, other.size());
    AppendFrom(other.SegmentOf(position).Store, other.Indices[position]);
}

void CFileInfoRefList::Append(const CFileInfo& record) {
    const std::size_t index = Own.Insert(record, InsertAppend);
    AppendFrom(Own.Store, index);
}

bool CFileInfoRefList::operator==(const CFileInfoRefList& other) const {
    if (size() != other.size())
        return false;
    for (std::size_t i = 0; i < size(); ++i)
        if (!(at(i) == other.at(i)))
            return false;
    return true;
}

} // namespace corvane
