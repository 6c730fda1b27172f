// One gathering folder per file system inside that file system's trash; items are renamed into
// it, never copied.
#include "platform/TrashGathering.h"
#include "platform/ChosenFolders.h"
#include "platform/PathParts.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

std::error_code LastError() {
    return {errno, std::system_category()};
}

// "name (n).ext" for a file with an extension, else "name (n)".
std::string NumberedName(const std::string& name, int number, bool folder) {
    const std::string suffix = " (" + std::to_string(number) + ")";
    const auto dot = name.find_last_of('.');
    if (folder || dot == std::string::npos || dot == 0)
        return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// Renames the item `from` (in its opened folder) to `to` unless `to` exists.
int RenameNoReplace(const CParentFolder& from, const std::string& to) {
    const int dir = from.Fd.Get();
    const char* name = from.Name.c_str();
    if (::renameat2(dir, name, AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(dir, name, AT_FDCWD, to.c_str());
}

} // namespace

CTrashGathering::CTrashGathering(std::string folderName) : FolderName(std::move(folderName)) {}

std::error_code CTrashGathering::FolderFor(std::uint64_t device, const std::string& itemPath,
                                           std::string& folder) {
    if (auto found = Gathered.find(device); found != Gathered.end()) {
        folder = found->second;
        return {};
    }
    CTrashFolder trash;
    if (auto error = FindTrashFor(itemPath, trash))
        return error;
    std::string target;
    if (auto error = ReserveTrashEntry(trash, ParentFolder(itemPath) + "/" + FolderName, target))
        return error;
    if (::mkdir(target.c_str(), 0777) != 0) {
        auto error = LastError();
        ReleaseTrashEntry(target);
        return error;
    }
    Gathered[device] = target;
    folder = target;
    return {};
}

std::error_code CTrashGathering::Add(const std::string& path) {
    std::string item = path;
    while (item.size() > 1 && item.back() == '/')
        item.pop_back();
    // The item is reached through its opened folder, so no link on the way below a chosen
    // folder can send another item to the trash.
    CParentFolder parent;
    if (auto error = OpenParentFolder(item, parent))
        return error;
    struct stat st;
    if (::fstatat(parent.Fd.Get(), parent.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return LastError();
    std::string folder;
    if (auto error = FolderFor(static_cast<std::uint64_t>(st.st_dev), item, folder))
        return error;
    const std::string name = LastComponent(item);
    const bool isFolder = S_ISDIR(st.st_mode);
    for (int number = 1; number < 100000; ++number) {
        const std::string target =
            folder + "/" + (number == 1 ? name : NumberedName(name, number, isFolder));
        if (RenameNoReplace(parent, target) == 0)
            return {};
        if (errno != EEXIST && errno != ENOTEMPTY)
            return LastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

} // namespace corvane
