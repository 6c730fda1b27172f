// Security blocks on Linux: lstat owner, group and mode, the POSIX ACL extended attributes, and
// CAP_CHOWN through capget/capset. Only POSIX and Linux calls belong here.
#include "platform/Security.h"

#include "platform/ChosenFolders.h"

#include <cerrno>

#include <fcntl.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace corvane {
namespace {

constexpr const char* AccessAclName = "system.posix_acl_access";
constexpr const char* DefaultAclName = "system.posix_acl_default";

std::error_code LastError() {
    return {errno, std::system_category()};
}

// Reads one extended attribute of any size; a missing attribute (or a file system without
// them) gives an empty value.
std::error_code ReadAttribute(const std::string& path, const char* name, std::string& value) {
    value.clear();
    for (;;) {
        ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA || errno == ENOTSUP)
                return {};
            return LastError();
        }
        value.resize(static_cast<size_t>(size));
        ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return {};
        }
        if (errno != ERANGE) // grew between the two calls: ask again
            return LastError();
    }
}

std::error_code WriteAttribute(const std::string& path, const char* name,
                               const std::string& value) {
    if (!value.empty()) {
        if (::setxattr(path.c_str(), name, value.data(), value.size(), 0) != 0)
            return LastError();
        return {};
    }
    if (::removexattr(path.c_str(), name) != 0 && errno != ENODATA && errno != ENOTSUP)
        return LastError();
    return {};
}

struct CapabilitySets {
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Data[_LINUX_CAPABILITY_U32S_3]{};
};

bool ReadCapabilities(CapabilitySets& sets) {
    return ::syscall(SYS_capget, &sets.Header, sets.Data) == 0;
}

constexpr unsigned ChownWord = CAP_CHOWN / 32;
constexpr unsigned ChownBit = 1u << (CAP_CHOWN % 32);

// The kernel's number of a capability.
unsigned KernelCapability(Capability capability) {
    switch (capability) {
    case Capability::ChangeOwnership:
        return CAP_CHOWN;
    }
    return CAP_CHOWN;
}

// The item at `path` opened as itself (a link is not followed), with the /proc path that
// reaches its inode for the calls that take only paths.
struct COpenedItem {
    FdGuard Fd;
    std::string ProcPath;
};

std::error_code OpenItem(const std::string& path, COpenedItem& item) {
    if (auto error = OpenBeneath(path, O_PATH | O_NOFOLLOW, item.Fd))
        return error;
    item.ProcPath = "/proc/self/fd/" + std::to_string(item.Fd.Get());
    return {};
}

} // namespace

std::error_code ReadSecurity(const std::string& path, CSecurityBlock& block) {
    COpenedItem item;
    if (auto error = OpenItem(path, item))
        return error;
    struct stat st;
    if (::fstat(item.Fd.Get(), &st) != 0)
        return LastError();
    CSecurityBlock result;
    result.Owner = st.st_uid;
    result.Group = st.st_gid;
    result.Mode = st.st_mode & 07777;
    result.IsLink = S_ISLNK(st.st_mode);
    if (!result.IsLink) {
        if (auto error = ReadAttribute(item.ProcPath, AccessAclName, result.AccessAcl))
            return error;
        if (S_ISDIR(st.st_mode))
            if (auto error = ReadAttribute(item.ProcPath, DefaultAclName, result.DefaultAcl))
                return error;
    }
    block = std::move(result);
    return {};
}

std::error_code WriteSecurity(const std::string& path, const CSecurityBlock& block) {
    COpenedItem item;
    if (auto error = OpenItem(path, item))
        return error;
    struct stat st;
    if (::fstat(item.Fd.Get(), &st) != 0)
        return LastError();
    if ((st.st_uid != block.Owner || st.st_gid != block.Group) &&
        ::fchownat(item.Fd.Get(), "", block.Owner, block.Group,
                   AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0)
        return LastError();
    if (S_ISLNK(st.st_mode))
        return {};
    // The mode first: setting an access ACL afterwards brings the group bits in line with
    // the ACL's mask, as they were on the source.
    if (::chmod(item.ProcPath.c_str(), block.Mode & 07777) != 0)
        return LastError();
    if (auto error = WriteAttribute(item.ProcPath, AccessAclName, block.AccessAcl))
        return error;
    if (S_ISDIR(st.st_mode))
        return WriteAttribute(item.ProcPath, DefaultAclName, block.DefaultAcl);
    return {};
}

bool CanChangeOwnership() {
    CapabilitySets sets;
    return ReadCapabilities(sets) && (sets.Data[ChownWord].effective & ChownBit) != 0;
}

std::error_code SetThreadCapability(Capability capability, bool enable) {
    const unsigned number = KernelCapability(capability);
    const std::uint32_t bit = 1u << (number % 32);
    CapabilitySets sets;
    if (!ReadCapabilities(sets))
        return LastError();
    auto& word = sets.Data[number / 32];
    if (enable) {
        if ((word.permitted & bit) == 0)
            return std::make_error_code(std::errc::operation_not_permitted);
        word.effective |= bit;
    } else {
        word.effective &= ~bit;
    }
    sets.Header.pid = 0;
    if (::syscall(SYS_capset, &sets.Header, sets.Data) != 0)
        return LastError();
    return {};
}

} // namespace corvane
