// How an action run ended.
#include "engine/RunReport.h"

#include <utility>

namespace corvane {

// Every value of the enum returns its own words, and each of them starts with a lower-case ASCII
// letter, which OutcomeLine relies on.
const char* OutcomeWords(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::Completed:
        return "completed";
    case RunOutcome::CompletedWithErrors:
        return "completed with errors";
    case RunOutcome::Failed:
        return "failed";
    case RunOutcome::Cancelled:
        return "cancelled";
    case RunOutcome::Refused:
        return "refused";
    }
    // Reached only for a value outside the enumerators, which is then reported as a failure.
    return "failed";
}

void CRunErrors::Add(CRunError error) {
    std::lock_guard lock(Mutex);
    Errors.push_back(std::move(error));
}

std::size_t CRunErrors::Size() const {
    std::lock_guard lock(Mutex);
    return Errors.size();
}

std::vector<CRunError> CRunErrors::Take() {
    std::lock_guard lock(Mutex);
    // The list is swapped for an empty one under the lock, so an Add that races with Take lands
    // either in the returned vector or in the list that stays.
    return std::exchange(Errors, {});
}

std::string OutcomeLine(RunOutcome outcome, std::size_t errors, const std::string& failure) {
    std::string line = OutcomeWords(outcome);
    // Upper-cases the first letter by its ASCII offset, so "cancelled" becomes "Cancelled".
    line[0] = static_cast<char>(line[0] - 'a' + 'A');
    // A reason is appended only for Failed; a Refused run's reason does not appear in the line.
    if (outcome == RunOutcome::Failed && !failure.empty())
        line += ": " + failure;
    // The noun follows the count: 1 gives "(1 error, see the log)", 3 gives "(3 errors, see the
    // log)".
    if (errors != 0)
        line +=
            " (" + std::to_string(errors) + (errors == 1 ? " error" : " errors") + ", see the log)";
    return line;
}

} // namespace corvane
