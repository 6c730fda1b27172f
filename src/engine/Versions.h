// Earlier versions of backup files: a backup that replaces or removes a backup file moves the
// old one to "<backup folder>.versions/<run time>/<path below the backup folder>" instead,
// where it can be listed, restored and, after a while, pruned.
#pragma once

#include "platform/ChosenFolders.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace corvane {

class CSet;
class FileSystem;

// "<backup folder>.versions" (no trailing "/").
std::string VersionsFolderOf(const std::string& backupFolder);

// The versions folder of every entry of `set` (ending in "/"), its folders expanded with
// `expandTime` the way a run expands them: scans leave these out.
std::vector<std::string> VersionsFoldersOfSet(const CSet& set, std::int64_t expandTime);

// The folder name of a run's versions, local time "2026-12-14 013000": sorts by time and has no
// ':' (FAT drives). A second run within the same second adds "-2", "-3"...
std::string VersionRunName(std::int64_t time);
// The time a run folder's name stands for; none for a name no run gave.
std::optional<std::int64_t> VersionRunTime(const std::string& name);

// Keeps the earlier versions of one run. Worker thread only.
class CVersionKeeper {
  public:
    // `backupFolders` are the backup folders of the run's entries (expanded, no trailing "/");
    // `runTime` names the one run folder each versions folder gets.
    CVersionKeeper(FileSystem& files, std::vector<std::string> backupFolders, std::int64_t runTime);
    ~CVersionKeeper();
    CVersionKeeper(const CVersionKeeper&) = delete;
    CVersionKeeper& operator=(const CVersionKeeper&) = delete;

    // Keeps the file, link or folder at `path` (below one of the backup folders) as an earlier
    // version: as a second name of it with `link` (the backup keeps the item), else moved.
    // `kept` gets the version's path. A `path` below no backup folder is invalid_argument.
    std::error_code Keep(const std::string& path, bool link, std::string& kept);

  private:
    std::error_code RunFolderOf(const std::string& backupFolder, std::string& runFolder);

    FileSystem& Files;
    const std::vector<std::string> BackupFolders;
    const std::int64_t RunTime;
    std::map<std::string, std::string> RunFolders; // backup folder -> its run folder
    std::vector<std::unique_ptr<CChosenFolder>> Chosen;
};

// What one pruning removed: versions (files and links) by age and by count.
struct CPruneCounts {
    std::size_t ByAge = 0;
    std::size_t ByCount = 0;
};

// Removes from the versions folder of `backupFolder` the run folders older than `days` days
// before `now`, then the oldest versions of every file that has more than `count`, then the
// folders left empty (0 days or 0 count: no limit of that kind). Links are never followed.
CPruneCounts PruneVersions(FileSystem& files, const std::string& backupFolder, std::int64_t now,
                           std::int32_t days, std::int32_t count);

// The backup folder whose versions folder keeps the versions of a file, and the file's path
// below it.
struct CVersionPlace {
    std::string BackupFolder;
    std::string RelativePath;
};

// Where the versions of `path` are kept: `path` lies below an entry's backup folder or below
// its source folder (the set's folders expanded, as a run holds them); none otherwise.
std::optional<CVersionPlace> VersionPlaceOf(const CSet& set, const std::string& path);

// One kept version of a file.
struct CFileVersion {
    std::string RunName;        // the run folder's name
    std::int64_t RunTime = 0;   // when that run was
    std::string VersionsFolder; // the versions folder it is kept in
    std::string Path;           // the version itself
    std::uint64_t Size = 0;
    std::uint64_t Written = 0; // file time of the last change
};

// The versions of the file `relativePath` (below `backupFolder`), newest first.
std::vector<CFileVersion> ListVersions(FileSystem& files, const std::string& backupFolder,
                                       const std::string& relativePath);

// How many versions each file directly in the folder `relativeFolder` (below `backupFolder`,
// "" for the folder itself) has, by name: one reading of that folder per run, not per file.
std::map<std::string, std::size_t> CountVersionsIn(FileSystem& files,
                                                   const std::string& backupFolder,
                                                   const std::string& relativeFolder);

// Copies `version` to `target` (replacing it at once when the copy is complete; a failed copy
// leaves `target` as it was), creating the missing folders of `target` below `targetFolder`.
std::error_code RestoreVersion(FileSystem& files, const CFileVersion& version,
                               const std::string& targetFolder, const std::string& target);

} // namespace corvane
