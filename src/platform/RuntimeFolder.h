// The user's private runtime folder, for sockets and locks that other users must not reach.
#pragma once

#include <string>

namespace corvane {

// $XDG_RUNTIME_DIR when it is set, absolute, a folder owned by this user and closed to group
// and others; otherwise <temporary folder>/corvane-<uid> ($TMPDIR when absolute, else /tmp),
// made 0700 when missing and used only when it is then, not followed through a link, a
// folder of this user without group or other permissions. Empty when neither can be had;
// `why` then says what was refused. Never the current folder.
std::string PrivateRuntimeFolder(std::string& why);

} // namespace corvane
