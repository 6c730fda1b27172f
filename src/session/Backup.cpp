// One folder entry of a backup set.
#include "session/Backup.h"

#include <utility>

namespace corvane {
namespace {

const std::shared_ptr<const CFileInfoList>& EmptyList() {
    static const std::shared_ptr<const CFileInfoList> empty = std::make_shared<CFileInfoList>();
    return empty;
}

} // namespace

CBackup::~CBackup() {
    StopScanThread();
}

CBackup::CBackup(const CBackup& other) {
    std::lock_guard lock(other.TextMutex);
    CopyValues(other);
    BackupFiles = other.BackupFiles;
}

CBackup& CBackup::operator=(const CBackup& other) {
    if (this == &other)
        return *this;
    StopScanThread();
    std::scoped_lock lock(TextMutex, other.TextMutex);
    CopyValues(other);
    BackupFiles = other.BackupFiles;
    return *this;
}

CBackup::CBackup(CBackup&& other) noexcept {
    other.StopScanThread();
    std::lock_guard lock(other.TextMutex);
    CopyValues(other);
    SourceList = std::move(other.SourceList);
    BackupFiles = std::move(other.BackupFiles);
}

CBackup& CBackup::operator=(CBackup&& other) noexcept {
    if (this == &other)
        return *this;
    StopScanThread();
    other.StopScanThread();
    std::scoped_lock lock(TextMutex, other.TextMutex);
    CopyValues(other);
    SourceList = std::move(other.SourceList);
    BackupFiles = std::move(other.BackupFiles);
    return *this;
}

void CBackup::CopyValues(const CBackup& other) {
    SourceFolder = other.SourceFolder;
    DestinationFolder = other.DestinationFolder;
    ExcludeFolders = other.ExcludeFolders;
    IncludeFiles = other.IncludeFiles;
    ExcludeFiles = other.ExcludeFiles;
    Recursive = other.Recursive;
    SourceList = other.SourceList;
    SourceVolumeFlags = other.SourceVolumeFlags.load();
    BackupVolumeFlags = other.BackupVolumeFlags.load();
    Scanning = 0;
    if (other.Scanning.load() != 0) {
        // The numbers of a running scan are halfway; the copy shows none, as after a stop.
        FoldersColumn = FilesColumn = SizeColumn = "-";
        FileCount = 0;
        FolderCount = 0;
        TotalSize = 0;
        SizeOnDisk = 0;
        StopScan = 1;
        ScanComplete = 0;
        return;
    }
    FoldersColumn = other.FoldersColumn;
    FilesColumn = other.FilesColumn;
    SizeColumn = other.SizeColumn;
    FileCount = other.FileCount.load();
    FolderCount = other.FolderCount.load();
    TotalSize = other.TotalSize.load();
    SizeOnDisk = other.SizeOnDisk.load();
    StopScan = other.StopScan.load();
    ScanComplete = other.ScanComplete.load();
}

bool CBackup::Equals(const CBackup& other) const {
    return SourceFolder == other.SourceFolder && DestinationFolder == other.DestinationFolder &&
           ExcludeFolders == other.ExcludeFolders && IncludeFiles == other.IncludeFiles &&
           ExcludeFiles == other.ExcludeFiles && Recursive == other.Recursive;
}

std::shared_ptr<const CFileInfoList> CBackup::SourceFiles() const {
    std::lock_guard lock(TextMutex);
    return SourceList ? SourceList : EmptyList();
}

void CBackup::PublishSourceFiles(CFileInfoList&& list) {
    auto published = std::make_shared<CFileInfoList>(std::move(list));
    std::lock_guard lock(TextMutex);
    SourceList = std::move(published);
}

CFileInfoList& CBackup::EditSourceFiles() {
    std::lock_guard lock(TextMutex);
    // Copies are made only under the guard, so a count of one means no one else holds it.
    if (!SourceList)
        SourceList = std::make_shared<CFileInfoList>();
    else if (SourceList.use_count() > 1)
        SourceList = std::make_shared<CFileInfoList>(*SourceList);
    return *SourceList;
}

void CBackup::StartScanThread(std::function<void(std::stop_token)> scan) {
    std::lock_guard control(ScanControl);
    if (ScanThread.joinable()) {
        ScanThread.request_stop();
        ScanThread.join();
    }
    ScanThread = std::jthread([this, scan = std::move(scan)](std::stop_token token) {
        std::stop_callback onStop(token, [this] { StopScan.store(1); });
        scan(token);
    });
}

void CBackup::RequestScanStop() {
    StopScan.store(1);
    std::lock_guard control(ScanControl);
    if (ScanThread.joinable())
        ScanThread.request_stop();
}

void CBackup::StopScanThread() {
    std::lock_guard control(ScanControl);
    if (!ScanThread.joinable())
        return;
    ScanThread.request_stop();
    ScanThread.join();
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
