#pragma once
#include "frame/SceneMain.h"

namespace game {

// A developer scene that shows a room outside the chapter flow, so authors can walk through it.
class SceneRoomPreview : public SceneMain {
  public:
    void OnInitializeScene() override;
    void OnStartScene() override;
    void OnClick_Back();
};

} // namespace game
