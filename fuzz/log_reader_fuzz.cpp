// Fuzz target: the log reader must accept any bytes without crashing or reading out of bounds.
#include "log/LogReader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::istringstream in(text);
    corvane::CLogFilter filter;
    filter.Display = true;
    filter.Number = static_cast<int>(size % 30);
    filter.Unit = static_cast<int>(size % 4);
    std::uint64_t keys = 0;
    corvane::ReadLog(in, 1765000000, [&](const corvane::CLogEntry& entry) {
        keys += entry.SortKey();
        return filter.Accepts(entry, 1765000000) || entry.Message.size() < 512;
    });

    corvane::CLogEntry entry;
    corvane::ParseLogLine(text, entry);
    corvane::ParseLogHeader(text);
    return 0;
}
