// Checksum speed: the CRC-32 of a cached 1 GiB file through FileChecksum, in GB/s.
// Usage: checksum_bench [folder] (default: the temporary-files folder); the file is removed.
#include "engine/Checksum.h"
#include "engine/FileInfo.h"
#include "platform/LocalFileSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

// Writes a 1 GiB file from one 1 MiB block of seeded random bytes, then checksums it four times
// through FileChecksum and prints the best rate of the last three rounds with the last CRC.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path file = folder / "corvane-checksum-bench.bin";
    // 1ull << 30 is 1073741824 bytes, written as 1024 blocks of 1 MiB.
    constexpr std::uint64_t Size = 1ull << 30;

    {
        std::vector<char> block(1 << 20);
        std::mt19937_64 random(1);
        // The block size is a multiple of 8, so whole 8-byte random values fill every byte of it.
        for (size_t i = 0; i + 8 <= block.size(); i += 8) {
            const auto value = random();
            std::memcpy(block.data() + i, &value, 8);
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (std::uint64_t written = 0; written < Size; written += block.size()) {
            block[0] = static_cast<char>(written >> 20); // no two blocks alike
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        // Checked once after all writes; a failure in any earlier write leaves the stream failed.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }

    corvane::CLocalFileSystem files;
    double best = 0;
    std::uint32_t crc = 0;
    for (int round = 0; round < 4; ++round) { // the first round warms the page cache
        corvane::CFileInfo record;
        record.Path = file.string();
        record.Size = Size;
        const auto start = std::chrono::steady_clock::now();
        crc = corvane::FileChecksum(files, record);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        // Only rounds 1 to 3 count, in decimal gigabytes: 1073741824 bytes in 0.5 s give 2.15
        // GB/s.
        if (round > 0)
            best = std::max(best, static_cast<double>(Size) / seconds.count() / 1e9);
    }
    fs::remove(file);
    std::printf("checksum: CRC-32 of a cached 1 GiB file: %.2f GB/s (crc %08x)\n", best, crc);
    return 0;
}
