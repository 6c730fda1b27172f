// Name masks: the wildcard matcher of exclude lists and the include-mask matching used when
// a folder is listed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Two-pointer wildcard match, case-sensitive: "*" any run (also none), "?" one character.
bool MatchWildcard(std::string_view pattern, std::string_view name);

// Whether `name` matches any mask of an exclude list (";"-separated; letter case ignored;
// blanks after a ";" skipped; an empty mask ends the list).
bool MatchMaskList(std::string_view name, std::string_view list);

// The masks of an include list: split at ";", trimmed, empty pieces skipped.
std::vector<std::string> SplitIncludeMasks(std::string_view list);

// An include mask as the folder search applies it: case-insensitive, "*" any run, "?" one
// character, and "*.*" matching every name, with or without a dot.
bool MatchIncludeMask(std::string_view mask, std::string_view name);

} // namespace corvane
