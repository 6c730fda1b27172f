/*
 * Maps each icon id to a path in the compiled-in resources and builds icons from those paths,
 * registering the resources once before the first icon is made. LoadIcon asks the desktop theme
 * first for a file, a folder and shutdown, falling back to the resource icon. Every other id, the
 * application's icon included, comes from the resources alone.
 */
#include "gui/Resources.h"

// Q_INIT_RESOURCE declares a global function, so it cannot be used inside a namespace.
static void InitCorvaneResources() {
    Q_INIT_RESOURCE(corvane);
}

namespace corvane::gui {

void InitResources() {
    // A function-local static runs the registration once per process, however often InitResources
    // is called; later calls only touch the flag.
    static const bool done = [] {
        InitCorvaneResources();
        return true;
    }();
    (void)done;
}

QString IconResource(IconId icon) {
    switch (icon) {
    case IconId::Application:
        return QStringLiteral(":/icons/corvane.svg");
    case IconId::File:
        return QStringLiteral(":/icons/file.svg");
    case IconId::Folder:
        return QStringLiteral(":/icons/folder.svg");
    case IconId::Shutdown:
        return QStringLiteral(":/icons/shutdown.svg");
    case IconId::Set:
        return QStringLiteral(":/icons/set.svg");
    case IconId::ScheduledSet:
        return QStringLiteral(":/icons/set-scheduled.svg");
    case IconId::LogUser:
        return QStringLiteral(":/icons/log-user.svg");
    case IconId::LogScheduled:
        return QStringLiteral(":/icons/log-scheduled.svg");
    case IconId::LogError:
        return QStringLiteral(":/icons/log-error.svg");
    }
    // Reached only for a value outside the enumerators, which gets an empty path.
    return {};
}

QIcon LoadIcon(IconId icon) {
    // Registration has to come before the QIcon is built from a ":/" path, or that path would not
    // resolve.
    InitResources();
    const QIcon own(IconResource(icon));
    switch (icon) {
    case IconId::Application:
        return own;
    case IconId::File:
        // fromTheme hands back `own` when the current theme has no icon of that name.
        return QIcon::fromTheme(QStringLiteral("text-x-generic"), own);
    case IconId::Folder:
        return QIcon::fromTheme(QStringLiteral("folder"), own);
    case IconId::Shutdown:
        return QIcon::fromTheme(QStringLiteral("system-shutdown"), own);
    case IconId::Set:
    case IconId::ScheduledSet:
    case IconId::LogUser:
    case IconId::LogScheduled:
    case IconId::LogError:
        return own;
    }
    return own;
}

} // namespace corvane::gui
