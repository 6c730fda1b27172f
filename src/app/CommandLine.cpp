// The program's command line: which kind of start it asks for, and the options of an unattended
// run.
#include "app/CommandLine.h"

#include "platform/TextCase.h"
#include "platform/Version.h"

namespace corvane {

namespace {

// Lowers ASCII letters only; bytes of UTF-8 sequences and all other characters pass through
// unchanged.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lengths are compared first, so "-h" never matches a longer text that starts with it.
bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// Decodes one UTF-8 sequence at `pos`. A malformed byte maps to a lone surrogate of its own,
// which no case mapping touches, so it only equals the same byte.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    // Continuation bytes and the leads C0 and C1 get no extra bytes, so they fall into the
    // malformed branch below.
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // Also refuses a sequence cut off by the end of the text: two extra bytes at pos need pos + 2
    // to be below the size.
    if (extra == 0 || pos + extra >= text.size()) {
        ++pos;
        return 0xDC00 + lead;
    }
    // The mask keeps the lead's payload bits. For "é", C3 A9, extra is 1 and the mask 0x1F gives
    // 3; then (3 << 6) | 0x29 is 0xE9.
    char32_t value = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is consumed, so the byte that broke the sequence is decoded again on
            // the next call.
            ++pos;
            return 0xDC00 + lead;
        }
        value = (value << 6) | (next & 0x3F);
    }
    pos += extra + 1;
    return value;
}

// Member pointers let one loop fill any option's field, chosen by its letter.
struct ValueOption {
    char Letter;
    std::string CommandLineOptions::*Field;
};

struct FlagOption {
    char Letter;
    bool CommandLineOptions::*Field;
};

constexpr ValueOption ValueOptions[] = {
    {'f', &CommandLineOptions::SessionFile},
    {'s', &CommandLineOptions::SetName},
    {'a', &CommandLineOptions::ActionName},
};

// A value that no run needs: not counted among the three.
constexpr ValueOption SummaryOptions[] = {
    {'j', &CommandLineOptions::JsonFile},
};

constexpr FlagOption FlagOptions[] = {
    {'e', &CommandLineOptions::Execute},      {'q', &CommandLineOptions::AskFirst},
    {'c', &CommandLineOptions::ReportDone},   {'d', &CommandLineOptions::MakeDefault},
    {'g', &CommandLineOptions::IgnoreErrors}, {'v', &CommandLineOptions::Verbose},
    {'p', &CommandLineOptions::Preview},
};

char OptionLetter(std::string_view arg) {
    // A non-option gives '\0', which matches no entry in the tables.
    return IsOption(arg) ? LowerAscii(arg[1]) : '\0';
}

} // namespace

bool IsOption(std::string_view arg) {
    // "-1" has two characters, but its second is not a letter, so it is not an option.
    if (arg.size() != 2 || (arg[0] != '/' && arg[0] != '-'))
        return false;
    const char c = LowerAscii(arg[1]);
    return c >= 'a' && c <= 'z';
}

bool IsHelpRequest(std::string_view arg) {
    return EqualAsciiNoCase(arg, "-h") || arg == "--help" || arg == "/?" || arg == "-?";
}

bool IsJsonOption(std::string_view arg) {
    return arg == "--json";
}

bool IsPreviewOption(std::string_view arg) {
    return arg == "--preview";
}

bool AsksForPreview(const std::vector<std::string>& args) {
    for (const std::string& arg : args)
        if (IsPreviewOption(arg) || OptionLetter(arg) == 'p')
            return true;
    return false;
}

bool IsVersionRequest(const std::vector<std::string>& args) {
    return !args.empty() && args.front() == "--version";
}

std::string VersionLine() {
    return std::string("Corvane ") + ProgramVersion() + '\n';
}

StartKind ClassifyStart(const std::vector<std::string>& args) {
    // Only the first argument decides the kind of start; later arguments matter only for
    // CommandLine.
    if (args.empty())
        return StartKind::Plain;
    const std::string& first = args.front();
    if (IsHelpRequest(first))
        return StartKind::Help;
    // The long forms count as options here, even though IsOption accepts only two characters.
    if (IsJsonOption(first) || IsPreviewOption(first))
        return StartKind::CommandLine;
    if (!IsOption(first))
        return StartKind::SessionFile;
    // "/I" and "-i" count as well, since the letter is lowered.
    if (OptionLetter(first) == 'i')
        return StartKind::LastSession;
    return StartKind::CommandLine;
}

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    CommandLineOptions& options = parsed.Options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (IsHelpRequest(arg)) {
            parsed.HelpRequested = true;
            continue;
        }
        // Each long form maps to the letter of its short form, so the same tables handle both.
        const char letter = IsJsonOption(arg)      ? 'j'
                            : IsPreviewOption(arg) ? 'p'
                                                   : OptionLetter(arg);
        // Plain words, such as a value whose option was not recognised, are skipped.
        if (letter == '\0')
            continue;
        for (const ValueOption& option : SummaryOptions) {
            // A /j given as the last argument has no value and sets nothing.
            if (option.Letter == letter && i + 1 < args.size())
                options.*option.Field = args[++i];
        }
        for (const ValueOption& option : ValueOptions) {
            if (option.Letter != letter || i + 1 >= args.size())
                continue;
            // The value is the next argument, whatever it is, even another option, and the loop
            // then skips past it.
            options.*option.Field = args[++i];
            // Every use counts, so a repeated value option counts twice and its last value stands.
            ++parsed.ValueOptions;
        }
        for (const FlagOption& option : FlagOptions) {
            if (option.Letter == letter)
                options.*option.Field = true;
        }
    }
    return parsed;
}

