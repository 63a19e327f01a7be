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
};

} // namespace game
