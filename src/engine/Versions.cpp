// Earlier versions of backup files: keeping, pruning, listing and restoring them.
#include "engine/Versions.h"

#include "engine/FileInfoPhase.h"
#include "engine/PassSteps.h"
#include "paths/PathTags.h"
#include "platform/CalendarTime.h"
#include "platform/FileSystem.h"
#include "session/Set.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace corvane {
namespace {

constexpr std::int64_t SecondsPerDay = 24 * 60 * 60;
// VersionRunTime checks only these first characters, so a suffixed name such as "2026-12-14
// 013000-2" stands for the same time as the plain one.
constexpr std::size_t RunNameLength = 17; // "2026-12-14 013000"

// At least one character is kept, so "/" stays "/" while "/b/docs//" becomes "/b/docs".
std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// A path with no slash, or whose only slash leads it, gives "/": "/b/docs.versions" gives "/b",
// "/x" gives "/".
std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Creates the missing folders of `rest` ("a/b/" or "") below the existing `base`.
std::error_code CreateLevels(FileSystem& files, const std::string& base, const std::string& rest) {
    // Each slash of `rest` ends one level, shallowest first: for "a/b/" it makes base/a, then
    // base/a/b, so every parent exists before its child.
    for (std::size_t slash = rest.find('/'); slash != std::string::npos;
         slash = rest.find('/', slash + 1)) {
        if (slash == 0)
            continue;
        const std::string level = base + "/" + rest.substr(0, slash);
        if (files.IsFolder(level))
            continue;
        // A folder that appeared between the check and the creation is no failure.
        if (auto error = files.CreateFolder(level); error && error != std::errc::file_exists)
            return error;
    }
    return {};
}

// An existing versions folder must be a real folder: a link planted in its place is refused.
std::error_code CheckVersionsFolder(FileSystem& files, const std::string& folder, bool create) {
    CDirEntry entry;
    // The entry's own kind is looked at: the IsLink test below relies on a link not being followed
    // here.
    const std::error_code error = files.StatEntry(folder, entry);
    // Only a missing folder is created, and only when `create` asks for it; other stat errors are
    // returned as they are.
    if (error == std::errc::no_such_file_or_directory && create)
        return files.CreateFolder(folder);
    if (error)
        return error;
    if (entry.IsLink())
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    if (!entry.IsFolder())
        return std::make_error_code(std::errc::not_a_directory);
    return {};
}

// The run folders of a versions folder, oldest first.
std::vector<std::pair<std::string, std::int64_t>> RunFoldersOf(FileSystem& files,
                                                               const std::string& folder) {
    std::vector<CDirEntry> entries;
    // A folder that cannot be read gives no runs; entries whose names VersionRunTime rejects are
    // passed over.
    files.ReadFolder(folder, entries);
    std::vector<std::pair<std::string, std::int64_t>> runs;
    for (const CDirEntry& entry : entries)
        if (entry.IsFolder())
            if (const auto time = VersionRunTime(entry.Name))
                runs.emplace_back(entry.Name, *time);
    // Sorting by name is sorting by time, since the name's fields run from year down to second
    // with fixed widths; a "-2" run sorts just after its plain one.
    std::sort(runs.begin(), runs.end());
    return runs;
}

// Every file and link below `folder`, by its path below it ("a/b.txt"); folders are entered,
// links never.
void CollectFiles(FileSystem& files, const std::string& folder, const std::string& prefix,
                  std::vector<std::string>& found) {
    std::vector<CDirEntry> entries;
    files.ReadFolder(folder, entries);
    for (const CDirEntry& entry : entries) {
        // Anything that is not a folder, links included, is a file here; an unreadable folder adds
        // nothing.
        if (entry.IsFolder())
            CollectFiles(files, folder + "/" + entry.Name, prefix + entry.Name + "/", found);
        else
            found.push_back(prefix + entry.Name);
    }
}

// Removes the folders below `folder` that hold nothing, then `folder` itself when empty.
bool RemoveEmptyFolders(FileSystem& files, const std::string& folder) {
    std::vector<CDirEntry> entries;
    // An unreadable folder counts as holding something, so it and every folder above it stay.
    if (files.ReadFolder(folder, entries))
        return false;
    bool empty = true;
    for (const CDirEntry& entry : entries)
        if (!entry.IsFolder() || !RemoveEmptyFolders(files, folder + "/" + entry.Name))
            empty = false;
    // Removal happens only after all children are gone, bottom up; a failed removal also counts as
    // not empty.
    return empty && !files.RemoveTree(folder);
}

} // namespace

std::string VersionsFolderOf(const std::string& backupFolder) {
    // "/b/docs/" gives "/b/docs.versions".
    return WithoutTrailingSlashes(backupFolder) + ".versions";
}

std::vector<std::string> VersionsFoldersOfSet(const CSet& set, std::int64_t expandTime) {
    std::vector<std::string> folders;
    for (const CBackup& entry : set.Backups) {
        const std::string destination =
            WithoutTrailingSlashes(ExpandPathTags(entry.DestinationFolder, expandTime));
        // An entry without a destination has no backup folder and so no versions folder.
        if (destination.empty())
            continue;
        const std::string source = ExpandPathTags(entry.SourceFolder, expandTime);
        folders.push_back(VersionsFolderOf(destination + BackupName(source)) + "/");
    }
    return folders;
}

