#pragma once
#include "engine/core/Ref.h"
#include "escape/EscSaveCache.h"
#include "frame/SceneMain.h"

namespace game {

// A developer scene that shows a room outside the chapter flow, so authors can walk through it. Its
// state cache saves the room as play goes on and brings it back when the scene starts again, so
// progress in the room survives a quit.
class SceneRoomPreview : public SceneMain {
  public:
    engine::Ref<EscSaveCache> escCache;

    void OnInitializeScene() override;
    void OnStartScene() override;
    void OnClick_Back();
    void Fields(engine::FieldVisitor& _v) override { _v("escCache", escCache); }

  private:
    engine::Routine StartSequence();
};

} // namespace game
