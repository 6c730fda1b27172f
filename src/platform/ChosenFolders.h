// Folders a user chose (an entry's source and backup folders), below which no path follows a
// symbolic link. Other users may write below them, and a run often has root's rights, so a
// link planted where a folder was must never redirect a read, a write or a removal.
#pragma once

#include "platform/FdGuard.h"

#include <string>
#include <system_error>

namespace corvane {

// While an object lives, paths below `folder` are resolved beneath it without following any
// link (the folder itself is opened as given, so it may be a link). Objects may nest and
// overlap; the longest chosen folder that holds a path decides. Thread-safe.
class CChosenFolder {
  public:
    explicit CChosenFolder(std::string folder);
    ~CChosenFolder();
    CChosenFolder(const CChosenFolder&) = delete;
    CChosenFolder& operator=(const CChosenFolder&) = delete;

  private:
    std::string Folder;
};

// The folder that holds an item, opened (O_PATH), and the item's name in it.
struct CParentFolder {
    FdGuard Fd;
    std::string Name;
};

// Opens the folder holding `path`. Below a chosen folder no link on the way is followed
// (too_many_symbolic_link_levels, or cross_device_link for a way out); elsewhere the path is
// resolved as usual. The name is never resolved: callers act on it with *at calls that do not
// follow it.
std::error_code OpenParentFolder(const std::string& path, CParentFolder& parent);

// Opens `path` itself with open(2) `flags`. Below a chosen folder no link is followed, the
// last component included (with O_PATH | O_NOFOLLOW a link is opened as itself); a chosen
// folder itself and paths outside any are opened as usual.
std::error_code OpenBeneath(const std::string& path, int flags, FdGuard& fd);

} // namespace corvane
