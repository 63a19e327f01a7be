#pragma once
#include <string>

#include "frame/SceneMain.h"
#include "frame/Singleton.h"

namespace game {

// Performs every change from one scene to another: hooks, waits and the black fade, in a fixed order.
class SceneSequence : public Singleton<SceneSequence> {
  public:
    static constexpr const char* ClassName = "SceneSequence";

    static bool ChangeScene(const std::string& _sceneName, int _integer = 0, const std::string& _message = {},
                            bool _loading = false, bool _destroy = false, bool _force = false,
                            bool _fadeout = true);
    static bool ChangeSceneForce(const std::string& _sceneName, int _integer = 0,
                                 const std::string& _message = {}, bool _loading = false,
                                 bool _fadeout = true);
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

// The screen shown when no scene can be: it names the file that failed.
class SceneError : public SceneMain {
  public:
    void OnStartScene() override;
};

} // namespace game
