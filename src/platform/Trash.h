// The freedesktop.org trash: finding the trash of a file system and moving items into it
// (the .trashinfo written first with O_EXCL, then the item renamed into files/).
#pragma once

#include <ctime>
#include <string>
#include <sys/types.h>
#include <system_error>

namespace corvane {

// One trash folder, holding files/ and info/.
struct CTrashFolder {
    std::string Path;   // e.g. "/home/ann/.local/share/Trash" or "/media/ann/USB/.Trash-1000"
    std::string TopDir; // the mount top folder for a top-folder trash (Path= is relative to
                        // it there); empty for the home trash (Path= absolute)
};

// $XDG_DATA_HOME/Trash ($HOME/.local/share/Trash when XDG_DATA_HOME is unset or relative);
// empty when neither variable gives an absolute folder.
std::string HomeTrashPath();

// The trash that serves an item on the file system of `path` (an existing entry), creating
// its folders when needed: the home trash when the item lies on the home trash's file system,
// else $topdir/.Trash/$uid (when $topdir/.Trash is a sticky folder and not a link) or
// $topdir/.Trash-$uid. Nothing is ever copied across file systems, so an item without such a
// trash gets an error.
std::error_code FindTrashFor(const std::string& path, CTrashFolder& trash);

// Reserves a name in `trash` for an item that was at `originalPath`: writes
// info/NAME.trashinfo with O_EXCL (NAME = the original name, or "NAME 2", "NAME 3", ... on a
// collision) and returns in `filesPath` the path under files/ the item must be renamed to.
std::error_code ReserveTrashEntry(const CTrashFolder& trash, const std::string& originalPath,
                                  std::string& filesPath);

// Undoes ReserveTrashEntry for `filesPath` when the item could not be moved there.
void ReleaseTrashEntry(const std::string& filesPath);

// Moves one item (file, folder or link) to the trash of its file system.
std::error_code MoveToTrash(const std::string& path);

// The text of a .trashinfo file: Path= percent-encoded (RFC 2396, "/" kept), DeletionDate=
// local time YYYY-MM-DDThh:mm:ss.
std::string TrashInfoText(const std::string& path, std::time_t deletionTime);

} // namespace corvane
