#include "engine/core/Event.h"

#include "engine/core/Object.h"

namespace engine {

void Event::Invoke() const {
    // A listener may change the list (a tap that rewires a button): call a snapshot.
    auto calls_ = calls;
    auto listeners = listeners_;
    for (auto& c : calls_)
        if (c.bound && c.target) c.bound();
    for (auto& l : listeners) l();
}

} // namespace engine
