// One folder entry of a backup set.
#include "session/Backup.h"

#include <utility>

namespace corvane {

CBackup::CBackup(const CBackup& other) {
    *this = other;
}

CBackup& CBackup::operator=(const CBackup& other) {
    if (this == &other)
        return *this;
    std::scoped_lock lock(TextMutex, other.TextMutex);
    CopyValues(other);
    SourceFiles = other.SourceFiles;
    BackupFiles = other.BackupFiles;
    return *this;
}

CBackup::CBackup(CBackup&& other) noexcept {
    *this = std::move(other);
}

CBackup& CBackup::operator=(CBackup&& other) noexcept {
    if (this == &other)
        return *this;
    std::scoped_lock lock(TextMutex, other.TextMutex);
    CopyValues(other);
    SourceFiles = std::move(other.SourceFiles);
    BackupFiles = std::move(other.BackupFiles);
    return *this;
}

void CBackup::PublishSourceFiles(CFileInfoList&& list) {
    std::lock_guard lock(TextMutex);
    SourceFiles = std::move(list);
}

// Called with both entries' guards held.
void CBackup::CopyValues(const CBackup& other) {
    SourceFolder = other.SourceFolder;
    DestinationFolder = other.DestinationFolder;
    ExcludeFolders = other.ExcludeFolders;
    IncludeFiles = other.IncludeFiles;
    ExcludeFiles = other.ExcludeFiles;
    Recursive = other.Recursive;
    FoldersColumn = other.FoldersColumn;
    FilesColumn = other.FilesColumn;
    SizeColumn = other.SizeColumn;
    FileCount = other.FileCount.load();
    FolderCount = other.FolderCount.load();
    TotalSize = other.TotalSize.load();
    SizeOnDisk = other.SizeOnDisk.load();
    StopScan = other.StopScan.load();
    Scanning = other.Scanning.load();
    ScanComplete = other.ScanComplete.load();
    SourceVolumeFlags = other.SourceVolumeFlags.load();
    BackupVolumeFlags = other.BackupVolumeFlags.load();
}

bool CBackup::Equals(const CBackup& other) const {
    return SourceFolder == other.SourceFolder && DestinationFolder == other.DestinationFolder &&
           ExcludeFolders == other.ExcludeFolders && IncludeFiles == other.IncludeFiles &&
           ExcludeFiles == other.ExcludeFiles && Recursive == other.Recursive;
}

std::string CBackup::FoldersText() const {
    std::lock_guard lock(TextMutex);
    return FoldersColumn;
}

std::string CBackup::FilesText() const {
    std::lock_guard lock(TextMutex);
    return FilesColumn;
}

std::string CBackup::SizeText() const {
    std::lock_guard lock(TextMutex);
    return SizeColumn;
}

void CBackup::SetFoldersText(std::string text) {
    std::lock_guard lock(TextMutex);
    FoldersColumn = std::move(text);
}

void CBackup::SetFilesText(std::string text) {
    std::lock_guard lock(TextMutex);
    FilesColumn = std::move(text);
}

void CBackup::SetSizeText(std::string text) {
    std::lock_guard lock(TextMutex);
    SizeColumn = std::move(text);
}

} // namespace corvane
