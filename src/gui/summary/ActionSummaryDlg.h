// CActionSummaryDlg: after a run, how many files and folders were added, updated, deleted and
// processed, with their sizes and the elapsed time; each line opens its items in the View
// Folders window.
#pragma once

#include "engine/PerformAction.h"
#include "gui/base/MyDialog.h"
#include "gui/summary/FileOpener.h"

class QGridLayout;
class QPushButton;

namespace corvane::gui {

class CActionSummaryDlg final : public CMyDialog {
    Q_OBJECT
  public:
    CActionSummaryDlg(CWindowContext& context, const CActionSummary& summary,
                      QWidget* parent = nullptr, FileOpener opener = DesktopFileOpener());

  private:
    // One line: its title and the text; with a `name`, the text is the control "<name>Text" and
    // a "View..." button "<name>View" follows, called `viewName` for screen readers; returns the
    // button.
    QPushButton* AddLine(QGridLayout* grid, const QString& title, const QString& text,
                         const QString& name = {}, const QString& viewName = {});
    // Opens the View Folders window with the folders first, then the files.
    void View(const QString& caption, const CFileInfoRefList* folders,
              const CFileInfoRefList& files);

    const CActionSummary Summary; // a copy: the records stay alive with it
    FileOpener Opener;
};

} // namespace corvane::gui
