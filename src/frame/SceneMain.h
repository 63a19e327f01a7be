#pragma once
#include <functional>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "frame/Debug.h"

namespace game {

// The sequencer calls these hooks in order.
class SceneMain : public engine::Component {
  public:
    static constexpr const char* Description =
        "Base of each scene's main component; a scene whose top-level object carries it can be changed to.";
    // Hold flags: while one is true the sequencer waits at that step.
    bool initializing = false;
    bool ending = false;
    bool destroying = false;

    // The argument handed to the next scene.
    static int integer() { return integer_; }
    static const std::string& message() { return message_; }
    static void SetNextSceneArgument(int _integer, const std::string& _message);

    void OnEnable() override;
    virtual void OnInitializeScene() {}
    virtual void OnReadyScene() {}
    virtual void OnStartScene() {}
    virtual void OnEndScene() {}
    virtual void OnDestroyScene() {}
    // Calls _proc once after _delay seconds of game time.
    virtual void DelayProc(float _delay, std::function<void()> _proc);

  protected:
    virtual engine::Routine DelayRoutine(float _delay, std::function<void()> _proc);

  private:
    inline static int integer_ = 0;
    inline static std::string message_;
};

} // namespace game
