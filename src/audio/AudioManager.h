#pragma once

namespace game {

// Placeholder of the audio manager until audio lands: the option volumes (0-1) and the call that applies
// them.
class AudioManager {
  public:
    inline static float bgmVolume = 1.0f;
    inline static float seVolume = 1.0f;
    inline static int volumeUpdates = 0;
    static void UpdateVolume() { ++volumeUpdates; }
};

} // namespace game
