#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;

// A listener list that content can fill with component methods registered by name.
class Event {
public:
    struct Call {
        Ref<Component> target;
        std::string method;
        std::function<void()> bound; // set by the loader from the type registry
    };

    void AddListener(std::function<void()> _listener) { listeners_.push_back(std::move(_listener)); }
    // Removes the authored calls too: "its only listener" must mean exactly one.
    void RemoveAllListeners() {
        listeners_.clear();
        calls.clear();
    }
    size_t ListenerCount() const { return listeners_.size() + calls.size(); }
    void Invoke() const;

    std::vector<Call> calls; // authored

private:
    std::vector<std::function<void()>> listeners_;
};

// The same, with one argument (toggles, sliders, input fields).
template <class Arg>
class EventOf {
public:
    void AddListener(std::function<void(Arg)> _listener) { listeners_.push_back(std::move(_listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    void Invoke(Arg _arg) const {
        auto copy = listeners_;
        for (auto& l : copy) l(_arg);
    }

private:
    std::vector<std::function<void(Arg)>> listeners_;
};

} // namespace engine
