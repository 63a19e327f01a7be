#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "frame/SceneMain.h"

namespace engine {
class Content;
class SceneObject;
} // namespace engine

namespace game {

// The scene's EscWork starts the room: its state cache saves the room as play goes on and brings it back
// when the scene starts again, so progress in the room survives a quit. The room's end action shows
// `endPanel` over it, so the author sees the room was finished.
class SceneRoomPreview : public SceneMain {
  public:
    static constexpr const char* Description =
        "A developer scene that shows a room outside the chapter flow, so authors can walk through it.";
    // The room the scene file includes; UseRoom puts another in its place.
    static constexpr const char* DefaultRoom = "Rooms/TestRoom.yaml";

    engine::Ref<engine::SceneObject> endPanel;

    // Makes the preview show the room file _room (below the content folder, "Rooms/X.yaml"); false,
    // with why, when that is not a room file there.
    static bool UseRoom(engine::Content& _content, const std::string& _room, std::string& _error);

    void OnClick_Back();
    void OnCreate() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& _v) override;

  private:
    void ShowEnd(bool _clear);
};

} // namespace game
