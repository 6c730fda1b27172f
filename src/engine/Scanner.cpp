// The folder walk: each folder is read once; sub-folders are listed and entered first, then
// the files of each include mask in list order, matched in memory.
#include "engine/Scanner.h"

#include "engine/Masks.h"

#include <algorithm>
#include <optional>

namespace corvane {
namespace {

// The masks and flags of one walk, prepared once.
struct CWalk {
    FileSystem& Files;
    const CScanProgress& Progress;
    bool Recurse;
    bool ListFolders;
    bool RemoveTemporaries;
    // A reference into the caller's options, which outlive the walk because ScanFolder holds them
    // for its whole run.
    const std::vector<std::string>& SkipFolders;
    std::vector<std::string> ExcludeFolders; // lower-cased
    std::vector<std::string> ExcludeFiles;   // lower-cased
    std::vector<CIncludeMask> IncludeMasks;
    // The caller's list; records are appended in walk order and sorted only after the walk ends.
    CFileInfoList& Found;

    // A null Stop pointer means the walk is never ended early.
    bool Stopped() const {
        return Progress.Stop && Progress.Stop->load(std::memory_order_relaxed) != 0;
    }

    // Each counter pointer may be null, and then nothing is counted.
    static void Add(std::atomic<std::int32_t>* counter) {
        if (counter)
            counter->fetch_add(1, std::memory_order_relaxed);
    }
    static void Add(std::atomic<std::uint64_t>* total, std::uint64_t amount) {
        if (total)
            total->fetch_add(amount, std::memory_order_relaxed);
    }

    std::size_t ScanFolders(const std::string& folder, std::uint32_t folderNumber,
                            const std::vector<CDirEntry>& entries);
    std::size_t ScanFiles(std::uint32_t folderNumber, const std::vector<CDirEntry>& entries);
    std::size_t Scan(const std::string& folder);
};

// Returns the records this folder's sub-folders add, including everything their recursive walks
// add.
std::size_t CWalk::ScanFolders(const std::string& folder, std::uint32_t folderNumber,
                               const std::vector<CDirEntry>& entries) {
    std::size_t count = 0;
    for (const CDirEntry& entry : entries) {
        if (!entry.IsFolder())
            continue;
        // Exclude masks are matched against the lower-cased name; an excluded folder is neither
        // listed nor entered.
        if (!ExcludeFolders.empty() && MatchAnyMask(ExcludeFolders, LowerText(entry.Name)))
            continue;
        // The skip list is compared with the full child path as an exact string: folder "C:/a/"
        // and entry "b" give "C:/a/b/".
        if (!SkipFolders.empty() && std::find(SkipFolders.begin(), SkipFolders.end(),
                                              folder + entry.Name + "/") != SkipFolders.end())
            continue;
        // A folder's own record is appended before its contents, so it precedes them until the
        // final sort.
        if (ListFolders) {
            Found.AppendEntry(folderNumber, entry);
            ++count;
            Add(Progress.FolderCount);
        }
        if (Recurse)
            count += Scan(folder + entry.Name + "/");
        // Checked after each sub-folder's recursion returns, so a stop ends the listing of every
        // enclosing level too.
        if (Stopped())
            break;
    }
    return count;
}

std::size_t CWalk::ScanFiles(std::uint32_t folderNumber, const std::vector<CDirEntry>& entries) {
    std::size_t count = 0;
    // Names are folded once per folder and only when a mask needs them.
    std::vector<std::optional<std::u32string>> folded(entries.size());
    for (const CIncludeMask& mask : IncludeMasks) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const CDirEntry& entry = entries[i];
            if (!mask.MatchesAll) {
                if (!folded[i])
                    folded[i] = FoldedCodePoints(entry.Name);
                if (!mask.Matches(*folded[i]))
                    continue; // not an entry of this mask's search
            }
            // A folder matching a mask is skipped here; folders are listed only by ScanFolders.
            if (entry.IsFolder())
                continue;
            if (!ExcludeFiles.empty() && MatchAnyMask(ExcludeFiles, LowerText(entry.Name)))
                continue;
            // A file is appended once per mask it matches, so two masks that both match "a.txt"
            // add two records.
            Found.AppendEntry(folderNumber, entry);
            ++count;
            Add(Progress.FileCount);
            Add(Progress.ByteTotal, entry.Size);
            // With a cluster size of 0, no size on disk is added.
            if (Progress.ClusterSize != 0)
                Add(Progress.SizeOnDisk, SizeOnDisk(entry.Size, Progress.ClusterSize));
            if (Stopped())
                break; // the next mask again lists at most one file
        }
    }
    return count;
}

std::size_t CWalk::Scan(const std::string& folder) {
    std::vector<CDirEntry> entries;
    auto read = [&] {
        return RemoveTemporaries ? Files.ReadTargetFolder(folder, entries)
                                 : Files.ReadFolder(folder, entries);
    };
    std::error_code error = read();
    // The folder is read again only while a callback exists, the walk is not stopped, and the
    // callback returns true; without a callback a failed read is not retried.
    while (error && Progress.UnreadFolder && !Stopped() && Progress.UnreadFolder(folder, error))
        error = read();
    if (error && Progress.UnreadFolders)
        Progress.UnreadFolders->push_back(folder); // what was read is still listed
    // The folder gets a number even when its read failed, so the entries that were read still have
    // a folder to belong to.
    const std::uint32_t folderNumber = Found.AddFolder(folder);
    std::size_t count = ScanFolders(folder, folderNumber, entries);
    // With no include masks, or once stopped after the sub-folders, no files of this folder are
    // listed.
    if (Stopped() || IncludeMasks.empty())
        return count;
    return count + ScanFiles(folderNumber, entries);
}

} // namespace

// Rounds up to whole clusters: 5000 bytes with 4096-byte clusters gives (1 + 1) * 4096 = 8192,
// while 8192 stays 8192.
std::uint64_t SizeOnDisk(std::uint64_t size, std::uint64_t cluster) {
    if (cluster == 0 || size % cluster == 0)
        return size;
    return (size / cluster + 1) * cluster;
}

std::size_t ScanFolder(FileSystem& files, CFileInfoList& list, const std::string& folderPath,
                       const CScanOptions& options, const CScanProgress& progress) {
    // The records go straight into the list and are put in order at the end.
    const std::size_t start = list.size();
    // Exclude lists are split only when non-empty; the include masks are built after the walk
    // object, one per split mask.
    CWalk walk{files,
               progress,
               options.Recurse,
               options.ListFolders,
               options.RemoveTemporaries,
               options.SkipFolders,
               options.ExcludeFolders.empty() ? std::vector<std::string>()
                                              : SplitExcludeMasks(options.ExcludeFolders),
               options.ExcludeFiles.empty() ? std::vector<std::string>()
                                            : SplitExcludeMasks(options.ExcludeFiles),
               {},
               list};
    for (const std::string& mask : SplitIncludeMasks(options.IncludeFiles))
        walk.IncludeMasks.emplace_back(mask);
    std::string folder = folderPath;
    // A trailing "/" is added so child paths can be built as folder + name + "/"; an empty path
    // stays empty.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::size_t count = walk.Scan(folder);
    list.SortAppended(start, options.Mode);
    return count;
}

} // namespace corvane
