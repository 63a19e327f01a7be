#pragma once
#include <memory>

namespace engine {

// Shared by an object or component and every handle to it; cleared when the target is destroyed.
struct AliveToken {
    bool alive = true;
};

// A handle to an engine-owned object or component: reads as none once the target is destroyed.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* _target) { Reset(_target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& _other) : ptr_(_other.RawUnchecked()), token_(_other.Token()) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& _o) const { return get() == _o.get(); }
    bool operator==(const T* _p) const { return get() == _p; }

    void Reset(T* _target) {
        ptr_ = _target;
        token_ = _target ? _target->Token() : nullptr;
    }
    T* RawUnchecked() const { return ptr_; }
    const std::shared_ptr<AliveToken>& Token() const { return token_; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<AliveToken> token_;
};

} // namespace engine
