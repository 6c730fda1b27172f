// The extended attributes a copy carries: those of the user namespace and the POSIX ACLs.
// Only for the platform layer's own files (it works on open descriptors).
#pragma once

#include <system_error>

namespace corvane {

// Copies from the open item `from` to the open item `to` the attributes of the user namespace
// and the access ACL, with `folder` also the default ACL. Both are open descriptors, so no
// link is followed. Other namespaces (security, trusted) are left alone. A target whose file
// system refuses them sets `notKept` and is no error; a source without any is nothing to do.
std::error_code CopyExtendedAttributes(int from, int to, bool folder, bool& notKept);

} // namespace corvane
