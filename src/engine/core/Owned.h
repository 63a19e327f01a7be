#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

namespace detail {
// Who a callback belongs to, for the line that says it was dropped.
std::string OwnerLabel(const Component* _owner);
std::string OwnerLabel(const SceneObject* _owner);
// Development builds say when a callback outlived its owner; others stay quiet.
void DroppedCallback(const std::string& _label);

template <class Fn> struct OwnedCall;
template <class R, class... Args> struct OwnedCall<std::function<R(Args...)>> {
    template <class Owner, class F>
    static std::function<R(Args...)> Make(Ref<Owner> _owner, std::string _label, F _fn) {
        return [owner = std::move(_owner), label = std::move(_label),
                fn = std::move(_fn)](Args... _args) mutable -> R {
            if (!owner) {
                DroppedCallback(label);
                if constexpr (std::is_void_v<R>)
                    return;
                else
                    return R{};
            }
            return fn(std::forward<Args>(_args)...);
        };
    }
};
} // namespace detail

// A callback held by its owner (a component or an object) through a handle: once the owner is
// destroyed, calling it does nothing (a non-void result is its default value). A dialog or a request
// that outlives the scene that asked for it can then never call into freed memory:
//     dialog->Open(engine::Owned(this, [this](bool _yes) { OnAnswer(_yes); }));
template <class Owner, class F>
auto Owned(Owner* _owner, F _fn) -> decltype(std::function{std::declval<F>()}) {
    using Fn = decltype(std::function{std::declval<F>()});
    std::string label = _owner ? detail::OwnerLabel(_owner) : std::string("none");
    return detail::OwnedCall<Fn>::Make(Ref<Owner>(_owner), std::move(label), std::move(_fn));
}

} // namespace engine
