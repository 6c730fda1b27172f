// The file systems an entry's source and backup folders lay on when it last ran, kept in the
// registry store (one key per entry under Software\Marrowfield\Corvane\Volumes, named by a
// hash of the two folder texts), so that a drive that is not there is noticed.
#pragma once

#include "platform/RegistryStore.h"

#include <optional>
#include <string>
#include <system_error>

namespace corvane {

// A file system as recorded: its identity and where it was mounted.
struct CRecordedVolume {
    std::string Id;
    std::string MountPoint;
};

struct CEntryVolumes {
    std::optional<CRecordedVolume> Source;
    std::optional<CRecordedVolume> Backup;
};

// The key name of an entry: a stable hash of its folders as written (path tags unexpanded).
std::string EntryVolumesKey(const std::string& sourceFolder, const std::string& backupFolder);

// What the store holds for an entry; nothing recorded when the store cannot be read.
CEntryVolumes ReadEntryVolumes(const RegistryStore& store, const std::string& sourceFolder,
                               const std::string& backupFolder);

// Records an entry's file systems; a side without a value keeps what was recorded.
std::error_code WriteEntryVolumes(const RegistryStore& store, const std::string& sourceFolder,
                                  const std::string& backupFolder, const CEntryVolumes& volumes);

} // namespace corvane
