// CSettingsDlg: the "Settings" window. A tree of ten pages on the left, the selected page on
// the right under a caption panel. OK takes every page's values only when all of them can be
// taken: nothing is stored, and nothing outside the settings changes, while a page is at
// fault or when the window is cancelled.
#pragma once

#include "gui/base/MyDialog.h"

#include <QColor>
#include <QString>

#include <vector>

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane {
class CSettings;
}

namespace corvane::gui {

class CCaptionPanel;
class CSettingsPage;

class CSettingsDlg final : public CMyDialog {
    Q_OBJECT
  public:
    // `settings` receives the values on OK; the caller saves it.
    CSettingsDlg(CWindowContext& context, CSettings& settings, QWidget* parent = nullptr);

    // Adds `page` under `parentPage` (-1: at the top); returns its index.
    int AddPage(int parentPage, CSettingsPage* page, const QString& name,
                const QString& description);
    void SetPanelColour(const QColor& colour);
    // The panel's height; also shows the description.
    void SetPanelHeight(int height);

    int PageCount() const { return static_cast<int>(Pages.size()); }
    int CurrentPage() const { return Current; }
    void SelectPage(int index);
    CSettingsPage* Page(int index) const;
    // The page's name joined to its ancestors' with " - ".
    QString Caption(int index) const;
    const CCaptionPanel& Panel() const { return *CaptionBand; }
    QTreeWidget* Tree() const { return PageTree; }

    // Validates every page, then stores every page, then applies what lies outside the
    // settings; a page at fault is shown with a message and the window stays open.
    void accept() override;

  private:
    struct CPageEntry {
        QTreeWidgetItem* Item = nullptr;
        int Parent = -1;
        CSettingsPage* Dialog = nullptr;
        QString Name;
        QString Caption;
        QString Description;
    };

    void AddPages();
    void OnItemSelected();

    CSettings& Settings;
    QTreeWidget* PageTree;
    CCaptionPanel* CaptionBand;
    QStackedWidget* Stack;
    std::vector<CPageEntry> Pages;
    int Current = -1;
};

} // namespace corvane::gui
