#pragma once
#include <string>

#include "frame/Singleton.h"

namespace game {

class SystemRoot : public Singleton<SystemRoot> {
  public:
    static constexpr const char* Description =
        "The boot object's component: frame rate, touch mode, screen measure and the start-up flag.";
    static constexpr const char* ClassName = "SystemRoot";

    int frameRate = 60;
    // True from program start until the boot routine clears it; every scene's start waits on it.
    inline static bool initializing = true;

    // The persistent data directory, or "{dir}/{_path}".
    static std::string GetLocalSavePath(const std::string& _path = {});

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnApplicationPause(bool _paused) override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("frameRate", frameRate, engine::FieldHint::Range(1, 240).Note("frames a second the game aims at"));
    }

  private:
    engine::Routine InitializeSequence();
};

} // namespace game
