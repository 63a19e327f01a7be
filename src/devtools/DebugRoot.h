#pragma once
#include <optional>
#include <string>

#include "engine/ui/Button.h"
#include "frame/Singleton.h"
#include "ui/DialogMessage.h"

namespace engine {
class World;
}

namespace game {

// What the command line asks of the developer panel at start, over its authored switches.
struct DebugStartSwitches {
    bool deleteSaveData = false;
    std::optional<bool> banner;
};

// The developer panel of development builds, kept for the whole run: saved-data reset, the banner test
// dialog, and switches applied at start. Developer mode means that one exists.
class DebugRoot : public Singleton<DebugRoot> {
  public:
    static constexpr const char* Description =
        "The developer panel of development builds (Devtools/DebugRoot.yaml): saved-data reset, the banner "
        "test dialog, start-up switches.";
    static constexpr const char* ClassName = "DebugRoot";
    static constexpr const char* ConfirmDelete = "セーブデータを削除しますか？";
    static constexpr const char* DeletedNotice = "セーブデータを削除しました。\nアプリを再起動してください。";
    // The panel's own file, which only a development build adds to the boot scene.
    static constexpr const char* PanelFile = "Devtools/DebugRoot.yaml";

    engine::Ref<engine::SceneObject> safePanel;
    bool showDebug = true;
    engine::Ref<engine::ui::Button> debugButtonTitle, debugButtonHome;
    engine::Ref<DialogMessageYesNo> dialogYesNo;
    engine::Ref<DialogMessageOK> dialonoOk;
    bool setBannlerFlag = false;
    bool bannerFlagStatus = false;
    bool deleteSaveData = false;

    using StartSwitches = DebugStartSwitches;
    // Adds the panel to the boot scene when that loads (development builds call this before it).
    static void Install(engine::World& _world, StartSwitches _switches);

    static bool IsDebug();
    // "A/B/C": the names of the object and its ancestors, outermost first; "" for none.
    static std::string GetPath(const engine::SceneObject* _obj);
    void HideDebug();
    void OnClickDeleteSaveData();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& _v) override;

  private:
    void OnSceneLoaded(const std::string& _scene);
    inline static StartSwitches switches_;
};

} // namespace game
