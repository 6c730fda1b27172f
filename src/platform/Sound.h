// Event sounds: the desktop sound theme's sounds played by name, without waiting for them.
#pragma once

#include <memory>
#include <string>

namespace corvane {

// Plays a sound of the freedesktop sound theme by its event name ("complete",
// "dialog-warning", ...). Play returns at once; the sound goes on by itself.
class CSoundPlayer {
  public:
    virtual ~CSoundPlayer() = default;
    virtual void Play(const std::string& eventName) = 0;
};

// Plays nothing: for tests and for a process that must stay silent.
class CSilentSoundPlayer final : public CSoundPlayer {
  public:
    void Play(const std::string&) override {}
};

// The desktop's sound service (libcanberra). Silent when there is no sound device, no sound
// server or no theme sound of that name: a missing sound is never an error of the program.
std::unique_ptr<CSoundPlayer> SystemSoundPlayer();

} // namespace corvane
