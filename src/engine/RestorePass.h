// The restore pass: the backup pass run from the backup trees back into the source folders,
// without removal.
#pragma once

namespace corvane {

class CActionRun;

// Copies new and changed files of every entry's backup tree back into its source folder.
// Never removes anything.
void RestorePass(CActionRun& run);

} // namespace corvane
