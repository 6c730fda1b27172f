// What the backup and restore passes decide per entry before touching anything: the backup
// items without a source, the copy rules, the folders whose content was never seen. The runs
// and the preview both take their decisions from here.
#pragma once

#include "engine/FileInfoList.h"
#include "engine/MassDeletion.h"
#include "engine/PassSteps.h"
#include "engine/RunRecords.h"

#include <cstddef>
#include <string>
#include <vector>

namespace corvane {

class CActionRun;
class CBackup;

// The unread folders of entry `index` in one of the run's lists (none when it is short).
std::vector<std::string> UnreadOf(const UnreadableFolderLists& lists, std::size_t index);

// The backup items whose source counterpart was not listed.
struct COrphans {
    CFileInfoRefList Folders;
    CFileInfoRefList Files;
};

// Finds the backup items of one entry whose source counterpart was not listed. Items below a
// source folder that could not be read are kept: their absence from the list proves nothing.
// So is a backup folder that could not be read: what it holds was never seen. False when the
// run was cancelled meanwhile.
bool FindOrphans(const CActionRun& run, const CBackup& entry, std::vector<std::string> unreadSource,
                 std::vector<std::string> unreadBackup, COrphans& orphans);

// What the mass-deletion question would show for removing `orphans` of `entry`.
CMassDeletion MassDeletionOf(const CBackup& entry, const COrphans& orphans);
// Whether that removal needs the question by the run's settings.
bool NeedsMassDeletionQuestion(const CActionRun& run, const CMassDeletion& deletion);

// Per entry of a backup: what its backup folder's file system forgives in times and refuses
// in names.
struct CEntryTarget {
    CTimeRules Times;
    CNameCheck Names;
};
std::vector<CEntryTarget> EntryTargets(const CActionRun& run);

// A source folder that could not be read (gone, say) leaves its backup as it is.
bool SourceRootUnread(const CActionRun& run, std::size_t index);

// Per entry, the backup folders that exist but could not be read: what they hold was never
// listed. One that was missing when listed (a backup root not made yet) held nothing. Taken
// before the pass creates anything.
std::vector<std::vector<std::string>> UnlistedBackupFolders(const CActionRun& run);

// How a backup copies entry's files (`unlisted` and `target` must outlive the rules).
CFileCopyRules BackupCopyRules(const CActionRun& run, const CBackup& entry,
                               const std::vector<std::string>& unlisted,
                               const CEntryTarget& target);
// How a restore copies them back; `sourceList` is the entry's source listing (or null).
CFileCopyRules RestoreCopyRules(const CActionRun& run, const CBackup& entry,
                                const CFileInfoList* sourceList);

} // namespace corvane
