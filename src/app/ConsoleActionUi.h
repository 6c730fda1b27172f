// The action seam of a run without a display: no window, every message on stderr, and every
// question answered at once.
#pragma once

#include "engine/ActionUi.h"
#include "engine/FileInfoList.h"

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {

// Answers: an error prompt Ignore, the media prompt Cancel, the privilege question Yes, the
// /q question No, the file type question No. The shutdown window is cancelled at once.
class ConsoleActionUi final : public ActionPrompts, public ActionWindows, public ActionSignals {
  public:
    // `out` is where the texts go (stderr in the program). With `ignoreErrors` (/g) error
    // prompts are answered Ignore without being shown.
    explicit ConsoleActionUi(std::ostream& out, bool ignoreErrors = false);

    void SetIgnoreErrors(bool ignoreErrors) { IgnoreErrors = ignoreErrors; }

    // Every prompt of the seam; a row added to its table is declared here with it.
    CORVANE_ACTION_PROMPTS(CORVANE_ACTION_UI_OVERRIDE)
    void ShowSummary(const CActionSummary& summary) override;

  private:
    void Write(const std::string& text);
    void Answered(const std::string& text, const char* answer);

    std::mutex Mutex;
    std::ostream& Out;
    bool IgnoreErrors;
};

// "N files" or, with `folders`, "N files, M folders", with " (size)" when the files hold any
// bytes: one summary count as the console and the window show it.
std::string SummaryCountText(const CFileInfoRefList& files, const CFileInfoRefList* folders);

// The Action Summary window's caption and its five lines ("Added: 2 files, 1 folders (3 kB)").
std::vector<std::string> SummaryLines(const CActionSummary& summary);

} // namespace corvane
