// CWindowServices: what every window of the program has, whatever Qt class it is built on:
// controls found by name, tooltips from the string table by that name, placement memory
// in the registry, design-size scale factors for column widths, the fade while the window is
// dragged, and Escape kept from closing it while the user types in a multi-line edit.
// CServicedWindow gives a window these as its own members.
#pragma once

#include "gui/base/WindowContext.h"

#include <QAnyStringView>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>

#include <string>

class QKeyEvent;
class QShowEvent;
class QWidget;

namespace corvane::gui {

class CAlphaFader;
class CToolTips;

class CWindowServices final : public QObject {
    Q_OBJECT
  public:
    // A child of `window`, which calls the event hooks below from its own event handlers.
    CWindowServices(CWindowContext& context, QWidget& window);
    ~CWindowServices() override;

    CWindowContext& Context() const { return WindowContext; }

    // A control by its objectName: the window's lookup key for tooltips and tests.
    QWidget* Control(QAnyStringView name) const;

    // Scale = actual size / the size the window was designed at. Before the window is shown
    // or resized, its actual size is the size its layout asks for.
    void SetDesignSize(int width, int height);
    double ScaleX() const { return HorizontalScale; }
    double ScaleY() const { return VerticalScale; }

    // Pixels of a size given in dialog units (average character width / 4, line height / 8).
    QSize DialogUnits(int width, int height) const;

    // Placement in "HorizPos", "VertPos", "HorizSize", "VertSize" under `key` (a path below
    // HKEY_CURRENT_USER). A stored 0 means "not stored"; a minimised window saves nothing; a
    // stored position that lies on no screen is not restored.
    void SaveWindowPlacement(bool position, bool size, const std::string& key);
    void RestoreWindowPlacement(bool position, bool size, const std::string& key);

    // The first position moved by this offset from where the window opens (both non-zero and
    // the window has a parent).
    void SetOpeningOffset(int x, int y) { OpeningOffset = QPoint(x, y); }

    // The fade while the window is dragged: between `low` (moving) and `high` (at rest) alpha,
    // one step every `stepDelay` ms. Does nothing while the effect is off; switches it off for
    // the rest of the run where windows cannot be shown semi-transparent.
    void StartAlphaEffect(int low, int high, int stepDelay);
    // The effect switched off in the settings: the window becomes opaque at once.
    void StopAlphaEffect();
    bool AlphaEffectActive() const { return AlphaActive; }

    CToolTips& ToolTips() const { return *Tips; }
    // Gives every control with a tooltip in the string table (by its name) that tooltip.
    void ApplyTooltips();

    // Event hooks. The first non-spontaneous show opens the window: its initial size becomes
    // the smallest (and, unless `resizable`, the largest), the fade starts with 128, 255, 10,
    // the opening offset applies and the tooltips are given. True on that first show.
    bool WindowShown(const QShowEvent& event, bool resizable);
    // A move: two moves in quick succession are a drag, which fades the window out.
    void WindowMoved();
    // True when the key is Escape typed into a multi-line edit: the window must not act on it.
    bool TakesEscape(const QKeyEvent& event) const;

  private:
    void MoveOwn(const QPoint& position);

    CWindowContext& WindowContext;
    QWidget& Window;
    CToolTips* Tips;
    CAlphaFader* Fader;
    QTimer DragRest; // the window has stopped moving
    double HorizontalScale = 1.0;
    double VerticalScale = 1.0;
    QPoint OpeningOffset;
    bool Opened = false;
    bool AlphaActive = false;
    bool MovingOwn = false; // a move the window makes itself, not a drag
};

// The services as members of the window that derives from this (beside its Qt class).
class CServicedWindow {
  public:
    CWindowContext& Context() const { return Services.Context(); }

    QWidget* Control(QAnyStringView name) const { return Services.Control(name); }
    template <class Widget> Widget* ControlAs(QAnyStringView name) const {
        return qobject_cast<Widget*>(Control(name));
    }

    void SetDesignSize(int width, int height) { Services.SetDesignSize(width, height); }
    double ScaleX() const { return Services.ScaleX(); }
    double ScaleY() const { return Services.ScaleY(); }
    QSize DialogUnits(int width, int height) const { return Services.DialogUnits(width, height); }

    void SaveWindowPlacement(bool position, bool size, const std::string& key) {
        Services.SaveWindowPlacement(position, size, key);
    }
    void RestoreWindowPlacement(bool position, bool size, const std::string& key) {
        Services.RestoreWindowPlacement(position, size, key);
    }
    void SetOpeningOffset(int x, int y) { Services.SetOpeningOffset(x, y); }

    void StartAlphaEffect(int low, int high, int stepDelay) {
        Services.StartAlphaEffect(low, high, stepDelay);
    }
    void StopAlphaEffect() { Services.StopAlphaEffect(); }
    bool AlphaEffectActive() const { return Services.AlphaEffectActive(); }

    // The window's tooltips (for the checks of tests).
    CToolTips& ToolTips() const { return Services.ToolTips(); }

  protected:
    // `window` is the object that derives from this.
    CServicedWindow(CWindowContext& context, QWidget& window)
        : Services(*new CWindowServices(context, window)) {}
    ~CServicedWindow() = default;
    CServicedWindow(const CServicedWindow&) = delete;
    CServicedWindow& operator=(const CServicedWindow&) = delete;

    void ApplyTooltips() { Services.ApplyTooltips(); }

    CWindowServices& Services; // a child of the window
};

} // namespace corvane::gui
