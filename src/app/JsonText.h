// A small writer of JSON text: objects, arrays, strings and integers, nothing more than the
// run summary needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// `text` as a JSON string with its quotes: quotes, backslashes and control characters
// escaped, and every byte that is not part of valid UTF-8 replaced by U+FFFD, so the result
// is valid UTF-8 whatever a file name holds.
std::string JsonString(std::string_view text);

// Builds one JSON value with two-blank indentation. Members and elements are added in order;
// the writer puts the commas in.
class CJsonWriter {
  public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the next member of the object being written.
    void Key(std::string_view name);
    void String(std::string_view text);
    void Number(std::int64_t value);
    void Boolean(bool value);

    // The text so far, ended by a line feed once the outermost value is complete.
    const std::string& Text() const { return Out; }

  private:
    void BeforeValue();
    void Close(char bracket);
    void NewLine();

    std::string Out;
    int Depth = 0;
    bool First = true;     // nothing written yet in the open object or array
    bool AfterKey = false; // a member's name was written, its value comes next
};

} // namespace corvane
