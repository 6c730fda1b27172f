// Button rows show text only, on the windows' own rows and on message boxes alike, even under
// a desktop style that puts icons on standard buttons.
#include "gui/base/FormHelpers.h"
#include "gui/main/WindowMessage.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <gtest/gtest.h>

namespace corvane::gui {
namespace {

// A style like those desktops whose standard buttons carry icons.
class IconButtonsStyle final : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST(ButtonRows, NoRowShowsIconsUnderAStyleThatWouldAddThem) {
    const QString before = QApplication::style()->name();
    QApplication::setStyle(new IconButtonsStyle(QStyleFactory::create(before)));
    // The style does put icons on standard buttons: the rule has something to undo.
    QDialogButtonBox standard(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ASSERT_FALSE(standard.button(QDialogButtonBox::Ok)->icon().isNull());

    QDialog window;
    QDialogButtonBox* row = OkCancelRow(&window);
    QMessageBox* box = OpenMessage(&window, QStringLiteral("Sure?"), QMessageBox::Question,
                                   QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes);
    QList<QAbstractButton*> buttons = row->buttons() + box->buttons();
    EXPECT_EQ(buttons.size(), 5);
    for (QAbstractButton* button : buttons)
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    box->close();
    QApplication::setStyle(QStyleFactory::create(before));
}

} // namespace
} // namespace corvane::gui
