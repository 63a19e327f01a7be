#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "frame/Singleton.h"

namespace game {

struct Options;

// All music and sound effects of the game. The sources are content: one template per effect under
// "/System/Sounds/SE" (copied for every play, so an effect can overlap itself) and one source per music
// slot under "/System/Sounds/BGM".
class AudioManager : public Singleton<AudioManager> {
  public:
    static constexpr const char* Description = "All music and sound effects: effect templates under "
                                               "/System/Sounds/SE, music slots under /System/Sounds/BGM.";
    static constexpr const char* ClassName = "AudioManager";
    using AudioSource = engine::audio::AudioSource;

    // One running music fade of a slot.
    struct FadeInfo {
        bool isPlay = false;
        engine::Ref<AudioSource> audio;
        // Fade-in: the target volume; fade-out: the volume to give back to the source after the stop.
        float cacheVoludme = 0;
        engine::RoutineHandle coroutine;
    };

    inline static float masterVolume = 1.0f;
    inline static float bgmVolume = 0.7f;
    inline static float seVolume = 1.0f;

    std::map<std::string, engine::Ref<AudioSource>> seSources;
    std::map<std::string, engine::Ref<AudioSource>> bgmSources;
    std::map<std::string, FadeInfo> bgmFade;
    // Parent of every effect copy.
    inline static engine::Ref<engine::SceneObject> instance;
    // Effects started in the current frame, so that several requests in one frame sound once.
    std::map<std::string, engine::Ref<AudioSource>> playSeBuffer;

    static AudioSource* PlaySE(const std::string& _seName, float _volume = 1.0f);
    static AudioSource* PlaySE(const std::string& _seName, const engine::SceneObject* _parent,
                               float _volume = 1.0f);
    static bool PlayBGM(const std::string& _slot, const std::string& _bgm_name, bool _loop = true,
                        float _volume = 1.0f, float _fade_time = 0.0f, bool _force = false);
    static bool RestartBGM(const std::string& _slot, float _volume = 1.0f, float _fade_time = 0.0f);
    static bool StopBGM(const std::string& _slot, float _fade_time = 0.0f);
    static AudioSource* GetSEAudioSource(const std::string& _seName);
    static AudioSource* GetBGMAudioSource(const std::string& _slot);
    static void UpdateVolume();
    // The player's volumes (percent) become the music and effect volumes.
    static void ApplyOptions(const Options& _options);
    static bool IsFading(const std::string& _slot);

    void OnCreate() override;

  private:
    void StartFadePlay(const std::string& _slot, AudioSource* _audio, float _volume, float _fade_time);
    void StartFadeStop(const std::string& _slot, AudioSource* _audio, float _fade_time);
    void StopFadeCoroutine(const std::string& _slot);
    engine::Routine FadePlay(std::string _slot, engine::Ref<AudioSource> _audio, float _volume,
                             float _fade_time);
    engine::Routine FadeStop(std::string _slot, engine::Ref<AudioSource> _audio, float _fade_time);
    engine::Routine DestroyAfter(engine::Ref<engine::SceneObject> _copy, double _seconds);
    // The volume a running fade of the slot heads for (fade-in) or gives back (fade-out): the option
    // volume when it changed during the fade, else what the fade started with.
    float FadeVolume(const std::string& _slot, bool _isPlay, float _started) const;
    // Clears the effects of earlier frames from playSeBuffer.
    void ForgetEarlierFrames();

    uint64_t bufferFrame_ = 0;
};

} // namespace game
