// Whether a text is a usable address of the program's web service, checked where the setting is
// read so that a damaged value falls back to the default.
#pragma once

#include <string_view>

namespace corvane {

// True for "http://" or "https://" followed by a host (and perhaps ":port"), nothing after
// it but an optional "/".
bool IsServiceAddress(std::string_view address);

} // namespace corvane
