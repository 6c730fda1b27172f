// CFolderListPanel: the lower part of the main window. The folder entries of the active set
// with their summary-scan numbers and the Add, Edit and Remove buttons, the summary line over
// all entries, and the Information texts of the selected entry.
#pragma once

#include <QWidget>

#include <cstddef>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;

namespace corvane {
class CBackup;
class CMainApp;
class CSession;
class CSet;
} // namespace corvane

namespace corvane::gui {

class CSortListCtrl;
struct CWindowContext;

// The session's active set, its index first brought within the sets; null without sets.
CSet* ClampedActiveSet(CSession& session);

class CFolderListPanel final : public QWidget {
    Q_OBJECT
  public:
    // Everything outlives the panel.
    CFolderListPanel(CMainApp& app, CWindowContext& context, QWidget* parent);

    CSortListCtrl& List() const { return *Entries; }
    // The columns at their design widths times `scaleX`, the sort types and the images; once,
    // when the window knows its scale.
    void SetUpColumns(double scaleX);

    // Rebuilds the rows from the active set: no row selected, the summary prompt shown.
    void Fill(const CSet& set);
    // Updates the numbers of one row (`row` as the list holds it now); with `stopScan` the
    // entry's summary scan is asked to stop first.
    void UpdateRow(int row, bool stopScan);
    // Every row's numbers as "-", its entry's scan asked to stop.
    void MarkScansStopped();
    // Stops every scan of the active set and waits for the threads to end.
    void StopAllScans();
    bool AnyScanning() const;
    // Rows whose entry is scanning or has just finished get their numbers (the scan timer).
    void ShowScanProgress();
    void ShowSummaryPrompt();
    // "Folders To Backup", with the number of entries when there are any.
    static QString FoldersCaption(std::ptrdiff_t count);

    int SelectedRow() const;
    // The selected row's entry index in the active set, or -1.
    int SelectedEntry() const;
    // The entry of `row`, or null.
    CBackup* RowEntry(int row) const;

  signals:
    void EditRequested();   // a double-click on a row
    void RemoveRequested(); // Delete in the list
    void ContextMenuRequested(const QPoint& globalPosition);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static constexpr const char* kFoldersCaption = "Folders To Backup";

    void Build();
    CSet* ActiveSet() const;
    void UpdateSummaryLine();
    void ShowSelection();

    CMainApp& App;
    CWindowContext& Context;
    QGroupBox* FoldersGroup = nullptr;
    CSortListCtrl* Entries = nullptr;
    QPushButton* EditButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QLabel* SummaryText = nullptr;
    // In the order of the entry's values: source, backup, exclude folders, include files,
    // exclude files.
    QLabel* DetailTexts[5] = {};
};

} // namespace corvane::gui
