// A backup set: a named list of folder entries with the action chosen for it and its schedule.
#pragma once

#include "session/ActionKind.h"
#include "session/Backup.h"
#include "session/Schedule.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace corvane {

// How long earlier versions of backup files are kept unless a set says otherwise.
inline constexpr std::int32_t DefaultVersionDays = 30;
inline constexpr std::int32_t DefaultVersionCount = 10;

class CSet {
  public:
    CSet();
    // Copies Name, ActiveAction, LastDestinationFolder, the version settings, the schedule's
    // persistent values and all entries. The schedule's NextEvent and PreviousEvent of the target
    // stay as they were (a newly constructed copy has the default event times).
    CSet(const CSet& other);
    CSet& operator=(const CSet& other);
    // A move relocates the set (as in a growing or closing array): entries and the event
    // times go along.
    CSet(CSet&& other) noexcept;
    CSet& operator=(CSet&& other) noexcept;

    // Name (case-sensitive), version settings, schedule and every entry equal; ActiveAction and
    // LastDestinationFolder take no part.
    bool Equals(const CSet& other) const;

    // Appends a copy of `entry`.
    void AddBackup(const CBackup& entry);
    // The entry at `index`; std::invalid_argument outside 0..BackupCount()-1.
    CBackup& BackupAt(std::ptrdiff_t index);
    const CBackup& BackupAt(std::ptrdiff_t index) const;
    // Removes one entry and closes the gap; std::invalid_argument outside the range.
    void RemoveBackup(std::ptrdiff_t index);
    std::ptrdiff_t BackupCount() const { return static_cast<std::ptrdiff_t>(Backups.size()); }

    ActionKind Action() const { return ActiveAction; }

    std::string Name;
    // The action as the session file stores it: a damaged file may hold a number that is
    // neither Backup nor Restore, which is kept and refused when the set would run.
    ActionKind ActiveAction = ActionKind::Backup;
    std::string LastDestinationFolder;
    // Non-zero: a backup keeps the backup files it replaces or removes in the versions folder
    // beside each backup folder, for VersionDays days and at most VersionCount versions per
    // file (0: no limit).
    std::int32_t KeepVersions = 0;
    std::int32_t VersionDays = DefaultVersionDays;
    std::int32_t VersionCount = DefaultVersionCount;
    CSchedule Scheduler;
    // Gives every entry a new id: the set is a duplicate, whose entries are others than the
    // ones it was copied from.
    void RenewEntryIds();

    std::deque<CBackup> Backups;

  private:
    void TakeEventTimes(const CSet& other);
};

} // namespace corvane
