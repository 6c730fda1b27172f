// Listing and searching a backup folder for the browse window, with the versions of its files.
#include "engine/BackupBrowse.h"

#include "engine/Masks.h"
#include "engine/Versions.h"
#include "platform/ChosenFolders.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <map>

namespace corvane {
namespace {

// Relative paths use "/", and the empty string stands for the backup folder's root: Joined("",
// "a.txt") is "a.txt", and Joined("docs", "a.txt") is "docs/a.txt".
std::string Joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// Versions keeps its default here; only ReadItems fills it, and only for files.
CBackupItem ItemOf(const std::string& relativeFolder, const CDirEntry& entry) {
    CBackupItem item;
    item.Path = Joined(relativeFolder, entry.Name);
    item.Name = entry.Name;
    item.Folder = entry.IsFolder();
    item.Link = entry.IsLink();
    item.Size = entry.Size;
    item.Written = entry.Written;
    return item;
}

// The folder's items with their version counts; `lowerText` (lower case) picks some, when set.
std::error_code ReadItems(FileSystem& files, const std::string& backupFolder,
                          const std::string& relativeFolder, const std::string* lowerText,
                          std::vector<CBackupItem>& items, std::vector<std::string>& folders) {
    std::vector<CDirEntry> entries;
    // The loop runs over whatever `entries` holds, and the read's error is handed back only after
    // the loop.
    const std::error_code error = files.ReadFolder(
        relativeFolder.empty() ? backupFolder : backupFolder + "/" + relativeFolder, entries);
    std::map<std::string, std::size_t> versions;
    bool counted = false;
    for (const CDirEntry& entry : entries) {
        // Every subfolder is recorded before the name filter, so a search still descends into
        // folders whose own names do not match.
        if (entry.IsFolder())
            folders.push_back(Joined(relativeFolder, entry.Name));
        if (lowerText && LowerText(entry.Name).find(*lowerText) == std::string::npos)
            continue;
        CBackupItem item = ItemOf(relativeFolder, entry);
        // Versions are counted once per folder, and only when the first file passes the filter; a
        // file missing from the count keeps the default.
        if (!item.Folder) {
            if (!counted) {
                versions = CountVersionsIn(files, backupFolder, relativeFolder);
                counted = true;
            }
            if (const auto found = versions.find(entry.Name); found != versions.end())
                item.Versions = found->second;
        }
        items.push_back(std::move(item));
    }
    return error;
}

void SortItems(std::vector<CBackupItem>& items) {
    // Folders come first, then names compared without case; exact byte order breaks ties, so
    // "A.txt" comes before "a.txt".
    std::sort(items.begin(), items.end(), [](const CBackupItem& a, const CBackupItem& b) {
        if (a.Folder != b.Folder)
            return a.Folder;
        const std::string lowerA = LowerText(a.Name);
        const std::string lowerB = LowerText(b.Name);
        return lowerA != lowerB ? lowerA < lowerB : a.Name < b.Name;
    });
}

} // namespace

// `items` is cleared first and the subfolder list is dropped; a failed read still returns the
// sorted items that were gathered, together with the error.
std::error_code ListBackupFolder(FileSystem& files, const std::string& backupFolder,
                                 const std::string& relativeFolder,
                                 std::vector<CBackupItem>& items) {
    items.clear();
    const CChosenFolder chosen(backupFolder);
    std::vector<std::string> folders;
    const std::error_code error =
        ReadItems(files, backupFolder, relativeFolder, nullptr, items, folders);
    SortItems(items);
    return error;
}

bool NameContains(const std::string& name, const std::string& text) {
    // An empty `text` matches every name, since finding an empty string succeeds at position 0.
    return LowerText(name).find(LowerText(text)) != std::string::npos;
}

// A depth-first walk from the root "" with `pending` as a stack. `keepGoing` is checked before
// each folder, so a stop takes effect between folders, and a null `keepGoing` runs to the end.
void SearchBackup(FileSystem& files, const std::string& backupFolder, const std::string& text,
                  const std::function<bool()>& keepGoing,
                  const std::function<void(std::vector<CBackupItem>&&)>& found) {
    const CChosenFolder chosen(backupFolder);
    const std::string lower = LowerText(text);
    std::vector<std::string> pending{std::string()};
    while (!pending.empty()) {
        if (keepGoing && !keepGoing())
            return;
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        std::vector<CBackupItem> items;
        std::vector<std::string> folders;
        // The read error is ignored: a folder that fails to read adds only what it got.
        ReadItems(files, backupFolder, folder, &lower, items, folders);
        // Deeper folders in name order, as a reader of the list expects.
        std::sort(folders.rbegin(), folders.rend());
        pending.insert(pending.end(), folders.begin(), folders.end());
        // Matches reach `found` one folder at a time, sorted, and empty batches are never sent.
        if (!items.empty()) {
            SortItems(items);
            found(std::move(items));
        }
    }
}

} // namespace corvane
