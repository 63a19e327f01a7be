#pragma once
#include <string>
#include <vector>

#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"

namespace engine {
class World;
}

namespace game {

// Runs a room placed directly in a work scene, outside the chapter flow: the saved escape or the start
// view, the banner and a simulated notch to try the layout with, and the room's talk list for the
// developers.
class EscWork : public engine::Component {
  public:
    static constexpr const char* Description =
        "Runs a room placed in a work scene: the saved escape or the start view, banner and notch switches, "
        "the talk list for the developers.";
    engine::Ref<engine::SceneObject> panel, bannerArea;
    bool showBanner = false;
    bool deleteSave = false;
    bool autoLoad = false;
    engine::Ref<EscSystem> escSystem;
    engine::Ref<EscSaveCache> escSave;
    bool outputTalkList = false;

    // The simulated phone of SwitchSafeArea: a 2436 x 1125 screen with a notch on the left.
    static constexpr float DeviceWidth = 2436, DeviceHeight = 1125;
    static constexpr float SafeX = 132, SafeY = 63, SafeWidth = 2172, SafeHeight = 1062;

    void SwitchBanner();
    void SwitchSafeArea();

    // The talk list's speaker table and folder: settings of the development build.
    static std::vector<std::string> TalkNames();
    static std::string TalkListFolder();
    // Writes the talk list of the room below _root to _file; false (logged) when it can't.
    static bool WriteTalkList(const engine::SceneObject& _root, const std::string& _file);
    // Writes the talk list of a room file (Rooms/X.yaml) without playing it; the message says how it went.
    static bool ExportTalkList(engine::World& _world, const std::string& _room, const std::string& _file,
                               std::string& _message);

    void OnCreate() override;
    void OnFirstFrame() override;
    void Fields(engine::FieldVisitor& _v) override;

  private:
    engine::Routine StartRoom();
};

} // namespace game
