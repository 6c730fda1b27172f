// Extended attributes on Linux: flistxattr, fgetxattr and fsetxattr on open descriptors. Only
// POSIX and Linux calls belong here.
#include "platform/ExtendedAttributes.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/xattr.h>

namespace corvane {
namespace {

std::error_code LastError() {
    return {errno, std::system_category()};
}

// A file system without extended attributes, or one that refuses this kind of attribute.
bool Refused(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP || error == E2BIG;
}

constexpr const char* AccessAcl = "system.posix_acl_access";
constexpr const char* DefaultAcl = "system.posix_acl_default";

bool Carried(std::string_view name, bool folder) {
    return name.starts_with("user.") || name == AccessAcl || (folder && name == DefaultAcl);
}

bool Listed(const std::vector<char>& names, std::string_view name) {
    for (std::size_t at = 0; at < names.size();) {
        const std::string_view listed(names.data() + at);
        if (listed == name)
            return true;
        at += listed.size() + 1;
    }
    return false;
}

// Removes the ACLs the source does not have from the target, where it got them from its
// folder's default ACL: the copy's access is then the source's mode alone.
std::error_code RemoveInherited(int to, bool folder, const std::vector<char>& names) {
    for (const char* name : {AccessAcl, DefaultAcl}) {
        if ((name == DefaultAcl && !folder) || Listed(names, name))
            continue;
        // Asked first: removing even an absent ACL needs the right to change it.
        if (::fgetxattr(to, name, nullptr, 0) < 0)
            continue;
        if (::fremovexattr(to, name) != 0 && errno != ENODATA && !Refused(errno))
            return LastError();
    }
    return {};
}

// The names of the item's attributes, each followed by a zero byte.
std::error_code ListNames(int fd, std::vector<char>& names) {
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return LastError();
        names.resize(static_cast<std::size_t>(size));
        if (size == 0)
            return {};
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return {};
        }
        if (errno != ERANGE) // grew between the two calls: ask again
            return LastError();
    }
}

// The value of one attribute; `gone` when it went away meanwhile.
std::error_code ReadValue(int fd, const char* name, std::string& value, bool& gone) {
    gone = false;
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0) {
            gone = errno == ENODATA;
            return gone ? std::error_code{} : LastError();
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return {};
        }
        if (errno != ERANGE)
            return LastError();
    }
}

} // namespace

std::error_code CopyExtendedAttributes(int from, int to, bool folder, bool& notKept) {
    std::vector<char> names;
    if (auto error = ListNames(from, names)) {
        if (!Refused(error.value()))
            return error;
        names.clear();
    }
    std::string value;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        if (!Carried(name, folder))
            continue;
        bool gone = false;
        if (auto error = ReadValue(from, name, value, gone))
            return error;
        if (gone)
            continue;
        if (::fsetxattr(to, name, value.data(), value.size(), 0) == 0)
            continue;
        if (!Refused(errno))
            return LastError();
        notKept = true;
    }
    return RemoveInherited(to, folder, names);
}

} // namespace corvane
