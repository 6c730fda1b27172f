// What a run's windows read in a scene: a file-information job or an action run, kept until
// the next scene asks for a fresh one.
#pragma once

#include "engine/RunRecords.h"

#include <atomic>
#include <memory>

namespace corvane::screenshots {

struct CSampleRun {
    std::atomic<int> CancelRequested{0};
    std::atomic<int> Flag{1};
    std::unique_ptr<CFileInfoJob> Job;
    std::unique_ptr<CActionRun> Run;
};

// The one sample run, emptied.
CSampleRun& FreshSampleRun();

} // namespace corvane::screenshots
