#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class World;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Condition };

// Book-keeping of one running routine, shared by the scheduler and every handle to it.
struct RoutineState {
    coro::coroutine_handle<> handle;
    World* world = nullptr;
    Component* owner = nullptr;
    std::shared_ptr<AliveToken> ownerAlive; // the owner's token: a routine never resumes on a dead owner
    std::string name;
    WaitKind wait = WaitKind::None;
    uint64_t waitFrame = 0;         // frame in which the wait began
    double resumeAt = 0;            // game time, for Seconds
    std::function<bool()> releases; // for Condition: resume once it returns true
    bool done = false;
    bool stopRequested = false;
    bool running = false;
};

// What a component keeps to ask after or stop one routine.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> _s) : state_(std::move(_s)) {}
    bool IsRunning() const { return state_ && !state_->done; }
    const std::string& Name() const;
    const std::shared_ptr<RoutineState>& State() const { return state_; }
    explicit operator bool() const { return state_ != nullptr; }

  private:
    std::shared_ptr<RoutineState> state_;
};

// The return type of a routine: a C++20 coroutine started on a component with StartRoutine.
class Routine {
  public:
    struct promise_type {
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept {
            state->done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };

    Routine(Routine&& _o) noexcept : handle_(_o.handle_) { _o.handle_ = nullptr; }
    Routine& operator=(Routine&& _o) noexcept {
        if (this != &_o) {
            if (handle_) handle_.destroy();
            handle_ = _o.handle_;
            _o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine over to the scheduler.
    coro::coroutine_handle<promise_type> Release() {
        auto h = handle_;
        handle_ = nullptr;
        return h;
    }

  private:
    explicit Routine(coro::coroutine_handle<promise_type> _h) : handle_(_h) {}
    coro::coroutine_handle<promise_type> handle_;
};

// The waits. Their await_suspend is out of line on purpose: inlined into a routine that waits on two
// branches, clang 14 crashes splitting the coroutine at -O2 (the browser build's compiler).
namespace wait {

uint64_t CurrentFrame(World* _world);
double CurrentTime(World* _world);

// Resume in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> _h) const;
    void await_resume() const noexcept {}
};

// Resume after this frame has been rendered.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> _h) const;
    void await_resume() const noexcept {}
};

// Resume in the first later frame whose game time is at least now + seconds.
struct Seconds {
    double seconds;
    explicit Seconds(double _s) : seconds(_s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> _h) const;
    void await_resume() const noexcept {}
};

// Waits as long as the condition holds; goes on at once when it does not.
struct While {
    std::function<bool()> condition;
    explicit While(std::function<bool()> _c) : condition(std::move(_c)) {}
    bool await_ready() const { return !condition(); }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> _h);
    void await_resume() const noexcept {}
};

// Waits until the condition holds.
struct Until {
    std::function<bool()> condition;
    explicit Until(std::function<bool()> _c) : condition(std::move(_c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> _h);
    void await_resume() const noexcept {}
};

// Waits for another routine to finish.
struct Finish {
    RoutineHandle other;
    explicit Finish(RoutineHandle _o) : other(std::move(_o)) {}
    bool await_ready() const { return !other.IsRunning(); }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> _h);
    void await_resume() const noexcept {}
};

} // namespace wait
} // namespace engine
