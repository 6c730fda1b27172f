// CManageSetsDlg: the "Manage Backup Sets" window. Creates, duplicates, renames and deletes
// sets on a working copy of the session and hands the result to the session on OK.
#pragma once

#include "gui/base/MyDialog.h"
#include "session/Session.h"

class QPushButton;

namespace corvane::gui {

class CSortListCtrl;

class CManageSetsDlg final : public CMyDialog {
    Q_OBJECT
  public:
    // `session` is the live session; it changes only on OK.
    CManageSetsDlg(CWindowContext& context, CSession& session, QWidget* parent = nullptr);

    // The sets as edited so far.
    const CSession& WorkingCopy() const { return Working; }

    // Refuses to leave the session without a set; otherwise replaces the session's sets.
    void accept() override;

    void OnNew();
    void OnDuplicate();
    void OnRename();
    void OnDelete();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillList();
    void UpdateButtons();
    // The set of the selected row, -1 without one.
    int SelectedSet() const;
    // Asks for a name; `apply` runs with it on OK.
    void AskName(const QString& caption, const QString& initialName, bool unique,
                 std::function<void(const std::string&)> apply);

    CSession& Live;
    CSession Working;
    CSortListCtrl* List;
    QPushButton* NewButton;
    QPushButton* DuplicateButton;
    QPushButton* RenameButton;
    QPushButton* DeleteButton;
};

} // namespace corvane::gui
