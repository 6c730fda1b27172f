// The file-information phase: the two threads that list an action's source and backup trees.
#pragma once

#include "engine/RunRecords.h"
#include "engine/Scanner.h"

#include <cstdint>
#include <string>

namespace corvane {

class ActionPrompts;
class CBackup;
class CSettings;

// Makes the listing threads of `job` tell of each folder they cannot read on the side the run
// copies from (source folders in a backup, backup folders in a restore): an error line in the
// log and, when error messages are on and `prompts` is given, Abort, Retry or Ignore (Retry
// reads the folder again, Abort sets CancelRequested). `settings` and `prompts` must outlive
// the listing.
void ReportUnreadFolders(CFileInfoJob& job, const CSettings& settings, ActionPrompts* prompts,
                         bool scheduled);

// Thread procedures of one action run; both run side by side on the same job and each ends by
// clearing its running flag.
void SourceInfoThread(CFileInfoJob& job);
void BackupInfoThread(CFileInfoJob& job);

// The backup name of an entry: "/" + the last component of the expanded source folder, or
// "/Root [Fixed Drive]" style for a root (see FolderDisplayName).
std::string BackupName(const std::string& expandedSourceFolder);

// The source side is listed with the entry's masks; folders only when it is recursive.
CScanOptions SourceScanOptions(const CBackup& entry, int mode);

} // namespace corvane
