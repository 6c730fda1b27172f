// A preview for the terminal and for scripts: one line per item, or JSON.
#pragma once

#include "engine/Preview.h"

#include <string>

namespace corvane {

// "+ path", "~ path", "- path" per item (target paths, folders ending in "/"), then the
// totals line.
std::string PreviewLines(const CPreview& preview);
// The entries the run would leave out and the removals it would ask about, one line each
// ("" when there are none).
std::string PreviewChecks(const CPreview& preview);
// The totals: "Would add 3 items (1.2 KB), update 1 (10 bytes), delete 0 (0 bytes)".
std::string PreviewTotalsLine(const CPreview& preview);
// The same as JSON: session file, set, action, totals, and per entry its folders, checks and
// items.
std::string PreviewJson(const CPreview& preview, const std::string& sessionFile);

} // namespace corvane
