#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {
class TypeRegistry;
}

namespace engine::audio {

// A sound attached to a scene object: a clip, a volume and a loop flag, played through the current
// mixer. Copying the object copies the settings; each copy plays on its own voice, so copies overlap.
class AudioSource : public Component {
  public:
    static constexpr const char* Description =
        "A sound on a scene object: a clip, a volume and a loop flag; copies play on voices of their own.";
    // The clip: loaded from the authored asset path on first use, or set by code.
    ClipPtr Clip();
    void SetClip(ClipPtr _clip);
    // Its clip is loaded again at the next play (its file changed).
    void ReloadClip() {
        clip_.reset();
        clipLoaded_ = false;
    }
    const std::string& ClipPath() const { return clipPath_; }

    // Starts the clip from its beginning (a voice still playing is stopped first).
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip; 0 when not playing.
    float Time() const;

    float Volume() const { return volume_; }
    // Applies at once to a playing voice (and ends a fade the mixer was running on it).
    void SetVolume(float _volume);
    bool Loop() const { return loop_; }
    // Applies to the next Play (the window's mixer cannot change a running voice's loop).
    void SetLoop(bool _loop);
    bool PlayOnAwake() const { return playOnAwake_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& _v) override {
        _v("clip", clipPath_, FieldHint::Asset().Note("the sound file below content/ (OGG or WAV)"));
        _v("volume", volume_, FieldHint::Range(0, 1).Note("0 silent, 1 as recorded"));
        _v("loop", loop_, FieldHint{}.Note("play again from the start at the end"));
        _v("playOnAwake", playOnAwake_, FieldHint{}.Note("play when the object is shown (ambience)"));
    }

  private:
    std::string clipPath_;
    float volume_ = 1;
    bool loop_ = false;
    // Sounds here are mostly templates that code plays; authors turn this on for ambience.
    bool playOnAwake_ = false;
    ClipPtr clip_;
    bool clipLoaded_ = false;
    Voice voice_ = 0;
};

// Moves the current mixer with the game clock once a frame and holds it while the game is paused.
class AudioSystem : public WorldSystem {
  public:
    explicit AudioSystem(World& _world) : world_(_world) {}
    void OnFrameEnd() override;

  private:
    World& world_;
};

// Registers the audio component types and installs the audio system on a world; the current mixer
// takes its assets from the world's content folder.
void Install(World& _world);
void RegisterTypes(TypeRegistry& _registry);

} // namespace engine::audio
