// The words of a failed file operation: what failed and why (see ErrorReasons.h), then the
// system's own text and number.
#pragma once

#include "platform/ErrorReasons.h"

#include <string>
#include <system_error>

namespace corvane {

// "<what>: <reason>." — the first line of an error prompt.
std::string PlainFirstLine(const std::string& what, std::error_code error, TargetKind target);

// The system's text of `error` ("File exists"); an error of the program's own gives its
// message.
std::string SystemTextOf(std::error_code error);

// The system's text of `error` and its number, "File exists (error: 17)"; an error of the
// program's own gives its message and number.
std::string SystemErrorWithCode(std::error_code error);

} // namespace corvane
