// Letter case of single Unicode code points, the same whatever locale the process runs in.
#pragma once

namespace corvane {

// The lower-case form of `c` by the Unicode tables of the C library's C.UTF-8 locale; ASCII
// letters always, other code points unchanged where the C library has no C.UTF-8. Values that
// are no code points (above U+10FFFF, lone surrogates) come back unchanged.
char32_t LowerCodePoint(char32_t c);

} // namespace corvane
