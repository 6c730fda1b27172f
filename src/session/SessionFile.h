// Session files: the XML form written and read, the legacy text versions 1 and 2 read, and the
// texts the session file operations show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace corvane {

class CSession;

// The first line of every session file written.
inline constexpr std::string_view SessionDeclarationLine = "<?xml version=\"1.0\"?>\r\n";
// The version attribute written, and the newest one read.
inline constexpr std::string_view SessionVersionText = "003";
inline constexpr long SessionVersion = 3;
inline constexpr const char* DefaultSetName = "Default Set";

inline constexpr const char* SaveChangesQuestion = "Do you want to save the current session?";
inline constexpr const char* NewerVersionMessage =
    "This session file was created with a newer version of Corvane.\n"
    "Please download the new version to open it.";
std::string ReadOnlyMessage(const std::string& path);       // "%s is read only."
std::string ReplaceQuestion(const std::string& path);       // "%s already exists.\n..."
std::string OpenFailedMessage(const std::string& fileName); // "Failed to open session '%s'."
std::string SaveFailedMessage(const std::string& fileName); // "Failed to save session '%s'."

// Session files are read whole; no session comes near this size, and a file above it is
// refused before it is read.
inline constexpr std::size_t MaxSessionFileSize = std::size_t{64} << 20;

// Why an XML session text could not be read: the line where reading stopped and the reason.
struct SessionDamage {
    std::size_t Line = 0;
    std::string Reason; // empty when the text was read

    explicit operator bool() const { return !Reason.empty(); }
};

// "The session file '%s' is damaged (line %d: %s)."
std::string DamagedMessage(const std::string& path, const SessionDamage& damage);
// "'%s' is too large to be a session file (more than 64 MiB)."
std::string TooLargeMessage(const std::string& path);
// "'%s' is not a regular file, so it cannot be a session file."
std::string NotAFileMessage(const std::string& path);

// The XML document of `session` (without the declaration line): one element per line, CR LF
// line ends, empty texts as empty-element tags.
std::string BuildSessionDocument(const CSession& session);

// Reads an XML session text into `session`, appending its sets, unless the root's version
// attribute is above 3; returns that version (0 when absent). A text that does not parse, or
// holds a NUL character (binary data), reads as containing nothing and is described in
// `damage`. Texts are taken as the engine returns them, and a missing single-valued element
// yields the text of the child found before it.
long ReadXmlSession(std::string_view text, CSession& session, SessionDamage* damage = nullptr);

// 1 or 2 when `firstLine` is a legacy first line "SettingsVersion:\t%d" of that version, else 0.
int LegacyVersion(std::string_view firstLine);

// Reads the lines after the first of a legacy file of `version` (1 or 2) into `session`,
// appending its sets. Missing or unmatched values keep their defaults; counts larger than the
// remaining lines could describe are cut to what they can. Version 1 conditions are shifted
// past the hourly condition for active schedules.
void ReadLegacySession(std::istream& in, int version, CSession& session);

// Reads one line as a fixed buffer of `bufferSize` characters would: at most bufferSize - 1
// characters, up to and including a line feed. False when nothing is left.
bool ReadBufferedLine(std::istream& in, std::size_t bufferSize, std::string& line);

// The text to number conversion of atol: leading white space, optional sign, digits; anything
// else gives 0. Values beyond 32 bits are clamped.
std::int32_t AsciiToLong(std::string_view text);

// Whether `line` matches the scanf pattern "<key>\t%d" (the tab matching any white space,
// including none); the number goes to `value` (clamped to 32 bits).
bool ScanKeyNumber(std::string_view line, std::string_view key, std::int32_t& value);

} // namespace corvane
