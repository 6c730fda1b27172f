// CRC-32 (ISO 3309, zlib, PNG) of bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

// Feeds `size` bytes into a running CRC-32 value (start 0xFFFFFFFF, final XOR 0xFFFFFFFF
// left to the caller).
std::uint32_t Crc32Update(std::uint32_t running, const void* data, std::size_t size);

// The CRC-32 of `data` (initial value and final XOR applied).
std::uint32_t Crc32(const void* data, std::size_t size);

} // namespace corvane
