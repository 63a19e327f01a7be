#pragma once
#include "frame/SceneMain.h"
#include "frame/SceneNames.h"

namespace game {

// The first scene: turns the screen black and goes on to the title.
class SceneInitialize : public SceneMain {
  public:
    inline static engine::Ref<SceneInitialize> Instance;
    // The scene the game goes on to; a developer may start at another one (--scene).
    inline static std::string firstScene = scenes::Title;
    void OnCreate() override { Instance = this; }
    void OnInitializeScene() override;
    void OnStartScene() override;
};

} // namespace game
