// CMyDialog: the base of every dialog window. The window services (controls by name, tooltips,
// placement memory, design-size scale, the fade while dragged, Escape in multi-line edits)
// and result codes.
#pragma once

#include "gui/base/WindowServices.h"

#include <QDialog>

namespace corvane::gui {

// Result codes of a window.
enum DialogResult : int { ResultNone = -1, ResultOk = 1, ResultCancel = 2 };

class CMyDialog : public QDialog, public CServicedWindow {
    Q_OBJECT
  public:
    CMyDialog(CWindowContext& context, QWidget* parent = nullptr);
    ~CMyDialog() override;

    // -1 until the window closed, then 1 after OK and 2 after Cancel.
    int Result() const { return ResultCode; }

    // Resizable windows grow from their initial size; the others keep it.
    void SetResizable(bool resizable);

    void accept() override;
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int ResultCode = ResultNone;
    bool Resizable = false;
};

} // namespace corvane::gui
