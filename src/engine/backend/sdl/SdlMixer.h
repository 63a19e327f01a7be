#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine::sdl {

// Sound in the window build, through SDL_mixer. Every clip, music too, is decoded into memory and
// plays on its own channel, so effects overlap freely and the two music slots fade independently.
class SdlMixer : public audio::Mixer {
  public:
    // None (with a log line) when no audio device could be opened; the game then stays silent.
    static std::unique_ptr<SdlMixer> Open();
    ~SdlMixer() override;

  protected:
    bool Decode(audio::AudioClip& _clip, const std::string& _file) override;
    bool Start(audio::Voice _voice, const audio::AudioClip& _clip, float _volume, bool _loop) override;
    void Halt(audio::Voice _voice) override;
    void ApplyVolume(audio::Voice _voice, float _volume) override;
    void ApplyPause(bool _paused) override;
    bool OutputEnded(audio::Voice _voice) const override;
    // The device plays in real time; the game clock does not end its voices.
    bool ClockEndsVoices() const override { return false; }

  private:
    SdlMixer() = default;
    int ChannelOf(audio::Voice _voice) const;

    std::map<audio::Voice, int> channels_;
    std::vector<audio::Voice> owners_; // channel -> the voice that last started on it
    int frequency_ = 0, channelsOut_ = 0, bytesPerSample_ = 2;
};

} // namespace engine::sdl
