// corvane_screenshots OUT_DIR [NAME...]: renders every registered window scene (or the named
// ones) with sample data into OUT_DIR/NAME.png. It always runs under a private temporary HOME
// and XDG folders, so it never reads or writes the user's settings, and under the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include "Audit.h"
#include "Scene.h"

#include "gui/Resources.h"
#include "gui/base/AccessibleTexts.h"
#include "platform/LocalFileSystem.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace corvane::screenshots {

namespace {

std::map<std::string, CScene>& Registry() {
    static std::map<std::string, CScene> scenes;
    return scenes;
}

class NoPowerOff final : public CShutdown {
  public:
    std::error_code PowerOff() override {
        return std::make_error_code(std::errc::operation_not_permitted);
    }
};

void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (timer.elapsed() < milliseconds);
}

// Points HOME and the XDG folders into `home` before anything reads them.
void UsePrivateHome(const QString& home) {
    const QByteArray base = QFile::encodeName(home);
    setenv("HOME", base.constData(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const QByteArray path = base + '/' + QByteArray(name).toLower();
        QDir().mkpath(QFile::decodeName(path));
        QFile::setPermissions(QFile::decodeName(path), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
        setenv(name, path.constData(), 1);
    }
}

bool Grab(QWidget& widget, const QString& outDir, const std::string& name) {
    const QString file = outDir + '/' + QString::fromStdString(name) + ".png";
    if (!widget.grab().save(file)) {
        std::fprintf(stderr, "%s: cannot write %s\n", name.c_str(), qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

std::vector<CScene> Scenes() {
    std::vector<CScene> scenes;
    for (const auto& [name, scene] : Registry())
        scenes.push_back(scene);
    return scenes;
}

CSceneRegistration::CSceneRegistration(std::string name, SceneBuilder build, int settleMs,
                                       bool programWindow) {
    Registry()[name] = CScene{name, std::move(build), settleMs, programWindow};
}

void EndOnClose(QWidget* window, std::function<void()> end) {
    class CloseFilter final : public QObject {
      public:
        CloseFilter(QObject* parent, std::function<void()> end)
            : QObject(parent), End(std::move(end)) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Close)
                End();
            return false;
        }
        std::function<void()> End;
    };
    window->installEventFilter(new CloseFilter(window, std::move(end)));
}

// The folder the scenes make their sample trees in. As root the tool gives itself a mount
// namespace of its own with an empty tmpfs over /home, so that the pictures show the paths a
// user has ("/home/ann/Documents") and not a temporary folder's; no file outside the tool's
// own namespace is touched. Elsewhere the samples stay below the private HOME.
std::filesystem::path SampleRoot(const QString& home) {
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tmpfs", "/home", "tmpfs", 0, "mode=0755") == 0)
        return "/home/ann";
    return std::filesystem::path(home.toStdString()) / "samples";
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR|--audit [SCENE...]\n", argv[0]);
        for (const CScene& scene : Scenes())
            std::fprintf(stderr, "  %s\n", scene.Name.c_str());
        return 2;
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder for the private HOME\n");
        return 1;
    }
    // Before any thread starts: a process with threads cannot leave its mount namespace.
    const std::filesystem::path sampleRoot = SampleRoot(home.path());
    UsePrivateHome(home.path());
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);

    QApplication application(argc, argv);
    QApplication::setApplicationName("Corvane");
    QApplication::setOrganizationName("Marrowfield");
    gui::InitResources();
    gui::InstallAccessibleTexts();
    QApplication::setWindowIcon(gui::LoadIcon(gui::IconId::Application));

    // "--audit" checks every scene's window for what a screen reader would miss instead of
    // drawing it.
    const bool audit = std::string_view(argv[1]) == "--audit";
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!audit && !QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    QStringList wanted;
    for (int i = 2; i < argc; ++i)
        wanted << QString::fromLocal8Bit(argv[i]);

    static NoPowerOff shutdown;
    static CSystemClock clock;
    static CSystemTrash trash;
    static CLocalFileSystem files;
    const CServices services{clock, trash, shutdown, files, RegistryStore::UserStore(), ""};
    CSettings settings(services.Registry);
    gui::CDialogValues dialogValues;
    gui::CWindowContext window{services.Registry, settings, dialogValues};

    int failures = 0;
    for (const CScene& scene : Scenes()) {
        if (!wanted.isEmpty() && !wanted.contains(QString::fromStdString(scene.Name)))
            continue;
        if (audit && !scene.ProgramWindow)
            continue;
        // One scene's samples at a time: each scene makes its own afresh.
        const std::filesystem::path samples = sampleRoot;
        std::filesystem::remove_all(samples);
        std::filesystem::create_directories(samples);
        CSceneContext context{window, settings, services, samples};
        std::unique_ptr<QWidget> widget(scene.Build(context));
        if (!widget) {
            std::fprintf(stderr, "%s: no window\n", scene.Name.c_str());
            ++failures;
            continue;
        }
        widget->show();
        Settle(scene.SettleMs);
        if (audit) {
            for (const QString& fault : AuditAccessibility(widget.get())) {
                std::printf("%s: %s\n", scene.Name.c_str(), qPrintable(fault));
                ++failures;
            }
        } else {
            failures += Grab(*widget, outDir, scene.Name) ? 0 : 1;
        }
        widget->close();
        widget.reset();
        Settle(0);
    }
    return failures == 0 ? 0 : 1;
}

} // namespace corvane::screenshots

int main(int argc, char** argv) {
    return corvane::screenshots::Run(argc, argv);
}
