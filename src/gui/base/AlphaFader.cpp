/*
 * Runs a fade on a repeating timer that moves a float alpha by a tenth of the high-low span on
 * each tick. Each tick writes the rounded value to the shared current alpha and passes it to the
 * apply callback. A new fade first waits, through the shared flags, until any fade the other way
 * has cleared. Only then does it read the current alpha as its start. Finish stops the timer and
 * clears this direction's flag.
 */
#include "gui/base/AlphaFader.h"

#include <QGuiApplication>

#include <algorithm>

namespace corvane::gui {

CAlphaFader::CAlphaFader(CDialogValues& values, ApplyAlpha apply, QObject* parent)
    : QObject(parent), Values(values), Apply(std::move(apply)) {
    Timer.setSingleShot(false);
    connect(&Timer, &QTimer::timeout, this, &CAlphaFader::Step);
}

CAlphaFader::~CAlphaFader() {
    Stop();
}

std::atomic<bool>& CAlphaFader::Flag(Way way) const {
    return way == Out ? Values.FadingOut : Values.FadingIn;
}

void CAlphaFader::FadeOut() {
    Start(Out);
}

void CAlphaFader::FadeIn() {
    Start(In);
}

void CAlphaFader::Stop() {
    if (Direction != None)
        Finish();
}

void CAlphaFader::Start(Way way) {
    if (Direction == way)
        return;
    Stop();
    Direction = way;
    // The flag is raised before the first tick, so a fade the other way, in any window, ends at
    // its next step.
    Flag(way) = true;
    // A fade the other way that runs already stops at its next step; this one waits for it.
    Waiting = true;
    Timer.start(std::max(0, Values.StepDelay.load()));
}

void CAlphaFader::Step() {
    const Way other = Direction == Out ? In : Out;
    const int low = Values.LowAlpha.load();
    const int high = Values.HighAlpha.load();
    // Worked example with low 100 and high 255: the step is 15.5. A fade out from 255 applies 240,
    // 224, 209, 193, 178, 162, 147, 131, 116 and 100, then finishes.
    const double step = (high - low) * 0.1;
    if (Waiting) {
        if (Flag(other))
            return;
        Waiting = false;
        const int current = std::clamp(Values.CurrentAlpha.load(), 0, 255);
        // An alpha already at or past the target finishes the fade without applying anything.
        if (Direction == Out ? current <= low : current >= high) {
            Finish();
            return;
        }
        X = static_cast<float>(Direction == Out ? current - step : current + step);
    } else if (Flag(other)) { // a fade the other way has started since
        Finish();
        return;
    }
    // Adding 0.5 before truncating rounds the float to the nearest alpha, e.g. 239.5 becomes 240.
    const int current = std::clamp(static_cast<int>(X + 0.5), 0, 255);
    Values.CurrentAlpha = current;
    Apply(current);
    X = static_cast<float>(Direction == Out ? X - step : X + step);
    if (Direction == Out ? current <= low : current >= high)
        Finish();
}

void CAlphaFader::Finish() {
    Timer.stop();
    Flag(Direction) = false;
    Direction = None;
}

namespace {
bool Pretending = false;
}

void PretendPlatformShowsOpacity(bool pretend) {
    Pretending = pretend;
}

bool PlatformShowsOpacity() {
    if (Pretending)
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows") ||
           platform == QLatin1String("cocoa");
}

} // namespace corvane::gui
