/*
 * Supplies a FileOpener that rejects an empty or missing path before handing the path to
 * QDesktopServices::openUrl.
 */
#include "gui/summary/FileOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace corvane::gui {

FileOpener DesktopFileOpener() {
    return [](const QString& path) {
        if (path.isEmpty() || !QFileInfo::exists(path))
            return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
}

} // namespace corvane::gui
