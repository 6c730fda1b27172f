// The program's command line: which kind of start it asks for, and the options of an unattended
// run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The parsed command line. Written only during start-up, before any other thread exists.
struct CommandLineOptions {
    std::string SessionFile;   // /f
    std::string SetName;       // /s
    std::string ActionName;    // /a
    bool Execute = false;      // /e
    bool AskFirst = false;     // /q
    bool ReportDone = false;   // /c
    bool MakeDefault = false;  // /d
    bool IgnoreErrors = false; // /g
    bool Verbose = false;      // /v
    bool Preview = false;      // /p or --preview: list what the run would change, run nothing
    std::string JsonFile;      // /j or --json: where the run's JSON summary goes (empty: none)
    // A complete command line was accepted: the program is in a command-line run.
    bool Accepted = false;
    int32_t RunSet = 0;
    int32_t RunAction = 0; // 0 Backup, 1 Restore
};

// What the first argument asks of start-up.
enum class StartKind {
    Plain,       // no arguments
    SessionFile, // the first argument is a session file to open; the rest is ignored
    LastSession, // "/i": open the last session (the autostart form); the rest is ignored
    CommandLine, // an option: parse the whole command line
    Help,        // "-h" or "--help"
};

// An option is exactly two characters, "/" or "-" and a letter, so "/home/ann/a.cvn" is a file.
bool IsOption(std::string_view arg);
// "-h", "-H", "--help", "/?" or "-?".
bool IsHelpRequest(std::string_view arg);
// "--json", the long form of /j.
bool IsJsonOption(std::string_view arg);
// "--preview", the long form of /p.
bool IsPreviewOption(std::string_view arg);
// Whether the command line asks for a preview (/p or --preview anywhere): it is printed in the
// terminal, with or without a display.
bool AsksForPreview(const std::vector<std::string>& args);
// "--version" as the first argument: the programs print VersionLine() and end, before any
// display is looked at.
bool IsVersionRequest(const std::vector<std::string>& args);
// "Corvane <version>\n"
std::string VersionLine();

// `args` are the arguments after the program name.
StartKind ClassifyStart(const std::vector<std::string>& args);

struct ParsedArguments {
    CommandLineOptions Options;
    int ValueOptions = 0;       // uses of /f, /s and /a that had a value
    bool HelpRequested = false; // "-h" or "--help" stood where an option may stand
};

// The option scan: all options cleared, then every argument from the first to the last.
// A value option that is the last argument has no value and does not count. /j and --json
// take a value too, which is not counted among the three.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

// The parse goes on to load the session only with exactly three value options.
inline bool HasCompleteValueOptions(const ParsedArguments& parsed) {
    return parsed.ValueOptions == 3 && !parsed.HelpRequested;
}

// "backup" -> 0, "restore" -> 1 (any case); any other text keeps `current`.
int32_t ActionFromName(std::string_view name, int32_t current);
// Whether `name` is "backup" or "restore" in any letter case.
bool IsActionName(std::string_view name);

// Case-insensitive comparison of two UTF-8 texts, letter by letter (not only ASCII).
bool EqualNoCase(std::string_view a, std::string_view b);

// Chooses RunSet and RunAction from a loaded session, described by its set names, its
// ActiveSet and the ActiveAction of every set. Returns false with the message to show when the
// command line cannot run (an unknown set name, an action name other than backup or restore,
// or no set to run at all).
struct SessionFacts {
    std::vector<std::string> SetNames;
    std::vector<int32_t> ActiveActions;
    int32_t ActiveSet = 0;
    std::string FileName;
};
bool ChooseRunSet(CommandLineOptions& options, const SessionFacts& session, std::string& message);

// The lines of the "Commandline Help" window, joined with "\n", ending in "\n", the first
// naming the program as `programName` (e.g. "corvane"): "corvane /f <file name> ...".
std::string CommandLineHelpText(std::string_view programName);
// The same lines for a terminal: "Usage: corvane /f <file name> ...".
std::string CommandLineUsage(std::string_view programName);
// The program's name as started: the last part of `argv0`, "corvane" when that is empty.
std::string_view ProgramName(std::string_view argv0);
inline constexpr const char* CommandLineHelpCaption = "Commandline Help";

} // namespace corvane
