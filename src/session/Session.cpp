// A session: the ordered backup sets of one session file.
#include "session/Session.h"

#include <stdexcept>

namespace corvane {
namespace {

void CheckIndex(std::ptrdiff_t index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) >= size)
        throw std::invalid_argument("set index out of range");
}

} // namespace

void CSession::AssignFrom(const CSession& other) {
    if (this == &other)
        return;
    std::scoped_lock lock(Lock, other.Lock);
    FileName = other.FileName;
    ActiveSet = other.ActiveSet;
    Sets = other.Sets;
}

bool CSession::Equals(const CSession& other) const {
    if (Sets.size() != other.Sets.size())
        return false;
    for (std::size_t i = 0; i < Sets.size(); ++i) {
        if (!Sets[i].Equals(other.Sets[i]))
            return false;
    }
    return true;
}

bool CSession::IsModified() const { return SavedState && !Equals(*SavedState); }

void CSession::AddSet(const CSet& set) { Sets.push_back(set); }

CSet& CSession::SetAt(std::ptrdiff_t index) {
    CheckIndex(index, Sets.size());
    return Sets[static_cast<std::size_t>(index)];
}

const CSet& CSession::SetAt(std::ptrdiff_t index) const {
    CheckIndex(index, Sets.size());
    return Sets[static_cast<std::size_t>(index)];
}

void CSession::RemoveSet(std::ptrdiff_t index) {
    CheckIndex(index, Sets.size());
    Sets.erase(Sets.begin() + index);
}

} // namespace corvane
