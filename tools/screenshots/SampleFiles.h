// Sample files for the scenes that show real trees: sizes and times as a user's files have.
#pragma once

#include <cstdint>
#include <filesystem>

namespace corvane::screenshots {

// December 2025: the time the sample trees are dated from.
inline constexpr std::int64_t kSampleTime = 1'765'000'000;
inline constexpr std::int64_t kDay = 24 * 60 * 60;

// A file of `size` bytes (sparse: the pictures need sizes, not content) last written at `time`
// (seconds since 1970), with its missing folders.
void MakeFile(const std::filesystem::path& path, std::uintmax_t size, std::int64_t time);

// Gives every folder below `root` (and `root`) the modification time `time`, so that folders
// show the sample's date rather than the moment they were made.
void SetFolderTimes(const std::filesystem::path& root, std::int64_t time);

} // namespace corvane::screenshots
