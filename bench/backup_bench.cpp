// Backup benchmark: Corvane's listing threads and backup pass against `rsync -a` (full, nothing
// changed, 1% changed) and `cp -a` (full) on one generated tree, in one run.
//
//   backup_bench WORKDIR [FILES=100000] [LARGE_FILES=3] [ROUNDS=3]
//
// WORKDIR must be missing or empty; it receives the tree (src) and one destination per tool.
#include "engine/BackupPass.h"
#include "engine/FileInfoPhase.h"
#include "engine/RunRecords.h"
#include "platform/Services.h"
#include "session/Set.h"
#include "settings/Settings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int FilesPerFolder = 40;
constexpr int FoldersPerFolder = 6;

void WriteBytes(const fs::path& path, std::uint64_t size, std::mt19937_64& random) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> block(std::min<std::uint64_t>(std::max<std::uint64_t>(size, 1), 1 << 20));
    while (size > 0) {
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(random());
        const std::uint64_t chunk = std::min<std::uint64_t>(size, block.size());
        out.write(block.data(), static_cast<std::streamsize>(chunk));
        size -= chunk;
    }
}

// Breadth-first: up to 40 small files (0 to 4 kB) and six sub-folders a folder; then the
// large files (16, 32, 64 ... MB) at the top. Returns the small files' paths.
std::vector<fs::path> MakeTree(const fs::path& root, long files, int large,
                               std::mt19937_64& random) {
    std::vector<fs::path> made;
    std::vector<fs::path> queue{root};
    fs::create_directories(root);
    for (std::size_t next = 0; static_cast<long>(made.size()) < files; ++next) {
        const fs::path folder = queue[next];
        for (int i = 0; i < FilesPerFolder && static_cast<long>(made.size()) < files; ++i) {
            made.push_back(folder / ("file_" + std::to_string(made.size()) + ".dat"));
            WriteBytes(made.back(), random() % 4096, random);
        }
        for (int i = 0; i < FoldersPerFolder &&
                        static_cast<long>(queue.size()) * FilesPerFolder < files + FilesPerFolder;
             ++i) {
            queue.push_back(folder / ("folder_" + std::to_string(queue.size())));
            fs::create_directory(queue.back());
        }
    }
    for (int i = 0; i < large; ++i)
        WriteBytes(root / ("large_" + std::to_string(i) + ".bin"), (16ull << 20) << i, random);
    return made;
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "backup_bench: failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// Settles the previous round's writes so that no run pays for another's write-back.
void Settle() { Shell("sync"); }

// One backup of `source` into `destination` the way an action run does it: both listing
// threads side by side, then the pass. Returns the number of files copied.
std::size_t CorvaneBackup(const corvane::CSettings& settings, const fs::path& source,
                          const fs::path& destination) {
    corvane::CSet set;
    corvane::CBackup entry;
    entry.SourceFolder = source.string();
    entry.DestinationFolder = destination.string();
    entry.IncludeFiles = "*.*";
    set.AddBackup(entry);
    std::atomic<int> cancel{0};
    const corvane::CServices services = corvane::SystemServices();
    corvane::CFileInfoJob job(set, cancel, services.Clock.Now(), services.Files);
    std::thread sourceSide(corvane::SourceInfoThread, std::ref(job));
    std::thread backupSide(corvane::BackupInfoThread, std::ref(job));
    sourceSide.join();
    backupSide.join();
    corvane::CActionRun run(cancel, settings, nullptr, false, services);
    run.TakeFileInfo(job);
    corvane::BackupPass(run);
    return run.FilesAdded.Size() + run.FilesModified.Size();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `target` 0: the ratio is only shown.
void Report(const char* what, double corvane, const char* tool, double other, double target) {
    const double ratio = corvane / other;
    std::printf("%-16s corvane %8.3f s   %-8s %8.3f s   ratio %5.2f", what, corvane, tool, other,
                ratio);
    if (target > 0)
        std::printf("  (target <= %.2f) %s", target, ratio <= target ? "ok" : "MISSED");
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: backup_bench WORKDIR [FILES=100000] [LARGE_FILES=3] "
                             "[ROUNDS=3]\n");
        return 2;
    }
    const fs::path work = fs::absolute(argv[1]);
    const long files = argc > 2 ? std::atol(argv[2]) : 100000;
    const int large = argc > 3 ? std::atoi(argv[3]) : 3;
    const int rounds = std::max(1, argc > 4 ? std::atoi(argv[4]) : 3);
    if (fs::exists(work) && !fs::is_empty(work)) {
        std::fprintf(stderr, "backup_bench: %s exists and is not empty\n", work.c_str());
        return 1;
    }
    std::mt19937_64 random(1);
    const fs::path source = work / "src";
    const std::vector<fs::path> small = MakeTree(source, files, large, random);
    std::printf("tree: %ld small files, %d large files in %s\n", files, large, source.c_str());

    const corvane::CSettings settings; // defaults: size and date, nothing removed
    const fs::path toCorvane = work / "corvane";
    const fs::path toRsync = work / "rsync";
    const fs::path toCp = work / "cp";
    const std::string rsync = "rsync -a " + Quote(source.string()) + " " +
                              Quote(toRsync.string() + "/");

    // Full backups into empty folders; the tree is warm from being made.
    std::vector<double> fullCorvane, fullRsync, fullCp;
    for (int round = 0; round < rounds; ++round) {
        for (const fs::path& folder : {toCorvane, toRsync, toCp}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        Settle();
        fullCp.push_back(Seconds([&] {
            Shell("cp -a " + Quote(source.string()) + " " + Quote(toCp.string() + "/"));
        }));
        Settle();
        fullCorvane.push_back(Seconds([&] { CorvaneBackup(settings, source, toCorvane); }));
        Settle();
        fullRsync.push_back(Seconds([&] { Shell(rsync); }));
        Settle();
    }

    std::vector<double> sameCorvane, sameRsync;
    for (int round = 0; round < rounds; ++round) {
        sameCorvane.push_back(Seconds([&] { CorvaneBackup(settings, source, toCorvane); }));
        sameRsync.push_back(Seconds([&] { Shell(rsync); }));
    }

    // 1% of the small files rewritten with a new size and a later time, a different 1% in
    // each round; both tools copy the same files.
    std::vector<double> changedCorvane, changedRsync;
    const std::size_t step = 100;
    std::size_t copied = 0;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = static_cast<std::size_t>(round); i < small.size(); i += step)
            WriteBytes(small[i], 4096 + random() % 4096, random);
        Settle();
        changedCorvane.push_back(
            Seconds([&] { copied = CorvaneBackup(settings, source, toCorvane); }));
        changedRsync.push_back(Seconds([&] { Shell(rsync); }));
        Settle();
    }
    std::printf("1%% round: corvane copied %zu files\n", copied);

    Report("full backup", Median(fullCorvane), "cp -a", Median(fullCp), 1.25);
    Report("full backup", Median(fullCorvane), "rsync -a", Median(fullRsync), 0);
    Report("nothing changed", Median(sameCorvane), "rsync -a", Median(sameRsync), 1.0);
    Report("1% changed", Median(changedCorvane), "rsync -a", Median(changedRsync), 1.0);
    fs::remove_all(work);
    return 0;
}
