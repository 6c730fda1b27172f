// The update check: request, answer, weekly rule and worker.
#include "online/UpdateCheck.h"

#include "online/FormEncoding.h"
#include "online/ServiceAddress.h"
#include "platform/NetworkState.h"
#include "platform/Version.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"

namespace corvane {
namespace {

// Only this many lines of an answer are searched for the version tags.
constexpr size_t kAnswerLines = 10;

// Upper-cases ASCII only and does not depend on the locale; bytes of multibyte characters pass
// through unchanged.
std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

} // namespace

std::string UpdateCheckBody() {
    return FormField("Action", "CheckForUpdates") + "&" + FormField("Protocol", kServiceProtocol) +
           "&" + FormField("Application", kServiceApplication) + "&" +
           FormField("Version", ReleaseVersion);
}

std::string FirstAnswerLines(std::string_view body) {
    std::string text;
    // The loop stops when nothing is left, so a body ending in "\n" adds no empty line at the end:
    // "a\r\nb\n" gives "\na\nb".
    for (size_t line = 0; line < kAnswerLines && !body.empty(); ++line) {
        const size_t end = body.find('\n');
        std::string_view part = body.substr(0, end);
        if (part.ends_with('\r'))
            part.remove_suffix(1);
        text += '\n';
        text += part;
        // npos means the last line had no line feed, so the rest is empty and the loop ends.
        body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
    }
    return text;
}

std::optional<std::string> FindLatestVersion(std::string_view text) {
    // The tags are searched in the upper-cased copy, so "<latest>" matches as well, and the text
    // returned is upper-cased too.
    const std::string upper = UpperAscii(text);
    const size_t open = upper.find("<LATEST>");
    const size_t close = upper.find("</LATEST>");
    if (open == std::string::npos || close == std::string::npos)
        return std::nullopt;
    // 8 is the length of "<LATEST>". In "<LATEST>2.1</LATEST>", open is 0, start is 8 and close is
    // 11, which gives "2.1".
    const size_t start = open + 8;
    // This also covers a "</LATEST>" found before "<LATEST>", which gives an empty text rather
    // than nullopt.
    if (close <= start)
        return std::string();
    return upper.substr(start, close - start);
}

bool IsDifferentVersion(std::string_view latest, std::string_view own) {
    return UpperAscii(latest) != UpperAscii(own);
}

bool IsUpdateCheckDue(uint32_t lastCheck, int64_t now) {
    // The subtraction is unsigned and wraps. With last 1000 and now 605800, elapsed is 604800 and
    // a check is due. With last 200 and now 100, elapsed is 2^32 - 100 and a check is also due.
    const uint32_t elapsed = static_cast<uint32_t>(now) - lastCheck;
    return elapsed >= kUpdateCheckInterval;
}

uint32_t ReadLastUpdateCheck(const RegistryStore& store) {
    CRegistryKey key(store);
    uint32_t last = 0;
    // If Create fails, last stays 0, so a check is due whenever the low 32 bits of now are at
    // least seven days.
    if (key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName) ==
        kErrorSuccess)
        key.ReadDword("LastUpdateCheck", last, 0);
    key.Close();
    return last;
}

bool WriteLastUpdateCheck(const RegistryStore& store, int64_t now) {
    CRegistryKey key(store);
    long status = key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName);
    // The value is written only when the key could be created; the returned bool reflects the
    // status of whichever step failed.
    if (status == kErrorSuccess)
        status = key.WriteDword("LastUpdateCheck", static_cast<uint32_t>(now));
    key.Close();
    return status == kErrorSuccess;
}

UpdateCheckResult InterpretUpdateAnswer(const HttpResponse& response) {
    UpdateCheckResult result;
    // Anything but a delivered 2xx answer stays Failed, so the worker neither announces nor
    // records a check.
    if (!response.Delivered || response.Status < 200 || response.Status > 299)
        return result;
    // From here on, a missing tag still counts as an answer: UpToDate.
    result.Outcome = UpdateCheckOutcome::UpToDate;
    std::optional<std::string> latest = FindLatestVersion(FirstAnswerLines(response.Body));
    // Any difference from our own version, ignoring case, counts as a different version, whether
    // it is newer or older.
    if (latest && IsDifferentVersion(*latest, ReleaseVersion)) {
        result.Outcome = UpdateCheckOutcome::DifferentVersion;
        result.Version = std::move(*latest);
    }
    return result;
}

HttpResponse FetchVersionHistoryPage(const std::string& serviceAddress,
                                     const std::atomic<bool>* stop) {
    HttpRequestOptions options;
    options.UserAgent = kServiceApplication;
    // The body is sent with the form content type, which matches how FormField encodes it.
    options.Headers = {kFormContentType};
    // The caller's stop flag becomes the HTTP client's cancel flag, so Stop on the request thread
    // can end the request.
    options.Cancel = stop;
    return HttpPost(ServiceUrl(serviceAddress), UpdateCheckBody(), options);
}

UpdateCheckResult QueryLatestVersion(const std::string& serviceAddress,
                                     const std::atomic<bool>* stop) {
    return InterpretUpdateAnswer(FetchVersionHistoryPage(serviceAddress, stop));
}

UpdateCheckResult CheckForUpdatesWorker(const UpdateCheckJob& job, const std::atomic<bool>* stop) {
    UpdateCheckResult result = QueryLatestVersion(job.ServiceAddress, stop);
    // After a failure LastUpdateCheck is left unchanged, so the next start-up tries again.
    if (result.Outcome == UpdateCheckOutcome::Failed)
        return result;
    if (result.Outcome == UpdateCheckOutcome::DifferentVersion && job.Announce)
        job.Announce(result.Version);
    // Written after Announce returns, both for UpToDate and for DifferentVersion, which starts the
    // seven-day wait again.
    WriteLastUpdateCheck(job.Registry, job.Clock.Now());
    return result;
}

bool IsWeeklyUpdateCheckDue(const CSettings& settings, const RegistryStore& store,
                            const CClock& clock, const std::function<bool()>& connected) {
    // The cheapest tests come first: the settings, then the registry read, and only then the
    // network query.
    if (!settings.CheckUpdates || !settings.CanCheckConnection)
        return false;
    if (!IsUpdateCheckDue(ReadLastUpdateCheck(store), clock.Now()))
        return false;
    // An empty `connected` falls back to IsNetworkConnected.
    return connected ? connected() : IsNetworkConnected();
}

} // namespace corvane