int32_t ActionFromName(std::string_view name, int32_t current) {
    if (EqualAsciiNoCase(name, "backup"))
        return 0;
    if (EqualAsciiNoCase(name, "restore"))
        return 1;
    // Reached for any other text, such as "restor"; ChooseRunSet refuses such names before it
    // calls this.
    return current;
}

bool IsActionName(std::string_view name) {
    return EqualAsciiNoCase(name, "backup") || EqualAsciiNoCase(name, "restore");
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    // Each side advances by the length of its own sequence, so i and j can differ.
    while (i < a.size() && j < b.size()) {
        if (LowerCodePoint(NextCodePoint(a, i)) != LowerCodePoint(NextCodePoint(b, j)))
            return false;
    }
    // A text that is a prefix of the other ends the loop early and fails here, e.g. "Back" against
    // "backup".
    return i == a.size() && j == b.size();
}

bool ChooseRunSet(CommandLineOptions& options, const SessionFacts& session, std::string& message) {
    const auto count = static_cast<int32_t>(session.SetNames.size());
    // ActiveSet must index both the names and the actions; a file whose action list is too short
    // counts as having no active set.
    const bool activeExists =
        session.ActiveSet >= 0 && session.ActiveSet < count &&
        session.ActiveSet < static_cast<int32_t>(session.ActiveActions.size());
    // RunSet takes ActiveSet even when it is out of range; the check below refuses it only if no
    // set name has replaced it.
    options.RunSet = session.ActiveSet;
    // A session file may name an active set it does not have; Backup is then the default.
    options.RunAction = activeExists ? session.ActiveActions[session.ActiveSet] : 0;

    if (!options.SetName.empty()) {
        int32_t found = -1;
        for (int32_t i = 0; i < count; ++i) {
            // There is no break, so when two sets match, the last one is chosen.
            if (EqualNoCase(session.SetNames[i], options.SetName))
                found = i;
        }
        if (found < 0) {
            message = "Set name '" + options.SetName + "' does not exist in session file.";
            return false;
        }
        options.RunSet = found;
    }
    // When no /s was given, this tests ActiveSet itself, e.g. -1 or an index past the set count.
    if (options.RunSet < 0 || options.RunSet >= count) {
        // Nothing to run: the file holds no set at the active index.
        message = "Failed to open session '" + session.FileName + "'.";
        return false;
    }
    if (!options.ActionName.empty()) {
        // A typo must not run the other direction: "restor" is refused, not taken as the
        // set's own action.
        if (!IsActionName(options.ActionName)) {
            message = "Action name '" + options.ActionName + "' is neither backup nor restore.";
            return false;
        }
        // IsActionName has passed, so the result is 0 or 1 and replaces the set's own action.
        options.RunAction = ActionFromName(options.ActionName, options.RunAction);
    }
    // Set only when every check has passed; each refusal above leaves it false.
    options.Accepted = true;
    return true;
}

std::string CommandLineHelpText(std::string_view programName) {
    return std::string(programName) +
           " /f <file name> /s <set name> /a <action name> [options]\n"
           "/f <file name>\t\tThe file name of the session to load (.CVN)\n"
           "/s <set name>\t\tThe name of the set to load from session file\n"
           "/a <action name>\tThe name of the action to be executed (backup/restore)\n"
           "/e\t\t\tExecute the action specified for loaded session and set\n"
           "/q\t\t\tAsk user before executing action\n"
           "/c\t\t\tDisplay dialog after action has completed\n"
           "/d\t\t\tSet specified set and action as default for session file\n"
           "/g\t\t\tIgnore all errors that occur during action\n"
           "/v\t\t\tVerbose mode (display progress dialogs during action)\n"
           "/i\t\t\tOpen the last session (the start at log-on)\n"
           "/?, --help\t\tShow this help\n"
           "--version\t\tShow the program's version\n"
           "/j <file name>\t\tWrite a summary of the run as JSON (also --json <file name>)\n"
           "/p, --preview\t\tList what the action would add (+), update (~) and delete (-),\n"
           "\t\t\tchanging nothing (with /j: the list as JSON)\n"
           "Exit statuses:\n"
           "0\t\t\tCompleted with nothing wrong\n"
           "3\t\t\tCompleted with errors (files not copied, folders not read, ...)\n"
           "4\t\t\tFailed: nothing could be done (nothing readable, target missing)\n"
           "5\t\t\tCancelled\n"
           "1\t\t\tRefused: bad arguments, session file or set\n"
           "2\t\t\tNeeds a display\n";
}

std::string_view ProgramName(std::string_view argv0) {
    // With no "/", rfind gives npos and npos + 1 is 0, so all of argv0 is kept. "/usr/bin/corvane"
    // gives "corvane".
    const std::string_view name = argv0.substr(argv0.rfind('/') + 1);
    // A name ending in "/" leaves an empty last part, which falls back to "corvane".
    return name.empty() ? std::string_view("corvane") : name;
}

std::string CommandLineUsage(std::string_view programName) {
    return "Usage: " + CommandLineHelpText(programName);
}

} // namespace corvane
