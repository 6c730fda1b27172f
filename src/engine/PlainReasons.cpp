// The words of a failed file operation.
#include "engine/PlainReasons.h"

#include "paths/Format.h"

namespace corvane {
namespace {

// Both the system and the generic category carry operating-system error numbers, so only these are
// looked up by number with SystemErrorText; an error of any other category gives its own message
// instead.
bool IsSystemError(std::error_code error) {
    return error.category() == std::system_category() ||
           error.category() == std::generic_category();
}

} // namespace

std::string PlainFirstLine(const std::string& what, std::error_code error, TargetKind target) {
    return what + ": " + PlainReason(error, target) + ".";
}

std::string SystemTextOf(std::error_code error) {
    return IsSystemError(error) ? SystemErrorText(error.value()) : error.message();
}

std::string SystemErrorWithCode(std::error_code error) {
    return SystemTextOf(error) + " (error: " + std::to_string(error.value()) + ")";
}

} // namespace corvane
