// The checksums of a pass's targets, read on a thread of their own a little ahead of the pass,
// so that the two files of a checksum comparison are read at the same time.
#pragma once

#include "engine/CompareFiles.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace corvane {

struct CFileInfo;
struct CFileCopyRules;
class CFileInfoList;
class FileSystem;

class CTargetChecksums {
  public:
    // Starts reading the targets of the file records of `list` (paths below `fromRoot`,
    // targets below `toRoot`) that the pass will compare by checksum with a target it takes
    // from rules.TargetList: the same targets, of the same listed size, as the pass would.
    CTargetChecksums(FileSystem& files, const CFileInfoList& list, const std::string& fromRoot,
                     const std::string& toRoot, const CFileCopyRules& rules);
    // Stops the thread (after the file it is reading) and waits for it.
    ~CTargetChecksums();
    CTargetChecksums(const CTargetChecksums&) = delete;
    CTargetChecksums& operator=(const CTargetChecksums&) = delete;

    // The pass is at record `index`: the thread reads at most Window records ahead of it.
    void Reached(std::size_t index);
    // Before the pass compares record `index` with `current`, its target as listed: gives
    // `current` the finished checksum when the thread has read it (waiting while it reads
    // it), or else keeps the thread from reading it, so that no file is read twice.
    void Take(std::size_t index, CFileInfo& current);

  private:
    static constexpr std::size_t Window = 256;
    static constexpr std::uint64_t Reading = 1; // states, in a slot's low two bits
    static constexpr std::uint64_t Read = 2;
    static constexpr std::uint64_t Claimed = 3; // by the pass
    static constexpr std::size_t Stopped = ~std::size_t{0};

    struct Slot {
        // (record index + 1) << 2 | state; the record a slot serves changes only to a later one.
        std::atomic<std::uint64_t> Tag{0};
        std::uint32_t Checksum = 0;
        std::uint64_t Size = 0;
        bool Finished = false;
    };

    void ReadAhead();
    bool WantsChecksum(std::size_t index, CFileInfo& target) const;
    // Whether `index` may still be claimed for the thread; waits while it is too far ahead.
    bool WaitForRoom(std::size_t index);

    FileSystem& Files;
    const CFileInfoList& List;
    const CFileInfoList& Targets;
    std::string FromRoot;
    std::string ToRoot;
    CTimeRules Times;
    std::atomic<std::size_t> Position{0}; // the pass's record, or Stopped
    // While the thread waits for room: the record the pass must reach to wake it. It waits for
    // half a window at a time, so that it is not woken for every record.
    std::atomic<std::size_t> WakeAt{Stopped};
    std::array<Slot, Window> Slots;
    std::thread Thread;
};

} // namespace corvane