std::string VersionRunName(std::int64_t time) {
    const auto fields = LocalFields(time);
    // When the time cannot be split into local fields, the name still has the shape VersionRunTime
    // accepts.
    return fields ? FormatFields(*fields, "%Y-%m-%d %H%M%S") : std::string("0000-00-00 000000");
}

std::optional<std::int64_t> VersionRunTime(const std::string& name) {
    if (name.size() < RunNameLength)
        return std::nullopt;
    for (std::size_t i = 0; i < RunNameLength; ++i) {
        const char c = name[i];
        const bool digit = c >= '0' && c <= '9';
        // Places 4 and 7 must be '-', place 10 a space, and all the others digits; "2026-12-14
        // 013000" passes, "2026-12-14 01:30:00" fails at place 13.
        if ((i == 4 || i == 7) ? c != '-' : i == 10 ? c != ' ' : !digit)
            return std::nullopt;
    }
    std::tm fields{};
    std::sscanf(name.c_str(), "%4d-%2d-%2d %2d%2d%2d", &fields.tm_year, &fields.tm_mon,
                &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec);
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    // -1 lets the local conversion decide whether summer time applied at that moment.
    fields.tm_isdst = -1;
    const std::int64_t time = LocalInstant(fields);
    if (time == -1)
        return std::nullopt;
    return time;
}

CVersionKeeper::CVersionKeeper(FileSystem& files, std::vector<std::string> backupFolders,
                               std::int64_t runTime)
    : Files(files), BackupFolders(std::move(backupFolders)), RunTime(runTime) {
    // No link below the folder that holds a versions folder is followed, the versions folder
    // itself included.
    for (const std::string& folder : BackupFolders)
        Chosen.push_back(std::make_unique<CChosenFolder>(ParentOf(VersionsFolderOf(folder))));
}

CVersionKeeper::~CVersionKeeper() = default;

std::error_code CVersionKeeper::RunFolderOf(const std::string& backupFolder,
                                            std::string& runFolder) {
    // Every Keep of the run for this backup folder goes to the same run folder, made on the first
    // call.
    if (auto found = RunFolders.find(backupFolder); found != RunFolders.end()) {
        runFolder = found->second;
        return {};
    }
    const std::string versions = VersionsFolderOf(backupFolder);
    if (auto error = CheckVersionsFolder(Files, versions, true))
        return error;
    // Another run in the same second already has the plain name.
    const std::string name = VersionRunName(RunTime);
    // The plain name is tried first, then "-2" up to "-1000"; after that, or on any other error,
    // the creation error is returned.
    for (int suffix = 1;; ++suffix) {
        const std::string folder =
            versions + "/" + name + (suffix == 1 ? "" : "-" + std::to_string(suffix));
        const std::error_code error = Files.CreateFolder(folder);
        if (!error) {
            // Stored only on success, so a failed run folder is tried again on the next Keep.
            runFolder = RunFolders[backupFolder] = folder;
            return {};
        }
        if (error != std::errc::file_exists || suffix == 1000)
            return error;
    }
}

std::error_code CVersionKeeper::Keep(const std::string& path, bool link, std::string& kept) {
    const std::string* root = nullptr;
    // The longest matching backup folder wins, so a backup folder nested in another keeps its own
    // versions; `path` must reach at least one character past the slash.
    for (const std::string& folder : BackupFolders)
        if (path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/' && (!root || folder.size() > root->size()))
            root = &folder;
    if (!root)
        return std::make_error_code(std::errc::invalid_argument);
    std::string runFolder;
    if (auto error = RunFolderOf(*root, runFolder))
        return error;
    const std::string relative = path.substr(root->size() + 1);
    // For "/b/docs/a/x.txt" below "/b/docs" the relative path is "a/x.txt" and "a/" is created in
    // the run folder; for "x.txt", rfind gives npos, npos + 1 is 0, and no level is made.
    if (auto error = CreateLevels(Files, runFolder, relative.substr(0, relative.rfind('/') + 1)))
        return error;
    kept = runFolder + "/" + relative;
    return link ? Files.LinkItem(path, kept) : Files.MoveItem(path, kept);
}

CPruneCounts PruneVersions(FileSystem& files, const std::string& backupFolder, std::int64_t now,
                           std::int32_t days, std::int32_t count) {
    CPruneCounts counts;
    const std::string versions = VersionsFolderOf(backupFolder);
    // Held for the whole prune, so no link below the versions folder's parent is followed while
    // removing.
    const CChosenFolder chosen(ParentOf(versions));
    if (CheckVersionsFolder(files, versions, false))
        return counts;
    auto runs = RunFoldersOf(files, versions);
    if (days > 0) {
        // With 30 days the limit is now minus 2592000 seconds; a run exactly at the limit stays.
        const std::int64_t limit = now - static_cast<std::int64_t>(days) * SecondsPerDay;
        std::erase_if(runs, [&](const auto& run) {
            if (run.second >= limit)
                return false;
            const std::string folder = versions + "/" + run.first;
            std::vector<std::string> found;
            // The files are counted before removal, since afterwards nothing is left to count; a
            // run that fails to go stays in `runs` for the count pass.
            CollectFiles(files, folder, {}, found);
            if (files.RemoveTree(folder))
                return false;
            counts.ByAge += found.size();
            return true;
        });
    }
    if (count > 0) {
        // Newest run first, so the versions beyond `count` of a file are its oldest.
        std::map<std::string, std::size_t> seen;
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            const std::string folder = versions + "/" + run->first;
            std::vector<std::string> found;
            CollectFiles(files, folder, {}, found);
            // `seen` counts each path from the newest run down, so with count 3 a file's fourth
            // and older versions are removed; only successful removals are counted.
            for (const std::string& relative : found)
                if (++seen[relative] > static_cast<std::size_t>(count) &&
                    !files.RemoveTree(folder + "/" + relative))
                    ++counts.ByCount;
        }
    }
    // Files removed by count may leave empty folders, and whole run folders, behind.
    for (const auto& run : runs)
        RemoveEmptyFolders(files, versions + "/" + run.first);
    return counts;
}

