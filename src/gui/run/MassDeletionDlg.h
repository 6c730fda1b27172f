// CMassDeletionDlg: asks before a backup removes a large part of what an entry's backup
// holds. Shows the counts and the first paths; Continue, Skip deletions for this entry (the
// default, also Escape and the close button) or Abort.
#pragma once

#include "engine/MassDeletion.h"
#include "gui/base/MyDialog.h"

namespace corvane::gui {

class CMassDeletionDlg final : public CMyDialog {
    Q_OBJECT
  public:
    CMassDeletionDlg(CWindowContext& context, const CMassDeletion& deletion,
                     QWidget* parent = nullptr);

    // Continue once accepted; Abort when that was clicked; else Skip deletions.
    MassDeletionAnswer Answer() const {
        return result() == QDialog::Accepted ? MassDeletionAnswer::Continue : Chosen;
    }

  private:
    MassDeletionAnswer Chosen = MassDeletionAnswer::SkipDeletions;
};

} // namespace corvane::gui
