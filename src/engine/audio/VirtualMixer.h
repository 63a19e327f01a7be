#pragma once
#include "engine/audio/Mixer.h"

namespace engine::audio {

// The headless mixer: nothing is heard, but playback follows game time, so playing state, clip length,
// loops and fades behave as they would in the window.
class VirtualMixer : public Mixer {
  protected:
    bool Decode(AudioClip& _clip, const std::string& _file) override;
    bool Start(Voice, const AudioClip&, float, bool) override { return true; }
    void Halt(Voice) override {}
    void ApplyVolume(Voice, float) override {}
};

} // namespace engine::audio
