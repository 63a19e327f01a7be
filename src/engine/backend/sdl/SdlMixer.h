#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine::sdl {

// Sound in the window build, through SDL_mixer. Short clips are decoded into memory and play on a
// channel each, so effects overlap freely. Long ones (music) are streamed: read from their file a
// little at a time on the audio thread, each voice on its own, so the two music slots fade
// independently and starting a track costs no decoding.
class SdlMixer : public audio::Mixer {
  public:
    // None (with a log line) when no audio device could be opened; the game then stays silent.
    static std::unique_ptr<SdlMixer> Open();
    // The same without a word, for a thread other than the main one: _why is the line to say
    // (SayWhyNot, on the main thread) when none opened.
    static std::unique_ptr<SdlMixer> OpenQuietly(std::string& _why);
    // For a thread of our own that opened the device: SDL frees a thread's storage (its error text) only
    // for threads it made, so such a thread gives it back before it ends.
    static void LeaveThread();
    static void SayWhyNot(const SdlMixer* _opened, const std::string& _why);
    // Shuts down the audio subsystem a failed Open left running (it is otherwise shut at the program's
    // end), so that a later Open may choose another driver.
    static void ShutLeftOpen();
    ~SdlMixer() override;

    // Clips at least this long (seconds, from the file's header) are streamed.
    static inline double streamFrom = 5.0;
    static bool IsStreamed(const audio::AudioClip& _clip);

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
    struct Stream;
    SdlMixer() = default;
    int ChannelOf(audio::Voice _voice) const;
    static void MixStreams(void* _self, unsigned char* _out, int _bytes);

    std::map<audio::Voice, int> channels_;
    // Streamed voices; the audio thread mixes them under the lock.
    mutable std::mutex streamLock_;
    std::map<audio::Voice, std::shared_ptr<Stream>> streams_;
    bool streamsPaused_ = false;
    uint16_t format_ = 0;
    std::vector<audio::Voice> owners_; // channel -> the voice that last started on it
    int frequency_ = 0, channelsOut_ = 0, bytesPerSample_ = 2;
};

} // namespace engine::sdl
