#pragma once
#include <cstdint>

#include "data/StoredKeys.h"
#include "engine/core/Event.h"
#include "frame/Singleton.h"

namespace game {

// The player's options as stored: volumes in percent, vibration 1 (on) or anything else (off).
struct Options {
    int32_t bgm = 0;
    int32_t se = 0;
    int32_t vibrate = 0;

    bool isVibrate() const { return vibrate == 1; }
    void isVibrate(bool _on) { vibrate = _on ? 1 : 0; }

    template <class V> void Fields(V& _v) {
        _v("bgm", bgm);
        _v("se", se);
        _v("vibrate", vibrate);
    }
};

// The options in memory, kept in "SaveOption" as JSON; whoever applies them (the audio) listens.
class OptionData : public Singleton<OptionData> {
  public:
    static constexpr const char* Description =
        "The options in memory, applied to the audio manager and kept in \"SaveOption\".";
    static constexpr const char* ClassName = "OptionData";
    static constexpr const char* KeyOption = stored::SaveOption;
    static constexpr const char* KeySkipReadOnly = stored::SkipReadOnly;

    // What a first start holds, and what a member the stored options lack takes.
    static constexpr Options FirstStart{80, 100, 1};

    Options option = FirstStart;
    // Skip passes only the talks already read (off at first). Kept under a key of its own, so the
    // options record stays as it is.
    bool skipReadOnly = false;
    // Raised when the options are loaded and when the volumes are set; for every world, like the
    // options' readers (the audio layer listens, from its type registration).
    inline static engine::EventOf<Options> onChanged;

    static int GetVolumeBGM();
    static int GetVolumeSE();
    static void SetVolume(int _bgm, int _se);
    static bool IsVibrate();
    static void SetVibrate(bool _vibrate);
    static bool IsSkipReadOnly();
    static void SetSkipReadOnly(bool _on);
    static void SaveOption();
    static void ResetOption();

    void OnFirstFrame() override { Initialize(); }

    void Initialize();
    void Load();
    void Save();
    // Raises onChanged: the audio manager takes the volumes.
    void SetAudioManager();
};

} // namespace game
