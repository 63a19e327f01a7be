#pragma once
#include <string>
#include <vector>

#include "data/GameData.h"
#include "frame/SceneMain.h"
#include "shell/DialogMenu.h"
#include "shell/DialogSelectChapter.h"
#include "shell/DialogStartChapter.h"
#include "ui/DialogMessage.h"

namespace game {

// The hub between chapters: plays the opening and the bonus episodes, shows the chapter artwork, and
// leads a chosen chapter through its questions into the escape scene.
class SceneHome : public SceneMain {
  public:
    static constexpr const char* Description = "The hub between chapters: the opening and bonus episodes, "
                                               "the chapter artwork, and the way into a chapter.";
    static constexpr const char* OpeningID = "Vesk.Opening";
    static constexpr const char* CantPlayChapter =
        "この章はまだプレイできません。\n\nプレイ条件:\n{0}をクリア";
    // A chapter locked only by a stored flag: the player still learns that the tap was heard.
    static constexpr const char* CantPlayNotice = "この章はまだプレイできません。";
    // From the answer to the change of scene.
    static constexpr float StartFadeSeconds = 3;

    struct SwitchImage {
        std::string escapeID;
        engine::Ref<engine::SceneObject> image;
        engine::Ref<engine::SceneObject> imageCleared;
        void Fields(engine::FieldVisitor& _v) {
            _v("escapeID", escapeID,
               engine::FieldHint::Names("chapter").Note("the chapter whose clear switches the pictures"));
            _v("image", image, engine::FieldHint{}.Note("shown while that chapter is not cleared"));
            _v("imageCleared", imageCleared, engine::FieldHint{}.Note("shown once it is cleared"));
        }
    };

    inline static engine::Ref<SceneHome> Instance;

    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::SceneObject> loading;
    engine::Ref<engine::ui::Button> buttonContinue;
    engine::Ref<DialogSelectChapter> dialogChapter;
    engine::Ref<DialogStartChapter> dialogStart;
    engine::Ref<DialogOption> dialogOption;
    engine::Ref<DialogMessageYesNo> dialogYesNo;
    engine::Ref<DialogMessageOK> dialogOK;
    std::vector<SwitchImage> images;

    void OnClickSelect();
    void OnClickContinue();
    void OnClickOption();
    void ConfirmSelectEscape(const std::string& _escapeID);
    void ConfirmStartEscape(const std::string& _escapeID, bool _confirmDelete);
    void StartEscapeFromHome(const std::string& _escapeID, bool _restart);
    void Refresh();
    // The bonus chapter to play now: the latest clear's bonus when it is cleared and the bonus playable.
    static std::string GetBonusID();
    bool IsStarting() const { return starting; }
    // The catalogue entry, or one that names a chapter the catalogue no longer has by its identifier.
    static EscapeInfo InfoOf(const std::string& _escapeID);

    void OnCreate() override { Instance = this; }
    // The screen is right before it is first seen, whatever fades in over it.
    void OnInitializeScene() override { Refresh(); }
    void OnReadyScene() override;
    void OnScreenChanged() override { OnReadyScene(); }
    void OnStartScene() override;
    void Fields(engine::FieldVisitor& _v) override;

  private:
    engine::Routine OpeningRoutine();
    engine::Routine BonusRoutine();
    engine::Routine StartEscape(std::string _escapeID, bool _restart);
    void Notice(const std::string& _message);
    bool starting = false;
};

} // namespace game
