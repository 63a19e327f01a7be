#pragma once
#include <string>

namespace engine {
class SceneObject;
}

namespace game {

// Placeholder of the audio manager until audio lands: the option volumes (0-1) and the call that applies
// them.
class AudioManager {
  public:
    inline static float bgmVolume = 1.0f;
    inline static float seVolume = 1.0f;
    inline static int volumeUpdates = 0;
    static void UpdateVolume() { ++volumeUpdates; }
    // Silent until audio lands.
    static void PlaySE(const std::string& _seName, float _volume = 1) {
        (void)_seName;
        (void)_volume;
    }
    static void PlaySE(const std::string& _seName, engine::SceneObject* _parent, float _volume = 1) {
        (void)_seName;
        (void)_parent;
        (void)_volume;
    }
    static bool PlayBGM(const std::string& _slot, const std::string& _bgm_name, bool _loop = true, float _volume = 1,
                        float _fade_time = 0, bool _force = false) {
        (void)_slot, (void)_bgm_name, (void)_loop, (void)_volume, (void)_fade_time, (void)_force;
        return false;
    }
    static bool StopBGM(const std::string& _slot, float _fade_time = 0) {
        (void)_slot, (void)_fade_time;
        return false;
    }
};

} // namespace game
