/*
 * Builds the about window once, in the constructor: an icon beside a column of texts (the bold
 * title with ReleaseVersion, the release date and a web link), with an OK-only button row below.
 * Spacing and the minimum width are given in dialog units, so they follow the font rather than
 * fixed pixels.
 */
#include "gui/main/AboutDlg.h"

#include "gui/Resources.h"
#include "gui/base/FormHelpers.h"
#include "platform/Version.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {
constexpr int kIconSize = 32;
}

CAboutDlg::CAboutDlg(CWindowContext& context, QWidget* parent) : CMyDialog(context, parent) {
    setWindowTitle(tr("About Corvane"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("programIcon"));
    icon->setPixmap(LoadIcon(IconId::Application).pixmap(kIconSize, kIconSize));
    icon->setAlignment(Qt::AlignTop);
    icon->setAccessibleName(tr("Corvane program icon"));

    auto* title =
        new QLabel(QStringLiteral("%1 %2").arg(QStringLiteral("Corvane"), ReleaseVersion), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setObjectName(QStringLiteral("versionText"));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* released = new QLabel(tr("Released %1").arg(ReleaseDateText), this);
    released->setObjectName(QStringLiteral("releaseDate"));

    // The address is HTML-escaped before it goes into the anchor's href, so an ampersand or quote
    // in it cannot break the rich text the label renders; the tooltip shows it unescaped.
    const QUrl address(QString::fromUtf8(CompanyWebsite));
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                .arg(address.toString().toHtmlEscaped(), tr("Company Website")),
                            this);
    link->setObjectName(QStringLiteral("companyWebsite"));
    link->setAccessibleName(tr("Company Website"));
    link->setToolTip(address.toString());
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label opens nothing on its own here; the activated target is handed to the desktop's
    // default URL handler.
    connect(link, &QLabel::linkActivated, this,
            [](const QString& target) { QDesktopServices::openUrl(QUrl(target)); });

    QDialogButtonBox* buttons = OkCancelRow(this, RowButtons::OkOnly);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(released);
    texts->addSpacing(DialogUnits(0, 6).height());
    texts->addWidget(link);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(DialogUnits(6, 0).width());
    // Stretch factor 1 gives any extra width to the text column, so the icon keeps its size.
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // 200 horizontal dialog units, converted to pixels for the current font.
    setMinimumWidth(DialogUnits(200, 0).width());
}

} // namespace corvane::gui
