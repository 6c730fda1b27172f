// A sound player that keeps the names of the sounds it was asked to play, in order.
#pragma once

#include "platform/Sound.h"

#include <string>
#include <vector>

namespace corvane::test {

class RecordingSounds final : public CSoundPlayer {
  public:
    void Play(const std::string& name) override { Played.push_back(name); }
    std::vector<std::string> Played;
};

} // namespace corvane::test
