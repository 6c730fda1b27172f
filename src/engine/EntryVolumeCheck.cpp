// Whether an entry may run where its folders lie now.
#include "engine/EntryVolumeCheck.h"

#include "paths/Format.h"

namespace corvane {
namespace {

// A side that could not be looked at, or whose folder does not exist, gives no record.
std::optional<CRecordedVolume> Recorded(const std::optional<CFileSystemIdentity>& seen) {
    if (!seen || !seen->Exists)
        return std::nullopt;
    return CRecordedVolume{seen->Id, seen->MountPoint};
}

// The written-to folder lies on the file system below the mount point its drive had.
std::string MissingTargetDrive(const std::optional<CRecordedVolume>& recorded,
                               const std::optional<CFileSystemIdentity>& seen,
                               const std::string& folder, const char* side) {
    // Refuses only when a volume was recorded, the side now lies on a different file system, and
    // the recorded mount point lies below the one seen now.
    if (!recorded || !seen || seen->Id == recorded->Id ||
        !MountLiesBelow(recorded->MountPoint, seen->MountPoint))
        return {};
    return FormatText("%s %s is not on its drive: nothing is mounted at %s, so it would be "
                      "written onto the file system at %s",
                      side, folder.c_str(), recorded->MountPoint.c_str(), seen->MountPoint.c_str());
}

std::string MissingSource(const std::optional<CRecordedVolume>& recorded,
                          const std::optional<CFileSystemIdentity>& seen,
                          const std::string& folder) {
    if (!seen)
        return {};
    // An empty mount root refuses even without a record, so a first run is covered as well.
    if (seen->Exists && seen->IsMountRoot && seen->Empty)
        return FormatText("Source folder %s is an empty mount point: its drive seems to be "
                          "missing, so its backup was left as it is",
                          folder.c_str());
    // When there is no record or the file system is the same, the source is accepted.
    if (!recorded || seen->Id == recorded->Id)
        return {};
    if (MountLiesBelow(recorded->MountPoint, seen->MountPoint))
        return FormatText("Source folder %s is not on its drive (nothing is mounted at %s), so "
                          "its backup was left as it is",
                          folder.c_str(), recorded->MountPoint.c_str());
    // Any other change of file system refuses. Since a removing run is refused, only a run that
    // removes nothing gets to record the new file system.
    return FormatText("Source folder %s lies on another file system than when the entry last "
                      "ran, so its backup was left as it is; run the entry once without removing "
                      "deleted files to accept the new one",
                      folder.c_str());
}

} // namespace

std::string VolumeRefusal(const CEntryVolumes& recorded, const CSeenVolumes& seen,
                          const std::string& source, const std::string& backup, ActionKind action,
                          bool removes) {
    // A restore writes into the source folder, so only that side is checked for a missing drive,
    // and removal plays no part.
    if (action == ActionKind::Restore)
        return MissingTargetDrive(recorded.Source, seen.Source, source, "Source folder");
    // For a backup, the backup drive is checked first, and its text wins.
    if (std::string text =
            MissingTargetDrive(recorded.Backup, seen.Backup, backup, "Backup folder");
        !text.empty())
        return text;
    // The source is checked only when the backup removes items.
    return removes ? MissingSource(recorded.Source, seen.Source, source) : std::string();
}

CEntryVolumes VolumesToRecord(const CSeenVolumes& seen) {
    // Each side is recorded as seen now, source first and backup second.
    return {Recorded(seen.Source), Recorded(seen.Backup)};
}

} // namespace corvane
