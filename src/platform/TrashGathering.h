// Gathers the items of one removal into one named folder per file system inside that file
// system's trash, so the whole removal shows up as one trash item per file system.
#pragma once

#include "platform/Trash.h"

#include <cstdint>
#include <map>
#include <string>
#include <system_error>

namespace corvane {

class CTrashGathering {
  public:
    // `folderName` is the name of each gathering folder ("Corvane Deleted Files").
    explicit CTrashGathering(std::string folderName);

    // Moves the item at `path` into the gathering folder of its file system, keeping its name
    // or, on a collision, "name (2)", "name (3)", ... before the extension. The gathering
    // folder is made in that file system's trash on first use, with a .trashinfo whose Path=
    // is the item's parent folder + "/" + folderName. Errors: no_such_file_or_directory when
    // the item is gone; the trash's error when no trash can be had (the item stays).
    std::error_code Add(const std::string& path);

    // The gathering folders made so far (paths under some trash's files/), by the device
    // number of their file system.
    std::map<std::uint64_t, std::string> Folders() const { return Gathered; }

  private:
    std::error_code FolderFor(std::uint64_t device, const std::string& itemPath,
                              std::string& folder);

    std::string FolderName;
    std::map<std::uint64_t, std::string> Gathered;
};

} // namespace corvane
