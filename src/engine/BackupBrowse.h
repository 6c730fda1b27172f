// What a backup folder holds, for a window that browses it: one folder at a time, or every
// item whose name contains a text. Links are listed as themselves and never entered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace corvane {

class FileSystem;

struct CBackupItem {
    std::string Path; // below the backup folder, "docs/a.txt"
    std::string Name;
    bool Folder = false;
    bool Link = false;
    std::uint64_t Size = 0;
    std::uint64_t Written = 0; // file time of the last change
    std::size_t Versions = 0;  // earlier versions kept of a file
};

// The items directly in `relativeFolder` ("" for the backup folder itself), folders first,
// then by name without regard to case.
std::error_code ListBackupFolder(FileSystem& files, const std::string& backupFolder,
                                 const std::string& relativeFolder,
                                 std::vector<CBackupItem>& items);

// Whether `name` contains `text`, without regard to case ("" is in every name).
bool NameContains(const std::string& name, const std::string& text);

// Walks the whole backup folder and hands every item whose name contains `text` to `found`,
// folder by folder. `keepGoing` is asked between folders; false ends the walk.
void SearchBackup(FileSystem& files, const std::string& backupFolder, const std::string& text,
                  const std::function<bool()>& keepGoing,
                  const std::function<void(std::vector<CBackupItem>&&)>& found);

} // namespace corvane
