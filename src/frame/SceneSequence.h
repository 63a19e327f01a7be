#pragma once
#include <string>

#include "frame/SceneMain.h"
#include "frame/Singleton.h"

namespace game {

// How a scene change goes. By default the scene left is kept (under the sequencer, for a change back)
// and the next one loads beside what is loaded; every change the game asks for destroys and forces.
struct SceneChange {
    // Handed to the next scene (SceneMain's integer and message).
    int integer = 0;
    std::string message = {};
    bool loading = false;
    // The scene left, and every scene kept earlier (but "Scenes"), is destroyed rather than kept.
    bool destroy = false;
    // The next scene loads in single mode, replacing every loaded scene.
    bool force = false;
    // A fade to black before the scene is left (never from "Initialize").
    bool fadeout = true;
};

class SceneSequence : public Singleton<SceneSequence> {
  public:
    static constexpr const char* Description =
        "Performs every change from one scene to another: hooks, waits and the black fade, in a fixed order.";
    static constexpr const char* ClassName = "SceneSequence";

    static bool ChangeScene(const std::string& _sceneName, const SceneChange& _change = {});
    // ChangeScene with destroy and force.
    static bool ChangeSceneForce(const std::string& _sceneName, SceneChange _change = {});
    static bool StartScene();
    static void CancelChangeScene();

    static std::string previousScene();
    static std::string nowScene();
    static std::string nextScene();
    static SceneMain* sceneMain();
    static bool sceneChanging();

    void OnCreate() override;

  private:
    engine::Routine EndSequence(std::string _next);
    engine::Routine StartSequence();
    // Calls a scene hook; an exception from it is logged with the hook and the scene, and false returned.
    bool CallHook(const char* _hook, void (SceneMain::*_fn)());
    // The change to _scene can't be shown: log why, end the change and go on to one that can.
    void Fail(const std::string& _scene, const std::string& _why);
    // A plain screen naming the file that could not be shown, for when even the title fails.
    void ShowErrorScreen(const std::string& _file);
    void EndChange();

    std::string previousScene_;
    std::string nowScene_;
    std::string nextScene_;
    engine::Ref<SceneMain> sceneMain_;
    bool destroy_ = false;
    bool force_ = false;
    bool loading_ = false;
    bool changing_ = false;
    bool fadeout_ = true;
    // Counts begun changes, so the start routine can tell whether OnStartScene began a new one.
    int changeSerial_ = 0;
    // The change whose next scene began its start routine (its main component was enabled).
    int startedSerial_ = 0;
};

class SceneError : public SceneMain {
  public:
    static constexpr const char* Description =
        "The screen shown when no scene can be: it names the file that failed.";
    void OnStartScene() override;
};

} // namespace game
