// Event sounds through libcanberra. The context is opened on the first sound, so a process that
// plays nothing never connects to a sound server.
#include "platform/Sound.h"

#include <canberra.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace corvane {

namespace {

bool NonEmpty(const char* value) {
    return value && *value;
}

// Whether anything could play a sound: a sound server's socket or an ALSA playback device.
// Without one, libcanberra's ALSA fallback would only fill stderr with complaints.
bool HasSoundOutput() {
    namespace fs = std::filesystem;
    std::error_code error;
    if (NonEmpty(std::getenv("PULSE_SERVER")))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const fs::path runtimeDir =
        NonEmpty(runtime) ? fs::path(runtime) : fs::path("/run/user") / std::to_string(getuid());
    if (fs::exists(runtimeDir / "pulse/native", error) ||
        fs::exists(runtimeDir / "pipewire-0", error))
        return true;
    for (fs::directory_iterator it("/dev/snd", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("pcm", 0) == 0 && name.back() == 'p')
            return true;
    }
    return false;
}

class CCanberraPlayer final : public CSoundPlayer {
  public:
    ~CCanberraPlayer() override {
        if (Context)
            ca_context_destroy(Context);
    }

    void Play(const std::string& eventName) override {
        std::lock_guard lock(Mutex);
        if (!Open())
            return;
        // Asynchronous: canberra plays on its own thread. Failures (no device, no such sound)
        // are ignored on purpose.
        ca_context_play(Context, 0, CA_PROP_EVENT_ID, eventName.c_str(), CA_PROP_MEDIA_ROLE,
                        "event", nullptr);
    }

  private:
    bool Open() {
        if (Context)
            return true;
        if (Refused)
            return false;
        if (!HasSoundOutput()) {
            Refused = true;
            return false;
        }
        if (ca_context_create(&Context) != CA_SUCCESS) {
            Context = nullptr;
            Refused = true;
            return false;
        }
        ca_context_change_props(Context, CA_PROP_APPLICATION_NAME, "Corvane",
                                CA_PROP_APPLICATION_ID, "corvane", nullptr);
        if (ca_context_open(Context) != CA_SUCCESS) {
            ca_context_destroy(Context);
            Context = nullptr;
            Refused = true; // no sound device or server: stay silent for the process
            return false;
        }
        return true;
    }

    std::mutex Mutex;
    ca_context* Context = nullptr;
    bool Refused = false;
};

} // namespace

std::unique_ptr<CSoundPlayer> SystemSoundPlayer() {
    return std::make_unique<CCanberraPlayer>();
}

} // namespace corvane
