// CPreviewDlg: what a run of a set would add, update and delete, one row per item, with the
// entries the run would leave out or ask about above the list and the totals below it. Its
// Execute closes the window with OK: the opener then runs the previewed set and action.
#pragma once

#include "engine/Preview.h"
#include "gui/base/MyDialog.h"
#include "gui/summary/ListFill.h"

#include <memory>

class QComboBox;
class QLabel;

namespace corvane::gui {

class CSortListCtrl;

class CPreviewDlg final : public CMyDialog {
    Q_OBJECT
  public:
    // What the list shows, in the order of the Show drop-down.
    enum class Shown { All, Added, Updated, Deleted };

    CPreviewDlg(CWindowContext& context, CPreview preview, QWidget* parent = nullptr);
    ~CPreviewDlg() override;

    const CPreview& Preview() const { return *Data; }
    bool Filling() const { return Fill.Filling(); }
    QDialog* WaitWindow() const { return Fill.WaitWindow(); }
    // Hides the rows of the other kinds (the Show drop-down does the same).
    void ShowOnly(Shown shown);

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct CRow;
    void SetupList();
    void AppendRows(const std::vector<CRow>& rows);
    void FinishFill();
    QString NotesText() const;
    QString TotalsText() const;

    // Shared with the fill thread, never changed after construction.
    std::shared_ptr<const CPreview> Data;
    // Entry and item index of every row, in the preview's order.
    std::shared_ptr<const std::vector<std::pair<std::size_t, std::size_t>>> Items;
    CSortListCtrl* List = nullptr;
    QComboBox* Filter = nullptr;
    QLabel* Notes = nullptr;
    QLabel* Totals = nullptr;
    bool Started = false;
    // Last member: nothing it posts runs once the window is being destroyed.
    CListFill Fill{*this};
};

} // namespace corvane::gui
