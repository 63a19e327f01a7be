/*
 * Lets a scene start itself when enabled, and carries the argument across scene changes.
 */
#include "frame/SceneMain.h"

#include "frame/SceneSequence.h"

namespace game {

void SceneMain::SetNextSceneArgument(int _integer, const std::string& _message) {
    integer_ = _integer;
    message_ = _message;
}

// An override must call this one, or the sequencer never starts the scene.
void SceneMain::OnEnable() {
    SceneSequence::StartScene();
}

void SceneMain::DelayProc(float _delay, std::function<void()> _proc) {
    StartRoutine(DelayRoutine(_delay, std::move(_proc)));
}

engine::Routine SceneMain::DelayRoutine(float _delay, std::function<void()> _proc) {
    co_await engine::wait::Seconds(_delay);
    if (_proc) _proc();
}

} // namespace game
