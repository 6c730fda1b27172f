// CAboutDlg: the "About Corvane" window with the program's version, its release date and the
// link to the maker's web site.
#pragma once

#include "gui/base/MyDialog.h"

namespace corvane::gui {

class CAboutDlg final : public CMyDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(CWindowContext& context, QWidget* parent = nullptr);
};

} // namespace corvane::gui
