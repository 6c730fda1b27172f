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

// Control ids of the summary's texts and "View..." buttons.
enum ActionSummaryControl : int {
    kAddedText = 1133,
    kAddedView = 1050,
    kUpdatedText = 1137,
    kUpdatedView = 1072,
    kDeletedText = 1135,
    kDeletedView = 1058,
    kProcessedText = 1141,
    kProcessedView = 1090,
    kTimeText = 1143,
};

class CActionSummaryDlg final : public CMyDialog {
    Q_OBJECT
  public:
    CActionSummaryDlg(CWindowContext& context, const CActionSummary& summary,
                      QWidget* parent = nullptr, FileOpener opener = DesktopFileOpener());

  private:
    // One line: its title, the text (control `textId`) and, with `viewId`, a "View..." button
    // named for screen readers by `viewName`; returns the button.
    QPushButton* AddLine(QGridLayout* grid, const QString& title, const QString& text, int textId,
                         int viewId = 0, const QString& viewName = {});
    // Opens the View Folders window with the folders first, then the files.
    void View(const QString& caption, const CFileInfoRefList* folders,
              const CFileInfoRefList& files);

    const CActionSummary Summary; // a copy: the records stay alive with it
    FileOpener Opener;
};

} // namespace corvane::gui
