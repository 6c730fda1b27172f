// CRC-32 (ISO 3309, zlib, PNG) of a file, resumable through the record's checksum state.
#pragma once

#include "platform/Crc32.h"

#include <cstddef>
#include <cstdint>
#include <system_error>

namespace corvane {

struct CFileInfo;
class FileSystem;

// The checksum of the file at record.Path in `files`, whose length is taken to be record.Size.
// Resumes from record.Checksum / record.ChecksumBytes and stores the progress there, so a finished
// record is never read again. An empty file gives 0. When the checksum cannot be finished
// (open or read failure, or the file is shorter than Size) the running value without the
// final XOR is returned (0xFFFFFFFF when the file could not be opened).
std::uint32_t FileChecksum(FileSystem& files, CFileInfo& record);

// The same, reporting in `error` why the checksum could not be finished (cleared on
// success). Two unreadable files both give 0xFFFFFFFF: compare them only when neither call
// set `error`.
std::uint32_t FileChecksum(FileSystem& files, CFileInfo& record, std::error_code& error);

} // namespace corvane
