// Scenes of the View Log window: a week of runs started by the user and by the scheduler, with
// the errors of one of them; and the same log with damaged lines, which the window counts.
#include "Scene.h"

#include "gui/log/ViewLogDlg.h"
#include "paths/Format.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QElapsedTimer>

#include <ctime>
#include <fstream>

namespace corvane::screenshots {
namespace {

// Writes the header and a "-" line, then entries as seconds.ticks, kind, action and message
// separated by tabs, each ending in CRLF; binary mode keeps those bytes as written.
void WriteSampleLog(const std::filesystem::path& path, bool damaged) {
    std::ofstream out(path, std::ios::binary);
    out << "Corvane [LOGVERSION 002]\r\n-\r\n";
    const long long now = static_cast<long long>(std::time(nullptr));
    // Each entry adds 37 before writing, so the first line carries 8120437 and every later one a
    // larger value, even where two lines share a second.
    int ticks = 8'120'400;
    auto entry = [&](long long ago, int kind, int action, const std::string& message) {
        ticks += 37;
        out << FormatText("%lld.%d\t%d\t%d\t%s\r\n", now - ago, ticks, kind, action,
                          message.c_str());
    };
    // One complete run as three lines: the start at `ago`, then statistics and completion one
    // second later; action 0 names it Backup, any other value Restore.
    auto run = [&](long long ago, int kind, int action, const char* set, const char* stats,
                   const char* time) {
        const char* name = action == 0 ? "Backup" : "Restore";
        entry(ago, kind, action, FormatText("%s started for '%s'", name, set));
        entry(ago - 1, kind, action, FormatText("%s (time: %s)", stats, time));
        entry(ago - 1, kind, action, FormatText("%s completed for '%s'", name, set));
    };
    run(6 * 86400 + 3600, 1, 0, "Documents and Mail",
        "12 files and 2 folders added, 5 files modified, 1 files and 0 folders deleted, "
        "412 files and 37 folders processed",
        "00:03:42");
    run(5 * 86400 + 900, 0, 0, "Photos",
        "240 files and 6 folders added, 0 files modified, 0 files and 0 folders deleted, "
        "5120 files and 88 folders processed",
        "00:12:05");
    // An unfinished run: two error lines between start and cancel, each a few seconds later than
    // the one before.
    entry(4 * 86400 + 7200, 1, 0, "Backup started for 'Documents and Mail'");
    entry(4 * 86400 + 7190, 2, 0,
          "Access is denied. (error: 5), Source: /home/ann/Documents/.../private.kdbx, "
          "Backup: /media/ann/Backup/.../private.kdbx");
    entry(4 * 86400 + 7185, 2, 0, "Failed to create folder /media/ann/Backup/Documents/tax");
    entry(4 * 86400 + 7180, 1, 0, "Backup cancelled for 'Documents and Mail'");
    run(2 * 86400 + 600, 0, 1, "Photos",
        "0 files and 0 folders added, 3 files modified, 0 files and 0 folders deleted, "
        "5120 files and 88 folders processed",
        "00:00:41");
    run(3600 + 120, 1, 0, "Documents and Mail",
        "4 files and 0 folders added, 2 files modified, 0 files and 0 folders deleted, "
        "418 files and 37 folders processed",
        "00:00:58");
    if (!damaged)
        return;
    // Three lines that break the entry format in different ways: control bytes with no fields, a
    // time of zero, and a time far beyond every other in the sample.
    out << "\x01\x7f garbled by a crash\r\n0.0\t0\t0\tno date\r\n"
           "4000000000.1\t2\t0\tfar in the future\r\n";
    // A well-formed entry whose message is over 6000 characters long.
    entry(1800, 2, 0, "Failed to access /home/ann/" + std::string(6000, 'x'));
}

QWidget* ViewLog(CSceneContext& scene, bool damaged) {
    const std::filesystem::path log = scene.SampleFolder / "corvane.log";
    // The log goes into the scene's sample folder, which is emptied for each scene, and the
    // settings point at it before the window is made.
    WriteSampleLog(log, damaged);
    scene.Settings.LogActivate = true;
    scene.Settings.LogFileName = log.string();
    auto* dialog = new gui::CViewLogDlg(scene.Window);
    dialog->show();
    // The read ends and its waiting window closes before the picture is taken.
    QElapsedTimer timer;
    timer.start();
    // Pumps events in 20 ms slices for at most 3 seconds, so a read that never finishes still lets
    // the tool take its picture.
    while (timer.elapsed() < 3000 && (dialog->Reading() || dialog->WaitWindow()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return dialog;
}

// Both scenes share ViewLog and differ only in the damaged flag; neither gives a settle time, so
// both take the default.
const CSceneRegistration kViewLog("view-log",
                                  [](CSceneContext& scene) { return ViewLog(scene, false); });
const CSceneRegistration kViewLogDamaged("view-log-damaged",
                                         [](CSceneContext& scene) { return ViewLog(scene, true); });

} // namespace
} // namespace corvane::screenshots
