// The copies of small files a pass has decided on, done on a pool of threads while the pass
// goes on to the next files, and taken back in list order: recording, the log, prompts and
// retries stay on the pass's own thread, as if the files had been copied one by one.
#pragma once

#include "engine/CopyPool.h"
#include "engine/PassSteps.h"

#include <cstdint>
#include <deque>
#include <future>
#include <optional>
#include <string>

namespace corvane {

class CActionRun;
class CBackup;
class CFileInfoList;

class CCopyWindow {
  public:
    CCopyWindow(CActionRun& run, const CBackup& entry, CFileInfoList& list,
                const CFileCopyRules& rules);
    // Waits for what is still in flight (see Stop).
    ~CCopyWindow();

    CCopyWindow(const CCopyWindow&) = delete;
    CCopyWindow& operator=(const CCopyWindow&) = delete;

    // Whether a file of `size` bytes (as listed) may go to the pool at all.
    bool TakesSize(std::uint64_t size) const;
    // Whether the copy decided after `look` may: a backup keeping versions sets the old copy
    // aside first, which stays on the pass's thread.
    bool TakesCopy(const CTargetLook& look) const;

    // Queues the copy of record `index` to `target`; with the window full, finishes the
    // oldest first. False when the pass stops.
    bool Add(std::size_t index, const std::string& target, const CTargetLook& look);
    // Record `index` is done without a copy: it is counted when its turn comes.
    bool AddDone(std::size_t index);
    // Finishes everything queued, in order. False when the pass stops.
    bool Drain();
    // The pass stops: waits for the copies in flight and records those that were made (no
    // failure is told any more). Returns false, for the caller to pass on.
    bool Stop();

  private:
    struct CPending {
        std::size_t Index = 0;
        std::string Target;
        CTargetLook Look;
        std::future<CPooledCopy> Copy; // none for a file that needed no copy
    };

    bool FinishOldest();

    CActionRun& Run;
    const CBackup& Entry;
    CFileInfoList& List;
    const CFileCopyRules& Rules;
    const bool Parallel;
    std::deque<CPending> Pending;
    std::optional<CCopyPool> Pool; // made with the first copy
};

} // namespace corvane
