#pragma once
#include <string>

namespace game {

// Placeholder of the audio manager until audio lands: the option volumes (0-1) and the call that applies
// them.
class AudioManager {
  public:
    inline static float bgmVolume = 1.0f;
    inline static float seVolume = 1.0f;
    inline static int volumeUpdates = 0;
    static void UpdateVolume() { ++volumeUpdates; }
    // Sound effects are silent until audio lands.
    static void PlaySE(const std::string& _seName, float _volume = 1) {
        (void)_seName;
        (void)_volume;
    }
};

} // namespace game
