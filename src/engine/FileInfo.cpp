// Filling file records from folder entries and from single paths.
#include "engine/FileInfo.h"

namespace corvane {

void Fill(CFileInfo& info, const CDirEntry& entry, std::string_view folderPath) {
    info.Path.reserve(folderPath.size() + entry.Name.size());
    info.Path.assign(folderPath);
    info.Path += entry.Name;
    info.Attributes = entry.Attributes;
    info.Size = entry.Size;
    info.Created = entry.Created;
    info.Accessed = entry.Accessed;
    info.Written = entry.Written;
    info.ChecksumBytes = 0;
}

bool Stat(FileSystem& files, CFileInfo& info, const std::string& path) {
    CDirEntry entry;
    if (files.StatEntry(path, entry))
        return false;
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string::npos
                                        ? std::string_view()
                                        : std::string_view(path).substr(0, slash + 1);
    Fill(info, entry, folder);
    return true;
}

} // namespace corvane
