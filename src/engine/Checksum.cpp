// The resumable file checksum: CRC-32 of a file's content, or of a link's target text.
#include "engine/Checksum.h"

#include "engine/FileInfo.h"

#include <algorithm>
#include <string>

namespace corvane {
namespace {

// Feeds the bytes of a symbolic link's target text: a link is compared by where it points.
void FeedLink(FileSystem& files, CFileInfo& record, std::error_code& error) {
    std::string target;
    if ((error = files.ReadLinkTarget(record.Path, target)))
        return;
    const auto available = std::min<std::uint64_t>(target.size(), record.Size);
    if (record.ChecksumBytes < available) {
        record.Checksum = Crc32Update(record.Checksum, target.data() + record.ChecksumBytes,
                                      available - record.ChecksumBytes);
        record.ChecksumBytes = available;
    }
}

void FeedFile(FileSystem& files, CFileInfo& record, std::error_code& error) {
    error = files.ReadContent(record.Path, record.ChecksumBytes, record.Size - record.ChecksumBytes,
                              [&record](const unsigned char* data, std::size_t size) {
                                  record.Checksum = Crc32Update(record.Checksum, data, size);
                                  record.ChecksumBytes += size;
                              });
    if (error == std::errc::too_many_symbolic_link_levels)
        FeedLink(files, record, error);
}

} // namespace

std::uint32_t FileChecksum(FileSystem& files, CFileInfo& record, std::error_code& error) {
    error.clear();
    if (record.Size == 0)
        return 0x00000000;
    if (record.ChecksumBytes == record.Size)
        return record.Checksum;
    if (record.ChecksumBytes > record.Size) { // state of another file: start again
        record.Checksum = 0xFFFFFFFF;
        record.ChecksumBytes = 0;
    }
    FeedFile(files, record, error);
    if (record.ChecksumBytes == record.Size) {
        record.Checksum ^= 0xFFFFFFFF;
        return record.Checksum;
    }
    if (!error)
        error = std::make_error_code(std::errc::io_error);
    return record.Checksum;
}

std::uint32_t FileChecksum(FileSystem& files, CFileInfo& record) {
    std::error_code ignored;
    return FileChecksum(files, record, ignored);
}

} // namespace corvane
