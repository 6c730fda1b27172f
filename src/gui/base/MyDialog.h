// CMyDialog: the base of every window. Controls found by objectName, tooltips from the string
// table by that name, placement memory in the registry, design-size scale factors for column
// widths, result codes, and the fade while the window is dragged.
#pragma once

#include "gui/base/WindowContext.h"

#include <QAnyStringView>
#include <QDialog>
#include <QTimer>

#include <string>

namespace corvane::gui {

class CAlphaFader;
class CToolTips;

// Result codes of a window.
enum DialogResult : int { ResultNone = -1, ResultOk = 1, ResultCancel = 2 };

class CMyDialog : public QDialog {
    Q_OBJECT
  public:
    CMyDialog(CWindowContext& context, QWidget* parent = nullptr);
    ~CMyDialog() override;

    CWindowContext& Context() const { return WindowContext; }

    // -1 until the window closed, then 1 after OK and 2 after Cancel.
    int Result() const { return ResultCode; }

    // A control by its objectName: the window's lookup key for tooltips and tests.
    QWidget* Control(QAnyStringView name) const;
    template <class Widget> Widget* ControlAs(QAnyStringView name) const {
        return qobject_cast<Widget*>(Control(name));
    }

    // For the main window until it is converted: controls that carry a number instead of a
    // name.
    static void SetControlId(QWidget* control, int id);
    static int ControlId(const QWidget* control);
    QWidget* Control(int id) const;
    template <class Widget> Widget* ControlAs(int id) const {
        return qobject_cast<Widget*>(Control(id));
    }

    // Scale = actual size / the size the window was designed at; windows multiply their
    // initial column widths by ScaleX(). Before the window is shown or resized, its actual
    // size is the size its layout asks for.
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
    void SetOpeningOffset(int x, int y);

    // Resizable windows grow from their initial size; the others keep it.
    void SetResizable(bool resizable);

    // The fade while the window is dragged: between `low` (moving) and `high` (at rest) alpha,
    // one step every `stepDelay` ms. Does nothing while the effect is off; switches it off for
    // the rest of the run where windows cannot be shown semi-transparent. Every window starts
    // it with 128, 255, 10 when it opens.
    void StartAlphaEffect(int low, int high, int stepDelay);
    // The effect switched off in the settings: the window becomes opaque at once.
    void StopAlphaEffect();
    bool AlphaEffectActive() const { return AlphaActive; }

    // The window's tooltips (for the checks of tests).
    CToolTips& ToolTips() const { return *Tips; }

    void accept() override;
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Gives every control with a tooltip in the string table that tooltip.
    void ApplyTooltips();

  private:
    void MoveOwn(const QPoint& position);

    CWindowContext& WindowContext;
    CToolTips* Tips;
    CAlphaFader* Fader;
    QTimer DragRest; // the window has stopped moving
    int ResultCode = ResultNone;
    double HorizontalScale = 1.0;
    double VerticalScale = 1.0;
    QPoint OpeningOffset;
    bool Opened = false;
    bool Resizable = false;
    bool AlphaActive = false;
    bool MovingOwn = false; // a move the window makes itself, not a drag
};

} // namespace corvane::gui
