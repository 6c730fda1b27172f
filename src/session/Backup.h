// One folder entry of a backup set: its persistent folders and masks, and the file lists of
// an action run.
#pragma once

#include "engine/FileInfoList.h"
#include "session/EntryId.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace corvane {

// The persistent members are changed only by the thread that edits the session (under the
// session's Lock). Summary scans are not the entry's: they run in CSummaryScans, keyed by Id.
class CBackup {
  public:
    CBackup() = default;
    ~CBackup() = default;

    // Copies and moves keep Id: the copy is the same entry in another snapshot. The copy
    // shares the source list, which is never changed in place.
    CBackup(const CBackup& other);
    CBackup& operator=(const CBackup& other);
    CBackup(CBackup&& other) noexcept;
    CBackup& operator=(CBackup&& other) noexcept;

    // The five texts equal (byte-wise) and Recursive equal; Id and run-time members take no
    // part.
    bool Equals(const CBackup& other) const;

    EntryId Id = NewEntryId();

    // Persistent members. Folders may hold path tags and %NAME% variables.
    std::string SourceFolder;
    std::string DestinationFolder;
    std::string ExcludeFolders; // ";"-separated folder-name masks
    std::string IncludeFiles;   // ";"-separated file-name masks
    std::string ExcludeFiles;   // ";"-separated file-name masks
    std::int32_t Recursive = 1; // 1 include sub-folders, 0 this folder only

    std::atomic<std::uint32_t> SourceVolumeFlags{0};
    std::atomic<std::uint32_t> BackupVolumeFlags{0};

    // The source tree as the last source listing of a run found it. The list is never
    // changed once published, so a copy taken meanwhile sees the old or the new list whole.
    std::shared_ptr<const CFileInfoList> SourceFiles() const;
    void PublishSourceFiles(CFileInfoList&& list);
    // The source list to change in place (a pass keeps checksums in its records), made the
    // entry's own first if copies share it. Only for the thread that alone uses the entry,
    // such as an action run on its copy of the set.
    CFileInfoList& EditSourceFiles();

    CFileInfoList BackupFiles;

  private:
    // Called with both entries' guards held.
    void CopyValues(const CBackup& other);

    // Guards the source list, and the file lists while the entry is copied.
    mutable std::mutex ListMutex;
    std::shared_ptr<CFileInfoList> SourceList;
};

} // namespace corvane
