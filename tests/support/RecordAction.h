#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "escape/EscObject.h"
#include "escape/EscSaveCache.h"

namespace test {

// An action that notes the frame of each run, whether a watched object was shown then, and how many
// actions the state cache held as running.
class RecordAction : public game::EscAction {
  public:
    engine::Ref<engine::SceneObject> watch;
    std::vector<uint64_t> frames;
    bool watchedShown = false;
    size_t runningActions = 0;
    void Execute() override {
        frames.push_back(GetWorld().GetTime().frameCount);
        watchedShown = watch && watch->ActiveSelf();
        if (auto* c = game::EscSaveCache::instance.get()) runningActions = c->listAction.size();
    }
    void Fields(engine::FieldVisitor& _v) override { _v("watch", watch); }
};

} // namespace test
