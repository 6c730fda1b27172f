// The preview of a run: what a Backup or Restore of a set would add, update and delete,
// decided by the passes' own rules on freshly listed trees, with nothing changed on disk.
#pragma once

#include "session/ActionKind.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

class CSet;
class CSettings;
struct CServices;

enum class PreviewChange { Add, Update, Delete };

struct CPreviewItem {
    PreviewChange Change = PreviewChange::Add;
    bool Folder = false;
    std::string Path;       // the target: what would be made, replaced or removed
    std::string SourcePath; // what it would be copied from (empty for a removal)
    std::uint64_t Size = 0;
    std::uint64_t Written = 0; // file time of the item copied, or of the one removed
};

struct CPreviewEntry {
    std::string SourceFolder; // expanded
    std::string BackupFolder; // expanded: where the entry's backup lies
    // Why the run would leave the entry out (empty when it would run); it has no items then.
    std::string Refusal;
    // The run would ask before removing DeleteItems of the Held items of its backup (and an
    // unattended run would keep them).
    bool WouldAsk = false;
    std::size_t DeleteItems = 0;
    std::size_t Held = 0;
    std::vector<CPreviewItem> Items;
};

struct CPreviewTally {
    std::size_t Count = 0;
    std::uint64_t Bytes = 0;
};

struct CPreview {
    std::string SetName;
    ActionKind Action = ActionKind::Backup;
    std::vector<CPreviewEntry> Entries; // in the set's order
    CPreviewTally Added, Updated, Deleted;
    bool Cancelled = false;
    // No entry of the set could run (it had some).
    bool NothingRuns() const;
};

// Lists both sides of every entry of `set` (its ActiveAction is the action previewed) and
// decides, as the run would, what would change. Reads only: no folder, trash, version, log
// line or drive record is written. `cancel` set meanwhile stops it (Cancelled).
CPreview MakePreview(const CSet& set, const CSettings& settings, const CServices& services,
                     std::atomic<int>& cancel);

} // namespace corvane
