// The time and name rules of an entry's backup folder, from its file system and the settings.
#include "engine/TargetRules.h"

#include "platform/FileSystemIdentity.h"
#include "settings/Settings.h"

namespace corvane {
namespace {

bool RuleOn(std::uint32_t mode, bool fatTimes) {
    if (mode == TimeRuleAlways)
        return true;
    if (mode == TimeRuleNever)
        return false;
    return fatTimes;
}

} // namespace

CTimeRules TimeRulesFor(const CSettings& settings, bool fatTimes) {
    CTimeRules rules;
    rules.WholeHours = RuleOn(settings.IgnoreHourShifts.Get(), fatTimes);
    rules.TwoSeconds = RuleOn(settings.IgnoreTwoSeconds.Get(), fatTimes);
    return rules;
}

CTargetRules TargetRulesOf(const CSettings& settings, const std::string& backupFolder) {
    CFileSystemIdentity fileSystem;
    // Not known (no mount table): the rules of an ordinary Linux file system.
    if (backupFolder.empty() || IdentifyFileSystem(backupFolder, fileSystem))
        return {TimeRulesFor(settings, false), NameRules::Unchecked};
    return {TimeRulesFor(settings, KeepsFatTimes(fileSystem)), NameRulesOf(fileSystem)};
}

} // namespace corvane
