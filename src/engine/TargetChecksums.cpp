// Reading the targets' checksums ahead of the pass on a second thread. Each record of the
// window has a slot that the thread or the pass claims, whichever comes first; the pass
// waits for a file the thread is reading and reads one itself when the thread is behind.
#include "engine/TargetChecksums.h"

#include "engine/Checksum.h"
#include "engine/CompareFiles.h"
#include "engine/FileInfo.h"
#include "engine/FileInfoList.h"
#include "engine/PassSteps.h"

#include <algorithm>
#include <system_error>

namespace corvane {

CTargetChecksums::CTargetChecksums(FileSystem& files, const CFileInfoList& list,
                                   const std::string& fromRoot, const std::string& toRoot,
                                   const CFileCopyRules& rules)
    : Files(files), List(list), Targets(*rules.TargetList), FromRoot(fromRoot), ToRoot(toRoot),
      Times(rules.Times), Thread([this] { ReadAhead(); }) {}

CTargetChecksums::~CTargetChecksums() {
    Position.store(Stopped, std::memory_order_release);
    Position.notify_all();
    Thread.join();
}

void CTargetChecksums::Reached(std::size_t index) {
    Position.store(index);
    if (index >= WakeAt.load())
        Position.notify_all();
}

// The pass reads a target's checksum when it finds the target in the listing of the target
// side, as a file, not counted newer, and not empty; a repeated path is
// looked at afresh.
bool CTargetChecksums::WantsChecksum(std::size_t index, CFileInfo& target) const {
    if (List.IsFolderAt(index))
        return false;
    const std::string path = List.PathAt(index);
    if (index > 0 && List.PathEquals(index - 1, path))
        return false;
    const std::string targetPath = MapPath(path, FromRoot, ToRoot);
    const std::size_t k = LowerBound(Targets, targetPath);
    if (k >= Targets.size() || !Targets.PathEquals(k, targetPath) || Targets.IsFolderAt(k))
        return false;
    target = Targets[k];
    // Size and time alone: the pass stores the record's checksum meanwhile.
    return target.Size != 0 && !CountsAsNewer(FileTimeToSeconds(List.WrittenAt(index)),
                                              FileTimeToSeconds(target.Written),
                                              List.SizeAt(index) == target.Size, Times);
}

bool CTargetChecksums::WaitForRoom(std::size_t index) {
    std::size_t at = Position.load();
    if (at != Stopped && index >= at + Window) {
        // Both sides store before they load (sequentially consistent): either the pass sees
        // WakeAt and wakes the thread, or the thread sees the new position and does not wait.
        WakeAt.store(index - Window / 2);
        at = Position.load();
        while (at != Stopped && at < index - Window / 2) {
            Position.wait(at);
            at = Position.load();
        }
        WakeAt.store(Stopped);
    }
    return at != Stopped && index >= at;
}

void CTargetChecksums::ReadAhead() {
    CFileInfo target;
    for (std::size_t index = 0; index < List.size(); ++index) {
        if (!WaitForRoom(index)) {
            const std::size_t at = Position.load(std::memory_order_acquire);
            if (at == Stopped)
                return;
            index = at; // the pass got here first: reading behind it is of no use
        }
        if (!WantsChecksum(index, target))
            continue;
        Slot& slot = Slots[index % Window];
        const std::uint64_t mine = static_cast<std::uint64_t>(index + 1) << 2;
        std::uint64_t tag = slot.Tag.load(std::memory_order_acquire);
        if (tag >= mine ||
            !slot.Tag.compare_exchange_strong(tag, mine | Reading, std::memory_order_acq_rel))
            continue; // claimed by the pass
        std::error_code error;
        slot.Checksum = FileChecksum(Files, target, error);
        slot.Size = target.Size;
        slot.Finished = !error && target.ChecksumBytes == target.Size;
        slot.Tag.store(mine | Read, std::memory_order_release);
        slot.Tag.notify_all();
    }
}

void CTargetChecksums::Take(std::size_t index, CFileInfo& current) {
    Slot& slot = Slots[index % Window];
    const std::uint64_t mine = static_cast<std::uint64_t>(index + 1) << 2;
    std::uint64_t tag = slot.Tag.load(std::memory_order_acquire);
    for (;;) {
        if ((tag & ~std::uint64_t{3}) == mine) {
            if ((tag & 3) == Reading) {
                slot.Tag.wait(tag, std::memory_order_acquire);
                tag = slot.Tag.load(std::memory_order_acquire);
                continue;
            }
            // A file that could not be read whole is read again by the pass, which reports it.
            if ((tag & 3) == Read && slot.Finished && slot.Size == current.Size) {
                current.Checksum = slot.Checksum;
                current.ChecksumBytes = current.Size;
            }
            return;
        }
        if (slot.Tag.compare_exchange_weak(tag, mine | Claimed, std::memory_order_acq_rel,
                                           std::memory_order_acquire))
            return;
    }
}

} // namespace corvane
