// Listing benchmark: ScanFolder (sorted, with include and exclude masks) against
// `find TREE -printf '%s %T@ %p\n'` over the same tree in the same run, both warm.
//
//   list_bench TREE [REPETITIONS=7]
#include "engine/Scanner.h"
#include "platform/LocalFileSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Sorts its own copy; with an even count it takes the upper of the two middle values, so four
// values give index 2. Every caller passes at least one value.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
// reopen), so a'b becomes 'a'\''b'.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Only the ScanFolder call is timed; building the options, counters and list stays outside the
// clock. The record count comes back through `records`.
double TimeScan(const std::string& tree, std::size_t& records) {
    corvane::CScanOptions options;
    options.IncludeFiles = "*.txt; *.doc; *.jpg; *.c; *.h; *.dat";
    options.ExcludeFiles = "*.tmp; ~*";
    options.ExcludeFolders = "cache*; .git";
    options.Mode = corvane::InsertSorted;
    std::atomic<std::int32_t> files{0}, folders{0};
    std::atomic<std::uint64_t> bytes{0};
    corvane::CScanProgress progress;
    // The progress block holds pointers to these locals, so they are valid only for this call.
    progress.FileCount = &files;
    progress.FolderCount = &folders;
    progress.ByteTotal = &bytes;
    corvane::CFileInfoList list;
    corvane::CLocalFileSystem localFiles;
    const auto start = Clock::now();
    records = corvane::ScanFolder(localFiles, list, tree, options, progress);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double TimeFind(const std::string& tree) {
    // Output goes to /dev/null so the timing leaves out writing to a terminal.
    const std::string command = "find " + ShellQuote(tree) + " -printf '%s %T@ %p\\n' >/dev/null";
    const auto start = Clock::now();
    // A failed find is reported but its time is still returned and counted.
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "list_bench: find failed\n");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: list_bench TREE [REPETITIONS=7]\n");
        return 2;
    }
    std::string tree = argv[1];
    // A trailing slash is added when missing, so "data" is passed as "data/".
    if (tree.back() != '/')
        tree += '/';
    // A non-numeric count reads as 0 and is raised to 1.
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

    std::size_t records = 0;
    // These first two runs are untimed and only warm the caches.
    TimeScan(tree, records); // warm the caches for both
    TimeFind(tree);
    std::vector<double> scans, finds;
    // Scan and find take turns in each repetition, so a drift in system load affects both medians.
    for (int i = 0; i < repetitions; ++i) {
        scans.push_back(TimeScan(tree, records));
        finds.push_back(TimeFind(tree));
    }
    const double scan = Median(scans);
    const double find = Median(finds);
    std::printf("ScanFolder (mode 4, masks): %zu records, median %.3f s\n", records, scan);
    std::printf("find -printf:               median %.3f s\n", find);
    // A ratio below 1 means ScanFolder was faster than find.
    std::printf("ratio ScanFolder / find:    %.2f\n", scan / find);
    return 0;
}
