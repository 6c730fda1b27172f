/*
 * Lays out command-line usage text as a grid inside a Usage group. Each non-empty line is split on
 * runs of tabs: the first piece becomes the option, and the rest, joined by single spaces, becomes
 * its meaning. A line without a tab spans both columns and is followed by a small empty row as a
 * gap.
 */
#include "gui/run/CommandLineHelpDlg.h"

#include "gui/base/FormHelpers.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace corvane::gui {

CCommandLineHelpDlg::CCommandLineHelpDlg(CWindowContext& context, const QString& caption,
                                         const QString& text, QWidget* parent)
    : CMyDialog(context, parent) {
    setWindowTitle(caption);

    auto* grid = new QGridLayout;
    QGroupBox* usage = MakeGroup(this, tr("Usage"), {}, grid);
    grid->setHorizontalSpacing(DialogUnits(12, 0).width());
    int row = 0;
    // Example: "x\t\ty\tz" gives the option "x" and the meaning "y z"; empty lines are skipped.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList columns = line.split(QRegularExpression(QStringLiteral("\t+")));
        if (columns.size() < 2) {
            auto* whole = new QLabel(line, usage);
            whole->setTextFormat(Qt::PlainText);
            whole->setTextInteractionFlags(Qt::TextSelectableByMouse);
            grid->addWidget(whole, row++, 0, 1, 2);
            // The spacer takes a row index of its own, hence the second increment.
            grid->setRowMinimumHeight(row++, DialogUnits(0, 4).height());
            continue;
        }
        auto* option = new QLabel(columns[0], usage);
        auto* meaning = new QLabel(columns.mid(1).join(QLatin1Char(' ')), usage);
        option->setTextFormat(Qt::PlainText);
        meaning->setTextFormat(Qt::PlainText);
        grid->addWidget(option, row, 0);
        grid->addWidget(meaning, row++, 1);
    }
    // The meaning column takes all extra width, so the options stay aligned at their natural
    // width.
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(usage);
    layout->addWidget(OkCancelRow(this, RowButtons::OkOnly));
}

} // namespace corvane::gui
