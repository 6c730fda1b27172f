// A backup set.
#include "session/Set.h"

#include <stdexcept>
#include <utility>

namespace corvane {
namespace {

// Rejects negative indexes and those at or past size; the sign is tested before the cast, so -1 is
// refused instead of turning into a huge unsigned value.
void CheckIndex(std::ptrdiff_t index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) >= size)
        throw std::invalid_argument("entry index out of range");
}

} // namespace

CSet::CSet() = default;

// Delegating to the default constructor first gives every member its default, the schedule's event
// times included, before the assignment copies the listed fields.
CSet::CSet(const CSet& other) : CSet() {
    *this = other;
}

CSet& CSet::operator=(const CSet& other) {
    if (this == &other)
        return *this;
    Name = other.Name;
    ActiveAction = other.ActiveAction;
    LastDestinationFolder = other.LastDestinationFolder;
    KeepVersions = other.KeepVersions;
    VersionDays = other.VersionDays;
    VersionCount = other.VersionCount;
    Scheduler = other.Scheduler;
    Backups = other.Backups;
    return *this;
}

CSet::CSet(CSet&& other) noexcept
    : Name(std::move(other.Name)), ActiveAction(other.ActiveAction),
      LastDestinationFolder(std::move(other.LastDestinationFolder)),
      KeepVersions(other.KeepVersions), VersionDays(other.VersionDays),
      VersionCount(other.VersionCount), Scheduler(other.Scheduler),
      Backups(std::move(other.Backups)) {
    // The two event times are read with load() one after the other, so they are not taken as a
    // single snapshot.
    TakeEventTimes(other);
}

CSet& CSet::operator=(CSet&& other) noexcept {
    if (this == &other)
        return *this;
    Name = std::move(other.Name);
    ActiveAction = other.ActiveAction;
    LastDestinationFolder = std::move(other.LastDestinationFolder);
    KeepVersions = other.KeepVersions;
    VersionDays = other.VersionDays;
    VersionCount = other.VersionCount;
    Scheduler = other.Scheduler;
    TakeEventTimes(other);
    Backups = std::move(other.Backups);
    return *this;
}

void CSet::TakeEventTimes(const CSet& other) {
    Scheduler.NextEvent = other.Scheduler.NextEvent.load();
    Scheduler.PreviousEvent = other.Scheduler.PreviousEvent.load();
}

// The sizes are compared first, so the loop below never indexes past the end of the other set's
// entries.
bool CSet::Equals(const CSet& other) const {
    if (Name != other.Name || KeepVersions != other.KeepVersions ||
        VersionDays != other.VersionDays || VersionCount != other.VersionCount ||
        !Scheduler.Equals(other.Scheduler) || Backups.size() != other.Backups.size())
        return false;
    for (std::size_t i = 0; i < Backups.size(); ++i) {
        if (!Backups[i].Equals(other.Backups[i]))
            return false;
    }
    return true;
}

// Appending to a deque keeps references to the entries already there valid.
void CSet::AddBackup(const CBackup& entry) {
    Backups.push_back(entry);
}

// An empty set is left as it is; NewEntryId is called once per entry, in order.
void CSet::RenewEntryIds() {
    for (CBackup& entry : Backups)
        entry.Id = NewEntryId();
}

CBackup& CSet::BackupAt(std::ptrdiff_t index) {
    CheckIndex(index, Backups.size());
    return Backups[static_cast<std::size_t>(index)];
}

const CBackup& CSet::BackupAt(std::ptrdiff_t index) const {
    CheckIndex(index, Backups.size());
    return Backups[static_cast<std::size_t>(index)];
}

// Erasing from the middle of a deque may invalidate references to other entries, so references
// returned by BackupAt must not be kept across this call.
void CSet::RemoveBackup(std::ptrdiff_t index) {
    CheckIndex(index, Backups.size());
    Backups.erase(Backups.begin() + index);
}

} // namespace corvane
