// Restoring chosen files and folders of a backup folder: back to the entry's source folder or
// below a folder the user picks, keeping their paths below the backup folder.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace corvane {

class CBackup;
class CSet;
class CSettings;
class FileSystem;

// The answer to "the file at the target is newer than its backup copy: replace it?".
enum class OverwriteAnswer {
    Overwrite,
    Skip,
    OverwriteAll, // Overwrite, and for every later file without asking
    SkipAll,      // Skip, and for every later file without asking
    Cancel,       // restore nothing more
};

// Asked with the backup copy and the newer file it would replace.
using OverwriteQuestion =
    std::function<OverwriteAnswer(const std::string& backupFile, const std::string& target)>;

// What to restore and where. Paths have no trailing "/".
struct CChosenRestore {
    std::string BackupRoot;         // the entry's backup folder, expanded
    std::string TargetFolder;       // receives what lies below BackupRoot
    std::vector<std::string> Items; // files and folders below BackupRoot ("a/b.txt")
    bool KeepOwner = false;         // owners kept, where the process may
    const std::atomic<bool>* Cancel = nullptr;
};

struct CRestoreFailure {
    std::string Path;   // the item below the backup folder, or its target
    std::string Reason; // in plain words
};

// Counts files (and links); folders are made as needed and not counted.
struct CRestoreResult {
    std::size_t Restored = 0;
    std::size_t Skipped = 0;
    std::vector<CRestoreFailure> Failed;
    bool Cancelled = false;
};

// Copies the chosen items (folders with everything below them) to their places below
// TargetFolder through the same atomic copy as runs. Before replacing a file that is newer
// than its backup copy by more than 3 seconds, `ask` decides (no question: replaced). Nothing
// below the two folders follows a link: a link in the backup is restored as a link, and a
// link in the way of a folder fails that item.
CRestoreResult RestoreChosen(FileSystem& files, const CChosenRestore& request,
                             const OverwriteQuestion& ask);

// The request that sends items back to the source folder of `entry` (its folders expanded),
// keeping owners as runs do; another TargetFolder sends them below that folder instead.
CChosenRestore RestoreToSource(const CSettings& settings, const CBackup& entry,
                               std::vector<std::string> items);

// The requests that send `paths` (files or folders below an entry's backup folder or its
// source folder, as a run's lists name them; the set's folders expanded) back to their
// source folders: one per entry, in the set's order. Paths of no entry are left out.
std::vector<CChosenRestore> RestoresOfPaths(const CSettings& settings, const CSet& set,
                                            const std::vector<std::string>& paths);

// Writes the outcome to the log as a user event of a restore, each failure as an error line.
void LogRestoreChosen(const CSettings& settings, const CChosenRestore& request,
                      const CRestoreResult& result);

} // namespace corvane
