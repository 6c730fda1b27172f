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

// Exclude-list building blocks, for callers that match many names against one list: the
// lower-cased masks of a list (blanks after ";" skipped, an empty mask ends the list) and the
// match of a lower-cased name against them. MatchMaskList is the two in one.
std::vector<std::string> SplitExcludeMasks(std::string_view list);
bool MatchAnyMask(const std::vector<std::string>& loweredMasks, std::string_view loweredName);

// Letter case folding of UTF-8 text (Unicode-aware, independent of the process locale);
// bytes that are not valid UTF-8 stay as they are.
std::string LowerText(std::string_view text);
std::u32string FoldedCodePoints(std::string_view text);

// An include mask prepared once for matching many names (folded with FoldedCodePoints).
class CIncludeMask {
  public:
    explicit CIncludeMask(std::string_view mask);
    bool MatchesAll = false; // "*" or "*.*": no need to fold names
    bool Matches(std::u32string_view foldedName) const;

  private:
    std::u32string Folded;
    std::u32string WithoutDotStar;
    bool HasDotStar = false;
};

// An include mask as the folder search applies it: case-insensitive, "*" any run, "?" one
// character, and "*.*" matching every name, with or without a dot.
bool MatchIncludeMask(std::string_view mask, std::string_view name);

} // namespace corvane
