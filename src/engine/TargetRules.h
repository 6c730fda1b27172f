// What a run allows for the file system that holds an entry's backup folder: the time
// differences it forgives and the names it checks before copying there.
#pragma once

#include "engine/CompareFiles.h"
#include "platform/TargetFileSystem.h"

#include <string>

namespace corvane {

class CSettings;

struct CTargetRules {
    CTimeRules Times;
    NameRules Names = NameRules::Unchecked;
};

// The time rules the settings give for a backup folder on a file system that keeps FAT
// times (`fatTimes`) or not.
CTimeRules TimeRulesFor(const CSettings& settings, bool fatTimes);

// The rules for `backupFolder` (expanded; it need not exist yet), looked at once per run.
CTargetRules TargetRulesOf(const CSettings& settings, const std::string& backupFolder);

} // namespace corvane
