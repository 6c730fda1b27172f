// The update check: asks the web service which version is the latest, at most once a week
// from start-up and on demand. Transport and parsing only; the windows show the results.
//
// What the windows call (library corvane_online; the address is CSettings::ServiceAddress):
//   - start-up: IsWeeklyUpdateCheckDue after the settings are loaded, then
//     CheckForUpdatesWorker as the window's background work;
//   - the "Check For Updates" and "Online Support" commands: IsNetworkConnected()
//     (platform/NetworkState.h) first;
//   - the "Check For Updates" window: FetchVersionHistoryPage as background work, the page's body
//   shown without scripts;
//   - "Online Support": OnlineSupportUrl(address) (online/ServiceAddress.h) in the browser.
#pragma once

#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/RegistryStore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

class CSettings;

// Seven days: the least time between two automatic checks.
inline constexpr uint32_t kUpdateCheckInterval = 604800;

// "Action=CheckForUpdates&Protocol=1.0&Application=Corvane&Version=<this version>".
std::string UpdateCheckBody();

// The first ten lines of an answer, each with a line feed before it (a line's closing
// carriage return dropped); lines past the tenth are not looked at.
std::string FirstAnswerLines(std::string_view body);

// The upper-cased text between the first "<LATEST>" and the first "</LATEST>" (tags in any
// case); empty when "</LATEST>" comes first; nullopt when either tag is missing.
std::optional<std::string> FindLatestVersion(std::string_view text);

// Whether `latest` differs from `own`, without regard to case. Older versions differ too.
bool IsDifferentVersion(std::string_view latest, std::string_view own);

// An automatic check is due when `now` (its low 32 bits) minus `lastCheck`, as an unsigned
// 32-bit difference, is at least seven days; a stored time in the future wraps and is due.
bool IsUpdateCheckDue(uint32_t lastCheck, int64_t now);

// "LastUpdateCheck" of the Info key (0 when absent), and writing it (the low 32 bits).
uint32_t ReadLastUpdateCheck(const RegistryStore& store);
bool WriteLastUpdateCheck(const RegistryStore& store, int64_t now);

enum class UpdateCheckOutcome {
    Failed,           // no answer, or not a 2xx one: nothing is said or stored
    UpToDate,         // answered; no version, or the same one
    DifferentVersion, // answered with another version: announce it
};

struct UpdateCheckResult {
    UpdateCheckOutcome Outcome = UpdateCheckOutcome::Failed;
    std::string Version; // upper-cased, as announced
};

// What an answer of the service means.
UpdateCheckResult InterpretUpdateAnswer(const HttpResponse& response);

// Posts the update check to the service and returns the answer as it is: the version
// history page (blocking).
HttpResponse FetchVersionHistoryPage(const std::string& serviceAddress,
                                     const std::atomic<bool>* stop = nullptr);

// Posts the update check to the service and interprets the answer (blocking).
UpdateCheckResult QueryLatestVersion(const std::string& serviceAddress,
                                     const std::atomic<bool>* stop = nullptr);

struct UpdateCheckJob {
    std::string ServiceAddress;
    RegistryStore Registry;
    const CClock& Clock;
    // Called on the worker's thread with the upper-cased version when it differs from ours.
    // The windows ask "Version %s is available for download. Do you want more information?"
    // (plain text: the version comes from the network) and on Yes open the Check For Updates
    // window. It must not wait for the window thread: the thread may be waiting for this one.
    std::function<void(const std::string& version)> Announce;
};

// The worker: QueryLatestVersion, Announce for a different version, and "LastUpdateCheck"
// set to now after any 2xx answer. Silent on failures.
UpdateCheckResult CheckForUpdatesWorker(const UpdateCheckJob& job,
                                        const std::atomic<bool>* stop = nullptr);

// Whether the automatic check at start-up is to run now: the settings ask for checks
// (CheckUpdates, CanCheckConnection), the last check is due and `connected`
// (IsNetworkConnected when empty) says the computer is connected.
bool IsWeeklyUpdateCheckDue(const CSettings& settings, const RegistryStore& store,
                            const CClock& clock, const std::function<bool()>& connected = {});

} // namespace corvane
