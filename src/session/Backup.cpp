// One folder entry of a backup set.
#include "session/Backup.h"

#include <utility>

namespace corvane {
namespace {

// One shared empty list for the whole process, so SourceFiles can hand out a non-null list without
// allocating each time.
const std::shared_ptr<const CFileInfoList>& EmptyList() {
    static const std::shared_ptr<const CFileInfoList> empty = std::make_shared<CFileInfoList>();
    return empty;
}

} // namespace

// Counts up from 1, and fetch_add gives each caller, on any thread, a value no other call gets.
EntryId NewEntryId() {
    static std::atomic<EntryId> next{1};
    return next.fetch_add(1);
}

CBackup::CBackup(const CBackup& other) {
    // Only the source entry's guard is taken, because the entry under construction is not yet
    // visible to another thread.
    std::lock_guard lock(other.ListMutex);
    CopyValues(other);
    BackupFiles = other.BackupFiles;
}

CBackup& CBackup::operator=(const CBackup& other) {
    // Self-assignment returns here, before scoped_lock would lock the same mutex twice.
    if (this == &other)
        return *this;
    // scoped_lock takes both guards without deadlock even when two threads assign two entries to
    // each other in opposite directions.
    std::scoped_lock lock(ListMutex, other.ListMutex);
    CopyValues(other);
    BackupFiles = other.BackupFiles;
    return *this;
}

CBackup::CBackup(CBackup&& other) noexcept {
    std::lock_guard lock(other.ListMutex);
    CopyValues(other);
    // Replaces the pointer CopyValues copied, leaving the moved-from entry with a null list, which
    // its SourceFiles reports as the empty list.
    SourceList = std::move(other.SourceList);
    BackupFiles = std::move(other.BackupFiles);
}

CBackup& CBackup::operator=(CBackup&& other) noexcept {
    if (this == &other)
        return *this;
    std::scoped_lock lock(ListMutex, other.ListMutex);
    CopyValues(other);
    SourceList = std::move(other.SourceList);
    BackupFiles = std::move(other.BackupFiles);
    return *this;
}

void CBackup::CopyValues(const CBackup& other) {
    Id = other.Id;
    SourceFolder = other.SourceFolder;
    DestinationFolder = other.DestinationFolder;
    ExcludeFolders = other.ExcludeFolders;
    IncludeFiles = other.IncludeFiles;
    ExcludeFiles = other.ExcludeFiles;
    Recursive = other.Recursive;
    SourceList = other.SourceList;
    // Atomics cannot be copied, so their current values are loaded.
    SourceVolumeFlags = other.SourceVolumeFlags.load();
    BackupVolumeFlags = other.BackupVolumeFlags.load();
}

bool CBackup::Equals(const CBackup& other) const {
    return SourceFolder == other.SourceFolder && DestinationFolder == other.DestinationFolder &&
           ExcludeFolders == other.ExcludeFolders && IncludeFiles == other.IncludeFiles &&
           ExcludeFiles == other.ExcludeFiles && Recursive == other.Recursive;
}

std::shared_ptr<const CFileInfoList> CBackup::SourceFiles() const {
    std::lock_guard lock(ListMutex);
    return SourceList ? SourceList : EmptyList();
}

void CBackup::PublishSourceFiles(CFileInfoList&& list) {
    // Built before the guard is taken, so the guard covers only the pointer swap, and readers
    // holding the old list keep it whole.
    auto published = std::make_shared<CFileInfoList>(std::move(list));
    std::lock_guard lock(ListMutex);
    SourceList = std::move(published);
}

CFileInfoList& CBackup::EditSourceFiles() {
    std::lock_guard lock(ListMutex);
    // Copies are made only under the guard, so a count of one means no one else holds it.
    if (!SourceList)
        SourceList = std::make_shared<CFileInfoList>();
    else if (SourceList.use_count() > 1)
        SourceList = std::make_shared<CFileInfoList>(*SourceList);
    return *SourceList;
}

} // namespace corvane