std::optional<CVersionPlace> VersionPlaceOf(const CSet& set, const std::string& path) {
    auto below = [&path](const std::string& folder) {
        return !folder.empty() && path.size() > folder.size() + 1 &&
               path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
    };
    for (const CBackup& entry : set.Backups) {
        // An entry without a destination has no backup folder to hold versions.
        if (entry.DestinationFolder.empty())
            continue;
        const std::string root = BackupRoot(entry);
        // The backup folder first: it may lie inside the source folder.
        for (const std::string& folder : {root, WithoutTrailingSlashes(entry.SourceFolder)})
            if (below(folder))
                return CVersionPlace{root, path.substr(folder.size() + 1)};
    }
    return std::nullopt;
}

std::vector<CFileVersion> ListVersions(FileSystem& files, const std::string& backupFolder,
                                       const std::string& relativePath) {
    std::vector<CFileVersion> versions;
    const std::string folder = VersionsFolderOf(backupFolder);
    const CChosenFolder chosen(ParentOf(folder));
    if (CheckVersionsFolder(files, folder, false))
        return versions;
    std::string relative = relativePath;
    // Leading slashes are dropped so the path joins onto the run folder with a single slash.
    while (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    auto runs = RunFoldersOf(files, folder);
    // Reverse of the oldest-first run order, so the newest version comes first.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        CFileVersion version;
        version.RunName = run->first;
        version.RunTime = run->second;
        version.VersionsFolder = folder;
        version.Path = folder + "/" + run->first + "/" + relative;
        CDirEntry entry;
        // A run without this file, or with a folder by that name, has no version of it.
        if (files.StatEntry(version.Path, entry) || entry.IsFolder())
            continue;
        version.Size = entry.Size;
        version.Written = entry.Written;
        versions.push_back(std::move(version));
    }
    return versions;
}

std::map<std::string, std::size_t> CountVersionsIn(FileSystem& files,
                                                   const std::string& backupFolder,
                                                   const std::string& relativeFolder) {
    std::map<std::string, std::size_t> counts;
    const std::string folder = VersionsFolderOf(backupFolder);
    const CChosenFolder chosen(ParentOf(folder));
    if (CheckVersionsFolder(files, folder, false))
        return counts;
    // "" reads each run folder itself; "a/b" reads "<run>/a/b".
    const std::string below = relativeFolder.empty() ? std::string() : "/" + relativeFolder;
    for (const auto& run : RunFoldersOf(files, folder)) {
        std::vector<CDirEntry> entries;
        // A run without that folder gives no entries and adds nothing.
        files.ReadFolder(folder + "/" + run.first + below, entries);
        for (const CDirEntry& entry : entries)
            if (!entry.IsFolder())
                ++counts[entry.Name];
    }
    return counts;
}

std::error_code RestoreVersion(FileSystem& files, const CFileVersion& version,
                               const std::string& targetFolder, const std::string& target) {
    const std::string base = WithoutTrailingSlashes(targetFolder);
    const CChosenFolder chosenVersions(ParentOf(version.VersionsFolder));
    const CChosenFolder chosenTarget(base);
    // The target must lie strictly below `targetFolder`, by at least one character past the slash;
    // otherwise nothing is touched.
    if (target.size() <= base.size() + 1 || target.compare(0, base.size(), base) != 0 ||
        target[base.size()] != '/')
        return std::make_error_code(std::errc::invalid_argument);
    const std::string relative = target.substr(base.size() + 1);
    // As in Keep, only the folders above the target's name are created, and none when it sits
    // directly in `base`.
    if (auto error = CreateLevels(files, base, relative.substr(0, relative.rfind('/') + 1)))
        return error;
    return files.CopyFile(version.Path, target, CCopyFlags{false, true});
}

} // namespace corvane
