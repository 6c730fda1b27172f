// The backup pass: removal of backup items without a source, creation of folders, copying of
// new and changed files.
#pragma once

namespace corvane {

class CActionRun;

// Brings every entry's backup tree up to date with its source tree, from the lists of the
// file-information phase. Everything it did is in the run's result lists; a stop (cancel or
// Abort) sets CancelRequested and ends the pass at once.
void BackupPass(CActionRun& run);

} // namespace corvane
