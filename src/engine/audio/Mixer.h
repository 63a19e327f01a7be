#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

// A playing sound. 0 is none; a finished or stopped voice's id is never reused.
using Voice = int;

// What the engine asks of a sound output. The book-keeping (voices, volumes, fades, the playback
// clock) is shared; a concrete mixer decodes clips and makes them heard.
class Mixer {
  public:
    virtual ~Mixer() = default;

    // Assets are looked up below this folder.
    void SetContentRoot(std::string _root) { contentRoot_ = std::move(_root); }
    const std::string& ContentRoot() const { return contentRoot_; }

    // The clip at an asset path (extension optional: .ogg, then .wav). A missing or unreadable sound
    // is none and one log line. Clips stay cached while anything holds them.
    ClipPtr Load(const std::string& _assetPath);
    // Sound files changed while the program runs (paths below the content folder): the next Load of
    // them reads the file again. The asset paths whose clips were cached.
    std::vector<std::string> ForgetFiles(const std::vector<std::string>& _files);

    // Starts a clip on a new voice; 0 (nothing plays) for no clip.
    Voice Play(const ClipPtr& _clip, float _volume, bool _loop);
    void Stop(Voice _voice);
    void StopAll();
    bool IsPlaying(Voice _voice) const;
    // Seconds into the clip (wrapping for a looped voice); 0 for a voice that does not play.
    double Position(Voice _voice) const;
    void SetVolume(Voice _voice, float _volume);
    float Volume(Voice _voice) const;
    void SetLoop(Voice _voice, bool _loop);
    // Moves the voice's volume linearly to _target over _seconds of game time; with _stopAtEnd the
    // voice stops when the fade ends. Setting a volume cancels the voice's fade.
    void Fade(Voice _voice, float _target, float _seconds, bool _stopAtEnd);
    bool IsFading(Voice _voice) const;
    size_t PlayingCount() const { return voices_.size(); }

    // Once a frame with the game-time delta: runs the fades and the playback clock, ends finished voices.
    void Advance(double _dt);
    // The application's pause: everything holds where it is.
    void SetPaused(bool _paused);
    bool Paused() const { return paused_; }

    // The mixer the engine's audio sources use. Until one is set, a virtual mixer serves.
    static Mixer& Current();
    // Setting one (or none) also forgets one still opening.
    static void SetCurrent(Mixer* _mixer);
    // A mixer still opening (a sound device, on a thread of its own, so that the start does not wait
    // for it): _ready says whether it is there, _take waits for it and gives it (none: no sound). The
    // first Current() takes it; until then nothing has been asked to sound.
    static void SetOpening(std::function<Mixer*()> _take, std::function<bool()> _ready);
    // The current mixer, or none while one is still opening (what only keeps the books need not wait).
    static Mixer* IfOpened();

  protected:
    // Fills the clip (length, sample data) from a file; false when it cannot be read.
    virtual bool Decode(AudioClip& _clip, const std::string& _file) = 0;
    virtual bool Start(Voice _voice, const AudioClip& _clip, float _volume, bool _loop) = 0;
    virtual void Halt(Voice _voice) = 0;
    virtual void ApplyVolume(Voice _voice, float _volume) = 0;
    virtual void ApplyPause(bool _paused) { (void)_paused; }
    // The output's own word that a voice has ended (an output that plays in real time may end a
    // voice earlier or later than the game clock says); true means ended.
    virtual bool OutputEnded(Voice _voice) const {
        (void)_voice;
        return false;
    }
    // Whether the game clock ends a voice at its clip's length (the virtual mixer), or only the
    // output's word does (a device that plays in real time and knows better).
    virtual bool ClockEndsVoices() const { return true; }

  private:
    struct VoiceState {
        ClipPtr clip;
        float volume = 1;
        bool loop = false;
        double position = 0;
        bool fading = false;
        float fadeFrom = 0, fadeTo = 0;
        double fadeTime = 0, fadeElapsed = 0;
        bool stopAtEnd = false;
    };
    VoiceState* Find(Voice _voice);
    const VoiceState* Find(Voice _voice) const;

    std::string contentRoot_ = "content";
    std::map<std::string, std::weak_ptr<const AudioClip>> cache_;
    std::map<Voice, VoiceState> voices_;
    Voice nextVoice_ = 1;
    bool paused_ = false;
};

} // namespace engine::audio
