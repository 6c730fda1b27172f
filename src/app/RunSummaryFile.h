// The summary of a command-line run that /j (or --json) asks for: a JSON file a script can
// read instead of the log.
#pragma once

#include "engine/RunReport.h"

#include <string>
#include <system_error>

namespace corvane {

// What the file says beyond the run's own report.
struct CRunSummaryFacts {
    std::string SessionFile;
    int ExitStatus = 0;
};

// The JSON text: session file, set, action, outcome, exit status, start and end time (UTC,
// ISO 8601) and the elapsed seconds, the counts and bytes of every list, why a run failed or
// was refused, and every error with its paths and reason.
std::string RunSummaryJson(const CRunReport& report, const CRunSummaryFacts& facts);

// Writes `json` to `path` under a temporary name beside it, on the disk before it is renamed
// over `path`, so a reader finds the old file or the whole new one.
std::error_code WriteRunSummary(const std::string& path, const std::string& json);

} // namespace corvane
