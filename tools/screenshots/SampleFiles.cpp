/*
 * Creates sample files and dates them: FileTime turns seconds since 1970 into the filesystem
 * clock, MakeFile sizes and dates one file, and SetFolderTimes dates a tree.
 */
#include "SampleFiles.h"

#include <chrono>
#include <fstream>

namespace corvane::screenshots {
namespace {

std::filesystem::file_time_type FileTime(std::int64_t time) {
    return std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(time)));
}

} // namespace

void MakeFile(const std::filesystem::path& path, std::uintmax_t size, std::int64_t time) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path).put('x');
    // The time is set after the writes, which would otherwise replace it.
    std::filesystem::resize_file(path, size);
    std::filesystem::last_write_time(path, FileTime(time));
}

void SetFolderTimes(const std::filesystem::path& root, std::int64_t time) {
    for (const auto& item : std::filesystem::recursive_directory_iterator(root))
        if (item.is_directory())
            std::filesystem::last_write_time(item.path(), FileTime(time));
    // The walk leaves out root itself.
    std::filesystem::last_write_time(root, FileTime(time));
}

} // namespace corvane::screenshots
