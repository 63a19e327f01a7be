#pragma once
#include "frame/SceneMain.h"
#include "frame/SceneNames.h"

namespace game {

class SceneInitialize : public SceneMain {
  public:
    static constexpr const char* Description =
        "The first scene's main component: turns the screen black and goes on to the title.";
    inline static engine::Ref<SceneInitialize> Instance;
    // The scene the game goes on to; a developer may start at another one (--scene).
    inline static std::string firstScene = scenes::Title;
    void OnCreate() override { Instance = this; }
    void OnInitializeScene() override;
    void OnStartScene() override;
};

} // namespace game
