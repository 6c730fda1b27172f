#include "gui/run/CommandLineHelpDlg.h"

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

    auto* usage = new QGroupBox(QStringLiteral("Usage"), this);
    auto* grid = new QGridLayout(usage);
    grid->setHorizontalSpacing(DialogUnits(12, 0).width());
    int row = 0;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList columns = line.split(QRegularExpression(QStringLiteral("\t+")));
        if (columns.size() < 2) {
            auto* whole = new QLabel(line, usage);
            whole->setTextFormat(Qt::PlainText);
            whole->setTextInteractionFlags(Qt::TextSelectableByMouse);
            grid->addWidget(whole, row++, 0, 1, 2);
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
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), ResultOk);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCommandLineHelpDlg::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(usage);
    layout->addWidget(buttons);
}

} // namespace corvane::gui
