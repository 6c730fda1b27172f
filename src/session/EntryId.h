// The identity of a folder entry while the program runs, and the way the model asks whoever
// runs background work on entries to stop it.
#pragma once

#include <cstdint>

namespace corvane {

// Given to each entry when it is created or loaded and never given again in this process. A
// copy of an entry (a saved state, a run's copy of its set) is the same entry and keeps it.
// Not stored in the session file.
using EntryId = std::uint64_t;

EntryId NewEntryId();

// Background work keyed by entry (the summary scans); the session stops it before an entry
// changes under it.
class EntryWork {
  public:
    virtual ~EntryWork() = default;
    // Asks the work on `entry` to stop and waits until it has.
    virtual void StopAndWait(EntryId entry) = 0;
};

} // namespace corvane
