// CAlphaFader: fades one window between the high alpha (at rest) and the low alpha (while it is
// dragged) in steps of a tenth of the span, one step per step delay. The alpha values and the
// running flags are the process's shared dialog values, so a fade in one direction stops any
// running fade of the other direction, in any window, at its next step.
#pragma once

#include "gui/base/WindowContext.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace corvane::gui {

class CAlphaFader : public QObject {
    Q_OBJECT
  public:
    using ApplyAlpha = std::function<void(int alpha)>; // 0 transparent to 255 opaque

    CAlphaFader(CDialogValues& values, ApplyAlpha apply, QObject* parent = nullptr);
    ~CAlphaFader() override;

    void FadeOut(); // towards the low alpha
    void FadeIn();  // towards the high alpha
    void Stop();

    bool FadingOut() const { return Direction == Out; }
    bool FadingIn() const { return Direction == In; }

  private:
    enum Way { None, Out, In };
    void Start(Way way);
    void Step();
    void Finish();
    std::atomic<bool>& Flag(Way way) const;

    CDialogValues& Values;
    ApplyAlpha Apply;
    QTimer Timer;
    Way Direction = None;
    bool Waiting = false; // for a fade the other way to stop
    float X = 0;          // single precision, so the steps land on the same alphas everywhere
};

// Whether windows can be shown semi-transparent here: X11 (with a compositing manager, which
// the toolkit cannot tell us about; without one the window merely stays opaque), Windows and
// macOS; not Wayland, which leaves window opacity to the compositor, nor offscreen.
bool PlatformShowsOpacity();
// For tests under a platform without opacity: behave as if it had it.
void PretendPlatformShowsOpacity(bool pretend);

} // namespace corvane::gui
