// Whether an entry may run where its folders lie now: a backup is never written into the
// empty folder of a drive that is not mounted, and never removes items because its source
// drive is missing.
#pragma once

#include "platform/FileSystemIdentity.h"
#include "session/ActionKind.h"
#include "settings/EntryVolumes.h"

#include <optional>
#include <string>

namespace corvane {

// The file systems an entry's folders lie on now; a side that could not be looked at has none.
struct CSeenVolumes {
    std::optional<CFileSystemIdentity> Source;
    std::optional<CFileSystemIdentity> Backup;
};

// Why the entry may not run ("" when it may). `source` and `backup` are the expanded folders;
// `removes`: a backup that removes items whose source is gone.
std::string VolumeRefusal(const CEntryVolumes& recorded, const CSeenVolumes& seen,
                          const std::string& source, const std::string& backup, ActionKind action,
                          bool removes);

// What to record for an entry that was allowed to run: each side as seen now; a folder that
// does not exist keeps what was recorded (what its parent lies on says nothing). A run that
// removes nothing so accepts a source's new file system.
CEntryVolumes VolumesToRecord(const CSeenVolumes& seen);

} // namespace corvane
