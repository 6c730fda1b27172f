// Case mapping through a C.UTF-8 locale object made once, never through the process locale.
// Only C library locale calls belong here.
#include "platform/TextCase.h"

#include <locale.h>
#include <wctype.h>

namespace corvane {
namespace {

locale_t CaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

} // namespace

char32_t LowerCodePoint(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return c;
    const locale_t locale = CaseLocale();
    if (locale == static_cast<locale_t>(0))
        return c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
}

} // namespace corvane
