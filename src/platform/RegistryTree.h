// In-memory registry: keys with typed values, read from and written to the text form of a
// registry export ("Windows Registry Editor Version 5.00", [key] sections, "name"=data lines).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Value types as the registry numbers them.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

struct RegistryValue {
    std::string Name; // "" is the key's default value, written "@"
    uint32_t Type = kRegSz;
    std::string Data; // raw bytes: a text with its closing NUL, a DWORD as 4 little-endian bytes
};

struct RegistryKeyNode {
    std::string Path; // full path as first written, "HKEY_CURRENT_USER\Software\..."
    std::vector<RegistryValue> Values;
};

// A line of a registry text that could not be read.
struct DamagedRegistryLine {
    size_t Number = 0;   // first line, from 1
    std::string Section; // the key line it stood under, as written ("" before any)
    std::string Text;    // the line as written (a continued hex line with its continuations)
    std::string Why;
};

// Key paths and value names compare without regard to (ASCII) case and keep the case they
// were first written with. Root keys ("HKEY_CURRENT_USER", ...) always exist and are not
// stored as nodes; every other key exists as a node, its ancestors included.
class RegistryTree {
  public:
    // Parses the text form. On failure returns nothing and, when `error` is given, says
    // which line is at fault and why. An empty text is an empty tree.
    static std::optional<RegistryTree> Parse(std::string_view text, std::string* error = nullptr);
    // Parses what can be read: each damaged line is left out and listed in `damaged`, and so
    // are the value lines under a damaged key line, since their key is not known. A missing
    // header is listed without a text.
    static RegistryTree ParseReadable(std::string_view text,
                                      std::vector<DamagedRegistryLine>& damaged);

    // The text form: header, then each key and its values in order.
    std::string Format() const;

    // The root of `path` is one of the known root names.
    static bool HasKnownRoot(std::string_view path);
    // `path` names a root key itself.
    static bool IsRoot(std::string_view path);
    // `path` with empty components dropped ("A\\B\" -> "A\B").
    static std::string NormalizePath(std::string_view path);

    bool KeyExists(std::string_view path) const;
    const RegistryKeyNode* FindKey(std::string_view path) const;
    RegistryKeyNode* FindKey(std::string_view path);
    // Creates the key and its missing ancestors; returns the existing node when there is one.
    // `path` must have a known root and must not be a root itself.
    RegistryKeyNode& CreateKey(std::string_view path);
    // Names of the direct sub-keys, sorted without regard to case.
    std::vector<std::string> SubKeyNames(std::string_view path) const;
    // Removes the key alone (the caller checks it has no sub-keys).
    void RemoveKey(std::string_view path);
    // Removes the key and everything below it.
    void RemoveTree(std::string_view path);

    static const RegistryValue* FindValue(const RegistryKeyNode& key, std::string_view name);
    static void SetValue(RegistryKeyNode& key, std::string_view name, uint32_t type,
                         std::string data);
    static bool RemoveValue(RegistryKeyNode& key, std::string_view name);

    const std::vector<RegistryKeyNode>& Keys() const { return KeyList; }

  private:
    std::vector<RegistryKeyNode> KeyList; // in file order
};

// Equality of names without regard to ASCII case.
bool RegistryNamesEqual(std::string_view a, std::string_view b);

} // namespace corvane
