#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/ScrollRect.h"
#include "frame/SceneMain.h"

namespace game {

// The character gallery: a selection of character buttons, each unlocked by a cleared chapter, with one
// unlocked character drawn per visit as the navigator, and a detail screen per character.
class SceneProfile : public SceneMain {
  public:
    static constexpr const char* Description = "The character gallery: characters unlocked by cleared "
                                               "chapters, a navigator drawn per visit, a detail screen each.";
    struct ProfileChara {
        std::string name;
        std::string detail;
        // The chapter whose clear unlocks the character; empty: always unlocked.
        std::string conditionChapter;
        engine::Ref<engine::SceneObject> navigator;
        engine::Ref<engine::SceneObject> detailChara;
        engine::Ref<engine::SceneObject> icon;
        engine::Ref<engine::SceneObject> question;
        engine::Ref<engine::ui::Button> button;
        void Fields(engine::FieldVisitor& _v);
        bool IsUnlocked() const;
    };

    // Between fading out and refreshing, and the fades either side.
    static constexpr float SwitchFadeSeconds = 0.3f;

    inline static engine::Ref<SceneProfile> Instance;

    engine::Ref<engine::SceneObject> safePanel;
    engine::Ref<engine::SceneObject> bezel;
    std::vector<ProfileChara> profiles;
    engine::Ref<engine::SceneObject> panelSelect1, panelSelect2;
    engine::Ref<engine::SceneObject> buttonBack;
    engine::Ref<engine::SceneObject> panelDetail;
    engine::Ref<engine::SceneObject> buttonClose;
    engine::Ref<engine::ui::Text> textName, textDetail;
    engine::Ref<engine::ui::ScrollRect> scrollDetail;
    int navigatorIndex = -1;

    void OnClickProfile(engine::ui::Button* _btn);
    void OnClickCloseDetail();
    void OnClickBackHome();

    // The selection screen as the progress unlocks it; the navigator is drawn on the visit's first call.
    void RefreshSelect();
    void RefreshDetail(const ProfileChara& _chara);
    // The draw of the navigator repeats from a seed (tests).
    static void SeedNavigator(uint32_t _seed);
    // One uniform draw from 0 to _count - 1 (_count > 0).
    static int DrawNavigator(int _count);

    void OnCreate() override;
    void OnInitializeScene() override { navigatorIndex = -1; }
    void OnReadyScene() override;
    void OnStartScene() override;
    void OnScreenChanged() override { FitToSafeArea(); }
    void Fields(engine::FieldVisitor& _v) override;

  private:
    // The panel to the safe area and the corner buttons clear of a notch (again when a phone turns).
    void FitToSafeArea();
    float buttonInset_ = 0; // screen pixels the corner buttons were moved in by
    // Towards a character's detail (_chara >= 0) or back to the selection (-1).
    engine::Routine SwitchRoutine(int _chara);
    void StartSwitch(int _chara);
    engine::RoutineHandle switch_;
};

} // namespace game
