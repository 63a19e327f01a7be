#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "frame/SceneMain.h"

namespace game {

class SceneEscape : public SceneMain {
  public:
    static constexpr const char* Description =
        "The escape scene's main component: builds the chapter's room, restores the escape in progress or "
        "starts it new, and at the end records the clear and goes home.";
    // Shown at home when a chapter's room could not be loaded; {0} is the chapter's identifier.
    static constexpr const char* LoadFailedMsg = "章のデータを読み込めませんでした。\n\n[{0}]";
    // How long a room without autoFadeIn may stay black before the log says so.
    static constexpr double NoFadeInWarningSeconds = 5;

    engine::Ref<engine::SceneObject> rootEsc;
    engine::Ref<EscSaveCache> escCache;
    // What the room's menu button does in this scene (the scene's content opens its menu).
    engine::Event onMenu;
    inline static engine::Ref<SceneEscape> Instance;
    bool continuePlay = true;
    std::string escapeID;
    engine::Ref<engine::SceneObject> escObject;
    engine::Ref<EscSystem> escSystem;
    bool cacheBanner = false;

    static void PlayEscape(const std::string& _escapeID, bool _restart, bool _fadeout = true);
    static void EndEscape(bool _clear, bool _deleteCache);

    // A chapter whose room could not be loaded in this run: story episodes are not started again by
    // themselves, or home and this scene would hand the failure to each other for ever.
    static bool FailedInThisRun(const std::string& _escapeID);
    // The chapter whose failure home has not told yet; true once, then the notice is taken.
    static bool TakeFailureNotice(std::string& _escapeID);
    // Forgets the failures of the run (a new program run; tests).
    static void ResetFailures();

    // Builds the chapter's room under rootEsc and connects it to the cache; false when there is none.
    bool LoadEscape(const std::string& _escapeID);

    void OnCreate() override { Instance = this; }
    void OnInitializeScene() override;
    void OnStartScene() override;
    void OnDestroyScene() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("rootEsc", rootEsc, engine::FieldHint{}.Note("where the room is built, fitted to the safe area"));
        _v("escCache", escCache, engine::FieldHint{}.Note("the escape in progress's state cache"));
        _v("onMenu", onMenu, engine::FieldHint{}.Note("what the room's menu button runs (the scene's menu)"));
    }

  private:
    engine::Routine StartSequence();
    void ReturnHome();
    inline static std::vector<std::string> failed_;
    inline static std::string notice_;
};

} // namespace game
