// CRC-32 by slicing-by-16 tables, or by carry-less multiplication folding where the processor
// has it. Pure computation; it sits here so that the copy can check what it wrote.
#include "platform/Crc32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace corvane {
namespace {

constexpr std::uint32_t Polynomial = 0xEDB88320; // reflected 0x04C11DB7

using SliceTables = std::array<std::array<std::uint32_t, 256>, 16>;

// Table 0 is the standard byte table; table k advances a byte by k further zero bytes.
constexpr SliceTables MakeTables() {
    SliceTables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ Polynomial : c >> 1;
        tables[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
        for (std::size_t k = 1; k < 16; ++k)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr SliceTables Tables = MakeTables();

std::uint32_t Load32(const unsigned char* p) {
    std::uint32_t value;
    std::memcpy(&value, p, 4); // little-endian hosts
    return value;
}

std::uint32_t UpdateBytes(std::uint32_t crc, const unsigned char* p, std::size_t size) {
    while (size--)
        crc = (crc >> 8) ^ Tables[0][(crc ^ *p++) & 0xFF];
    return crc;
}

std::uint32_t UpdateSliced(std::uint32_t crc, const unsigned char* p, std::size_t size) {
    const auto& t = Tables;
    while (size >= 16) {
        const std::uint32_t a = Load32(p) ^ crc;
        const std::uint32_t b = Load32(p + 4);
        const std::uint32_t c = Load32(p + 8);
        const std::uint32_t d = Load32(p + 12);
        crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
              t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
              t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
              t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
        p += 16;
        size -= 16;
    }
    return UpdateBytes(crc, p, size);
}

#if defined(__x86_64__)

#define CORVANE_CLMUL __attribute__((target("pclmul,sse4.1")))

CORVANE_CLMUL inline __m128i load(const unsigned char* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// x * k (both halves) folded onto `next`.
CORVANE_CLMUL inline __m128i fold(__m128i x, __m128i k, __m128i next) {
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// Folds 64-byte blocks with PCLMULQDQ and reduces by Barrett (constants of the reflected
// polynomial, "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ"). `size` is a
// multiple of 16, at least 64; the running value goes in and comes out.
CORVANE_CLMUL std::uint32_t UpdateFolded(std::uint32_t crc, const unsigned char* p,
                                         std::size_t size) {
    alignas(16) static const std::uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const std::uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const std::uint64_t poly[] = {0x01db710641, 0x01f7011641};

    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    size -= 64;

    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    while (size >= 64) {
        x1 = fold(x1, k, load(p));
        x2 = fold(x2, k, load(p + 16));
        x3 = fold(x3, k, load(p + 32));
        x4 = fold(x4, k, load(p + 48));
        p += 64;
        size -= 64;
    }

    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    while (size >= 16) {
        x1 = fold(x1, k, load(p));
        p += 16;
        size -= 16;
    }

    // 128 bits to 64.
    const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x2r = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2r);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2r = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, mask32);
    x1 = _mm_clmulepi64_si128(x1, k, 0x00);
    x1 = _mm_xor_si128(x1, x2r);

    // Barrett reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2r = _mm_and_si128(x1, mask32);
    x2r = _mm_clmulepi64_si128(x2r, k, 0x10);
    x2r = _mm_and_si128(x2r, mask32);
    x2r = _mm_clmulepi64_si128(x2r, k, 0x00);
    x1 = _mm_xor_si128(x1, x2r);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool HasFolding() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

#endif
} // namespace

std::uint32_t Crc32Update(std::uint32_t running, const void* data, std::size_t size) {
    auto p = static_cast<const unsigned char*>(data);
#if defined(__x86_64__)
    if (size >= 64 && HasFolding()) {
        const std::size_t folded = size & ~std::size_t{15};
        running = UpdateFolded(running, p, folded);
        p += folded;
        size -= folded;
    }
#endif
    return UpdateSliced(running, p, size);
}

std::uint32_t Crc32(const void* data, std::size_t size) {
    return Crc32Update(0xFFFFFFFF, data, size) ^ 0xFFFFFFFF;
}

} // namespace corvane
