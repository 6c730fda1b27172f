// CCommandLineHelpDlg: the "Commandline Help" window, the usage lines of the command line in a
// "Usage" group, options and their meanings in two aligned columns.
#pragma once

#include "gui/base/MyDialog.h"

namespace corvane::gui {

class CCommandLineHelpDlg final : public CMyDialog {
    Q_OBJECT
  public:
    // `text`: one line per option, the option and its meaning separated by tabs; a line
    // without a tab spans both columns.
    CCommandLineHelpDlg(CWindowContext& context, const QString& caption, const QString& text,
                        QWidget* parent = nullptr);
};

} // namespace corvane::gui
