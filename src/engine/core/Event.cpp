#include "engine/core/Event.h"

#include "engine/core/Object.h"

namespace engine {

void Event::Fire(const void* _arg) const {
    // A listener may change the list (a tap that rewires a button): call a snapshot.
    auto authored = calls;
    auto listeners = listeners_;
    for (auto& c : authored)
        if (c.bound && c.target)
            Heard([&] { c.bound(_arg); },
                  [&] {
                      std::string on = c.target ? c.target->Label() : std::string("a destroyed component");
                      return " [" + c.method + "] of [" + on + "]";
                  });
    for (auto& l : listeners)
        Heard(l, Unnamed);
    if (_arg) FireTyped(_arg);
}

} // namespace engine
