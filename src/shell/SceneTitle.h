#pragma once
#include "frame/SceneMain.h"

namespace game {

// The title scene. For now it proves the boot: it fades in and offers the preview of the test room.
class SceneTitle : public SceneMain {
  public:
    void OnInitializeScene() override;
    void OnReadyScene() override;
    void OnStartScene() override;
    void OnClick_Start();
};

} // namespace game
