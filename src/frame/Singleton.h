#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "frame/Debug.h"

namespace game {

// One component per program, found by the first read of Instance and kept while it lives.
// T names itself with `static constexpr const char* ClassName`.
template <class T> class Singleton : public engine::Component {
  public:
    static T* Instance() {
        if (T* live = instance_.get()) return live;
        if (auto* world = engine::World::CurrentOrNull()) instance_.Reset(world->FindComponent<T>());
        if (!instance_) {
            Debug::LogError(std::string("An instance of ") + T::ClassName +
                            " is needed in the scene, but there is none.");
        }
        return instance_.get();
    }
    // The recorded instance without a search (and without the error line).
    static T* Peek() { return instance_.get(); }
    // The instance when one exists, searched for without the error line (for callers that go on
    // without one, as in scenes or tests that have none).
    static T* Find() {
        if (T* live = instance_.get()) return live;
        auto* world = engine::World::CurrentOrNull();
        if (!world || !world->FindComponent<T>(true)) return nullptr;
        return Instance();
    }

  private:
    inline static engine::Ref<T> instance_;
};

} // namespace game
