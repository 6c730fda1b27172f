// Benchmark tree generator: a deterministic tree of N small files in nested folders plus a
// few large files, for the listing and backup benchmarks.
//
//   make_tree FOLDER [FILES=200000] [LARGE_FILES=3] [SEED=1]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int FilesPerFolder = 40;
constexpr int FoldersPerFolder = 6;
// One of eight extensions is chosen per file; ".tmp" names match list_bench's "*.tmp" exclude
// mask.
const char* const Extensions[] = {".txt", ".doc", ".jpg", ".c", ".h", ".dat", ".tmp", ".TXT"};

// The block is min(size, 1 MiB), so a size of 0 skips the loop and leaves an empty file. Each
// 64-bit value fills up to 8 bytes, lowest byte first; the k bound covers blocks that are not a
// multiple of 8, as a 1001-byte block whose last value fills one byte.
void WriteBytes(const fs::path& path, std::uint64_t size, std::mt19937_64& random) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> block(std::min<std::uint64_t>(size, 1 << 20));
    while (size > 0) {
        for (std::size_t i = 0; i < block.size(); i += 8) {
            const std::uint64_t value = random();
            for (std::size_t k = 0; k < 8 && i + k < block.size(); ++k)
                block[i + k] = static_cast<char>(value >> (8 * k));
        }
        const std::uint64_t chunk = std::min<std::uint64_t>(size, block.size());
        out.write(block.data(), static_cast<std::streamsize>(chunk));
        size -= chunk;
    }
}

// One name in 16 starts with a dot. The random stream is consumed in a fixed pattern, so the same
// seed gives the same names.
std::string FileName(int index, std::mt19937_64& random) {
    std::string name = (random() % 16 == 0) ? "." : "";
    name += "file_" + std::to_string(index);
    name += Extensions[random() % std::size(Extensions)];
    return name;
}

// Breadth-first: each folder takes up to FilesPerFolder files and FoldersPerFolder children
// until the file budget is spent.
void MakeTree(const fs::path& root, long files, std::mt19937_64& random) {
    std::vector<fs::path> queue{root};
    fs::create_directories(root);
    long made = 0;
    for (std::size_t next = 0; made < files; ++next) {
        const fs::path folder = queue[next];
        // File sizes run from 0 to 2047 bytes; `made` counts files across all folders and also
        // numbers the names.
        for (int i = 0; i < FilesPerFolder && made < files; ++i, ++made)
            WriteBytes(folder / FileName(static_cast<int>(made), random), random() % 2048, random);
        // No more folders than the remaining files can fill.
        for (int i = 0; i < FoldersPerFolder &&
                        static_cast<long>(queue.size()) * FilesPerFolder < files + FilesPerFolder;
             ++i) {
            // One child folder in 50 is named "cache" plus its number, matching list_bench's
            // "cache*" exclude mask. The loop above stops once queue.size() * 40 reaches files +
            // 40: for 200 files it stops at 6 folders, one more than the 5 the files need.
            const char* name = (random() % 50 == 0) ? "cache" : "folder_";
            const fs::path child = folder / (std::string(name) + std::to_string(queue.size()));
            fs::create_directory(child);
            queue.push_back(child);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_tree FOLDER [FILES=200000] [LARGE_FILES=3] [SEED=1]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const long files = argc > 2 ? std::atol(argv[2]) : 200000;
    const int large = argc > 3 ? std::atoi(argv[3]) : 3;
    // A non-numeric seed parses as 0.
    std::mt19937_64 random(argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1);
    // A missing folder is allowed; MakeTree creates it with its parents.
    if (fs::exists(root) && !fs::is_empty(root)) {
        std::fprintf(stderr, "make_tree: %s exists and is not empty\n", root.c_str());
        return 1;
    }
    MakeTree(root, files, random);
    // The large files are written after the tree has used up its random values, so changing
    // LARGE_FILES leaves the small files the same.
    for (int i = 0; i < large; ++i) // 8, 16, 32 MB ...
        WriteBytes(root / ("large_" + std::to_string(i) + ".dat"), (8ull << 20) << i, random);
    std::printf("made %ld files and %d large files in %s\n", files, large, root.c_str());
    return 0;
}
