/*
 * Keeps a queue of small-file copies handed to a CCopyPool, along with files that need no copy,
 * and finishes them in the order they were added, on the caller's thread. Add and AddDone push
 * onto Pending. FinishOldest takes the front one back and records it through FinishListedCopy or
 * the processed list. Drain empties the queue, and Stop settles whatever is left when the pass
 * ends. The pool is made only with the first queued copy, and at most Window entries wait before
 * the oldest must finish.
 */
#include "engine/CopyWindow.h"

#include "engine/FileInfoList.h"
#include "engine/FileOperations.h"
#include "engine/RunRecords.h"
#include "platform/FileSystem.h"
#include "settings/Settings.h"

namespace corvane {

CCopyWindow::CCopyWindow(CActionRun& run, const CBackup& entry, CFileInfoList& list,
                         const CFileCopyRules& rules)
    : Run(run), Entry(entry), List(list), Rules(rules), Parallel(run.Files.ParallelCopies()) {}

CCopyWindow::~CCopyWindow() {
    Stop();
}

bool CCopyWindow::TakesSize(std::uint64_t size) const {
    return Parallel && size < CCopyPool::SmallFileLimit;
}

bool CCopyWindow::TakesCopy(const CTargetLook& look) const {
    // Only an existing target in a backup run that keeps versions is refused; every restore and
    // every backup without versions may use the pool.
    return !(look.Exists && Run.Versions && Run.Action() == ActionKind::Backup);
}

bool CCopyWindow::Add(std::size_t index, const std::string& target, const CTargetLook& look) {
    if (Pending.size() >= CCopyPool::Window && !FinishOldest())
        return Stop();
    if (!Pool)
        Pool.emplace(CCopyPool::DefaultThreads(Run.Settings.VerifyCopies.Get()));
    // The pool task gets its own copies of the path and target; only run and entry are shared with
    // it by reference.
    const CFileInfo record = List[index];
    CActionRun& run = Run;
    const CBackup& entry = Entry;
    std::packaged_task<CPooledCopy()> copy(
        [&run, &entry, from = record.Path, target, failIfExists = !look.Exists] {
            return CopyFileOnPool(run, entry, from, target, failIfExists);
        });
    Pending.push_back(CPending{index, target, look, Pool->Submit(std::move(copy))});
    return true;
}

bool CCopyWindow::AddDone(std::size_t index) {
    // With nothing in flight, a file that needs no copy is counted at once; otherwise it waits
    // behind the queued copies so the counting keeps list order.
    if (Pending.empty()) {
        Run.FilesProcessed.Append(List, index);
        Run.FileFinished(List[index].Size);
        return true;
    }
    if (Pending.size() >= CCopyPool::Window && !FinishOldest())
        return Stop();
    Pending.push_back(CPending{index, {}, {}, {}});
    return true;
}

bool CCopyWindow::Drain() {
    while (!Pending.empty())
        if (!FinishOldest())
            return Stop();
    return true;
}

bool CCopyWindow::FinishOldest() {
    CPending oldest = std::move(Pending.front());
    Pending.pop_front();
    if (!oldest.Copy.valid()) {
        Run.FilesProcessed.Append(List, oldest.Index);
        Run.FileFinished(List[oldest.Index].Size);
        return true;
    }
    // get() blocks until the pool thread has finished this copy.
    const CPooledCopy copied = oldest.Copy.get();
    if (copied.AttributesNotKept)
        NoteAttributesNotKept(Run, Entry);
    return FinishListedCopy(Run, Entry, List, oldest.Index, oldest.Target, Rules, oldest.Look,
                            copied.Error);
}

bool CCopyWindow::Stop() {
    for (CPending& pending : Pending) {
        if (pending.Copy.valid()) {
            const CPooledCopy copied = pending.Copy.get();
            if (copied.AttributesNotKept)
                NoteAttributesNotKept(Run, Entry);
            // A failed copy is dropped without being recorded or reported; only copies that were
            // made are recorded.
            if (copied.Error)
                continue;
            FinishListedCopy(Run, Entry, List, pending.Index, pending.Target, Rules, pending.Look,
                             {});
        } else {
            Run.FilesProcessed.Append(List, pending.Index);
            Run.FileFinished(List[pending.Index].Size);
        }
    }
    Pending.clear();
    return false;
}

} // namespace corvane
