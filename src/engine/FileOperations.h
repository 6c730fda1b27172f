// The file operations of an action run: copying a file with its security data, creating a
// folder path, removing backup items, raising the capability security data needs and reporting
// errors.
#pragma once

#include "engine/CopyPool.h"
#include "platform/Security.h"

#include <string>
#include <system_error>

namespace corvane {

class CActionRun;
class CBackup;
class CFileInfoRefList;

// Raises or lowers a capability of the calling thread; false when it cannot be raised.
bool EnableCapability(Capability capability, bool enable);

// Copies one file (content, mode bits, modification time; a link as a link) and, when the
// run's action, settings, the entry's volume flags and the run's CopySecurity allow it, its
// security block. Returns the error of the failed step (empty on success). The previous
// target survives a failed copy.
std::error_code CopyFileWithSecurity(CActionRun& run, const CBackup& entry, const std::string& from,
                                     const std::string& to, bool failIfExists);

// The same copy for a pool thread: it changes nothing of the run (no progress, no versions, no
// log), so the caller must have left versions out, and notes AttributesNotKept itself.
CPooledCopy CopyFileOnPool(const CActionRun& run, const CBackup& entry, const std::string& from,
                           const std::string& to, bool failIfExists);

// Logs, once per entry, that its target's file system keeps no extended attributes or ACLs:
// the copies are good, but lack them.
void NoteAttributesNotKept(CActionRun& run, const CBackup& entry);

// Creates every missing level of `folder`, recording each in run.FoldersAdded, then gives the
// last level the security of `securitySource` and compression when the settings and volume
// flags say so. Returns 1, or the prompt answer 3 (Abort), 4 (Retry) or 5 (Ignore) after a
// failure (5 without asking when error messages are off).
int CreateFolderPath(CActionRun& run, const CBackup& entry, const std::string& securitySource,
                     const std::string& folder);

// Removes the folders, then the files, of the lists: permanently, or with `useTrash` gathered
// into one "Corvane Deleted Files" trash item per file system. Each item is recorded in the
// run's FoldersDeleted or FilesDeleted once it is gone (also one that went with a folder
// removed before it). A failed removal is logged and, when error messages are on, answered
// Abort, Retry or Ignore; an ignored item stays and is not recorded, nor is anything below
// an ignored folder that is still there. Returns 1 when all items were handled, 0 after
// Abort (CancelRequested is set), a cancel, or when the trash cannot be located.
int RemoveItems(CActionRun& run, const CFileInfoRefList& folders, const CFileInfoRefList& files,
                bool useTrash);

// Logs a failed copy and, when error messages are on, asks Abort, Retry or Ignore. Returns
// 3, 4 or 5 (5 without asking when error messages are off).
int ReportFileError(CActionRun& run, std::error_code error, const std::string& from,
                    const std::string& to);

// Logs that the file or folder `from` was not copied to `to` because the backup drive's file
// system refuses its name (`reason` completes "the backup drive's file system ..."), and
// records the error; `filesInside` more files (of a folder) were not copied with it. Nothing
// is asked: trying again cannot help, and a tree of such names would ask once per file.
void ReportRefusedName(CActionRun& run, bool folder, const std::string& from, const std::string& to,
                       const std::string& reason, std::size_t filesInside);

// Gives the folder `to` the metadata of `from` (FileSystem::CopyFolderMetadata) and logs, once
// per entry, a target that keeps no extended attributes or ACLs.
std::error_code CopyFolderMetadataOf(CActionRun& run, const CBackup& entry, const std::string& from,
                                     const std::string& to, bool times, bool ownerFull);

// Logs that a folder could not be given its counterpart's mode, owner or times.
void LogFolderMetadataFailure(CActionRun& run, const std::string& folder, std::error_code error);

// The name of the folder that gathers one removal in the trash.
inline constexpr const char* DeletedFilesFolderName = "Corvane Deleted Files";

} // namespace corvane
