#pragma once
#include <exception>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;

// A listener list that content can fill with component methods registered by name.
// Authored calls take no argument, or the event's argument (EventOf<A>).
class Event {
  public:
    struct Call {
        Ref<Component> target;
        std::string method;
        // Set by the loader from the type registry; receives a pointer to the argument (none for Event).
        std::function<void(const void*)> bound;
    };

    Event() = default;
    virtual ~Event() = default;

    void AddListener(std::function<void()> _listener) { listeners_.push_back(std::move(_listener)); }
    // Removes the authored calls too: "its only listener" must mean exactly one.
    void RemoveAllListeners() {
        listeners_.clear();
        calls.clear();
        ClearTyped();
    }
    size_t ListenerCount() const { return listeners_.size() + calls.size() + TypedCount(); }
    void Invoke() const { Fire(nullptr); }
    // The argument type authored calls may take (void: none).
    virtual std::type_index ArgType() const { return typeid(void); }

    std::vector<Call> calls; // authored

  protected:
    void Fire(const void* _arg) const;
    // One listener that throws must not keep the others from hearing, nor end the frame.
    // `_who` names an authored listener, only when it is needed.
    template <class F, class W> static void Heard(F&& _call, W&& _who) {
        try {
            _call();
        } catch (const std::exception& e) {
            Log::Error("listener" + _who() + " threw: " + e.what());
        } catch (...) {
            Log::Error("listener" + _who() + " threw: unknown exception");
        }
    }
    static std::string Unnamed() { return {}; }
    virtual void FireTyped(const void*) const {}
    virtual void ClearTyped() {}
    virtual size_t TypedCount() const { return 0; }

  private:
    std::vector<std::function<void()>> listeners_;
};

// An event with one argument (toggles, sliders, input fields, scroll views).
template <class Arg> class EventOf : public Event {
  public:
    using Event::AddListener;
    void AddListener(std::function<void(Arg)> _listener) { typed_.push_back(std::move(_listener)); }
    void Invoke(const Arg& _arg) const { Fire(&_arg); }
    std::type_index ArgType() const override { return typeid(Arg); }

  protected:
    void FireTyped(const void* _arg) const override {
        auto copy = typed_;
        for (auto& l : copy)
            Heard([&] { l(*static_cast<const Arg*>(_arg)); }, Unnamed);
    }
    void ClearTyped() override { typed_.clear(); }
    size_t TypedCount() const override { return typed_.size(); }

  private:
    std::vector<std::function<void(Arg)>> typed_;
};

} // namespace engine
