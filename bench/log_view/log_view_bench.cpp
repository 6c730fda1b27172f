// The View Log window as a whole program: opens the window offscreen on a log file, waits until
// its list is filled and sorted, prints the row count and exits. Timed from outside by
// bench/log_view_bench.sh.
//
//   log_view_bench --make FILE [LINES=100000]   writes a log of LINES entries
//   log_view_bench FILE                         opens the window on FILE
#include "gui/Resources.h"
#include "gui/base/SortListCtrl.h"
#include "gui/base/WindowContext.h"
#include "gui/log/ViewLogDlg.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Entries of every kind and both actions over the last 60 days, with the program's messages.
int MakeLog(const char* path, long lines) {
    std::ofstream out(path, std::ios::binary);
    out << "Corvane [LOGVERSION 002]\r\n-\r\n";
    const long long start = static_cast<long long>(std::time(nullptr)) - 60LL * 86400;
    const char* const messages[] = {
        "Backup started for 'Documents and Mail'",
        "12 files and 2 folders added, 5 files modified, 1 files and 0 folders deleted, 412 "
        "files and 37 folders processed (time: 00:03:42)",
        "Backup completed for 'Documents and Mail'",
        "Access is denied. (error: 5), Source: /home/ann/Documents/.../private.kdbx, Backup: "
        "/media/ann/Backup/.../private.kdbx",
        "Failed to access /home/ann/Pictures/2026/.../IMG_4411.JPG",
    };
    char line[512];
    for (long i = 0; i < lines; ++i) {
        const int n = std::snprintf(line, sizeof line, "%lld.%ld\t%ld\t%ld\t%s\r\n",
                                    start + i * 51, 1000 + i, i % 3, (i / 3) % 2,
                                    messages[i % 5]);
        out.write(line, n);
    }
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--make")
        return MakeLog(argv[2], argc >= 4 ? std::atol(argv[3]) : 100000);
    if (argc != 2) {
        std::cerr << "usage: log_view_bench FILE | --make FILE [LINES]\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    corvane::gui::InitResources();
    corvane::RegistryStore store = corvane::RegistryStore::UserStore();
    corvane::CSettings settings{store};
    settings.LogActivate = true;
    settings.LogFileName = argv[1];
    corvane::gui::CDialogValues values;
    corvane::gui::CWindowContext context{store, settings, values};

    corvane::gui::CViewLogDlg window(context);
    window.show();
    int rows = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto* box = window.findChild<QMessageBox*>();
        if (!window.isVisible() || (box && box->isVisible())) { // the file could not be read
            app.exit(1);
            return;
        }
        if (window.Reading() || window.WaitWindow())
            return;
        rows = window.findChild<corvane::gui::CSortListCtrl*>()->RowCount();
        app.quit();
    });
    poll.start(2);
    const int result = app.exec();
    std::cout << rows << " rows\n";
    return result;
}
