// The JSON writer: strings that stay valid JSON and UTF-8 whatever a path holds, and the shape
// of nested values.
#include "app/JsonText.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(JsonTextTest, StringsAreEscapedAndKeptValidUtf8) {
    const struct {
        std::string Text, Json;
    } cases[] = {
        {"plain /home/ann", "\"plain /home/ann\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir", "\"C:\\\\dir\""},
        {"a\nb\tc\rd", "\"a\\nb\\tc\\rd\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x1f\x7f", "\"\\u001f\x7f\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        // Latin-1 bytes, a cut sequence, an overlong form and a surrogate become U+FFFD.
        {"caf\xE9", "\"caf\xEF\xBF\xBD\""},
        {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonString(c.Text), c.Json) << c.Json;
}

TEST(JsonTextTest, NestedValuesGetTheirCommas) {
    CJsonWriter json;
    json.BeginObject();
    json.Key("a");
    json.Number(-1);
    json.Key("list");
    json.BeginArray();
    json.BeginObject();
    json.Key("x");
    json.String("y");
    json.EndObject();
    json.Boolean(true);
    json.EndArray();
    json.Key("empty");
    json.BeginArray();
    json.EndArray();
    json.EndObject();
    EXPECT_EQ(json.Text(), "{\n"
                           "  \"a\": -1,\n"
                           "  \"list\": [\n"
                           "    {\n"
                           "      \"x\": \"y\"\n"
                           "    },\n"
                           "    true\n"
                           "  ],\n"
                           "  \"empty\": []\n"
                           "}\n");
}

} // namespace
} // namespace corvane
