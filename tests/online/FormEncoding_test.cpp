// Form encoding of request values: a value can never add or change a field.
#include "online/FormEncoding.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct EncodingCase {
    const char* Value;
    const char* Encoded;
};

TEST(FormEncodingTest, EscapesEverythingButUnreservedCharacters) {
    // Only letters, digits and - . _ ~ stay; every other byte becomes % and two uppercase hex
    // digits, so % itself and already encoded text are encoded again, and bytes that are not valid
    // UTF-8 are encoded byte by byte.
    const EncodingCase cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a&b", "a%26b"},
        {"x=y", "x%3Dy"},
        {"1+1", "1%2B1"},
        {"100%", "100%25"},
        {"%26", "%2526"},
        {"two words", "two%20words"},
        {"line\r\nnext", "line%0D%0Anext"},
        {"Grüße", "Gr%C3%BC%C3%9Fe"},
        {"\xff\x80", "%FF%80"},
        {"a/b?c#d;e:f,g@h", "a%2Fb%3Fc%23d%3Be%3Af%2Cg%40h"},
        {"", ""},
    };
    for (const EncodingCase& row : cases)
        EXPECT_EQ(FormEncode(row.Value), row.Encoded) << row.Value;
}

TEST(FormEncodingTest, KeepsNulBytes) {
    // The explicit length keeps the NUL inside the view; FormField joins the name, = and the
    // encoded value.
    EXPECT_EQ(FormEncode(std::string_view("a\0b", 3)), "a%00b");
    EXPECT_EQ(FormField("comment", "a&about=x"), "comment=a%26about%3Dx");
}

} // namespace
} // namespace corvane
