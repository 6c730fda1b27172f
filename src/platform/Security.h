// File security data (owner, group, mode and the POSIX ACL attributes) read and written as one
// block, and the capability that changing ownership needs.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace corvane {

// The security block of one file, folder or link. The ACLs are the raw values of the extended
// attributes system.posix_acl_access and system.posix_acl_default (empty when absent); there
// is no size limit.
struct CSecurityBlock {
    std::uint32_t Owner = 0;
    std::uint32_t Group = 0;
    std::uint32_t Mode = 0; // permission bits with setuid, setgid and sticky (07777)
    std::string AccessAcl;
    std::string DefaultAcl;
    bool IsLink = false; // a link carries only owner and group

    bool operator==(const CSecurityBlock&) const = default;
};

// Reads the block of `path` (links not followed).
std::error_code ReadSecurity(const std::string& path, CSecurityBlock& block);

// Writes owner and group, mode and both ACLs to `path` (links not followed: a link gets only
// owner and group). An ACL that is empty in the block is removed from the target.
std::error_code WriteSecurity(const std::string& path, const CSecurityBlock& block);

// Whether the calling thread may change file ownership (CAP_CHOWN in its effective set).
bool CanChangeOwnership();

// The capabilities a run raises for itself.
enum class Capability {
    ChangeOwnership, // CAP_CHOWN: copies keep their owner and group, security data is written
};

// Raises (enable) or lowers `capability` in the calling thread's effective set. Raising fails
// with operation_not_permitted when the capability is not in the permitted set.
std::error_code SetThreadCapability(Capability capability, bool enable);

} // namespace corvane
