#pragma once
#include "frame/SceneMain.h"

namespace game {

// The scene's EscWork starts the room: its state cache saves the room as play goes on and brings it back when
// the scene starts again, so progress in the room survives a quit.
class SceneRoomPreview : public SceneMain {
  public:
    static constexpr const char* Description =
        "A developer scene that shows a room outside the chapter flow, so authors can walk through it.";
    void OnClick_Back();
};

} // namespace game
