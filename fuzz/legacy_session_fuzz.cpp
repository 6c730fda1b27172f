// Fuzz target: the legacy session reader must accept any text without crashing, hanging or
// allocating without bound, and what it reads must survive being written as XML and read again.
#include "session/Session.h"
#include "session/SessionFile.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

void ReadAndRoundTrip(const std::string& text, int forcedVersion) {
    std::istringstream in(text);
    std::string first;
    corvane::ReadBufferedLine(in, 1024, first);
    int version = corvane::LegacyVersion(first);
    if (!version)
        version = forcedVersion;
    corvane::CSession read;
    corvane::ReadLegacySession(in, version, read);
    corvane::CSession again;
    corvane::ReadXmlSession(corvane::BuildSessionDocument(read), again);
    Check(again.Equals(read) && again.ActiveSet == read.ActiveSet);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadAndRoundTrip(text, 1);
    ReadAndRoundTrip(text, 2);
    return 0;
}
