#pragma once
#include <exception>
#include <string>
#include <vector>

namespace engine {

class Component;

// What a walk that calls hooks needs: the hooks may add, remove and reorder the very lists it walks,
// and may throw.

// A copy of a list that a walk goes over, kept on a stack shared by nested walks. The hooks the walk
// calls may change the list; what they remove stays readable until the end of the frame.
template <class T> class Snapshot {
  public:
    template <class List> Snapshot(std::vector<T*>& _stack, const List& _list) : stack_(_stack) {
        begin_ = _stack.size();
        for (auto& e : _list)
            _stack.push_back(&*e);
        end_ = _stack.size();
    }
    ~Snapshot() { stack_.resize(begin_); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    size_t size() const { return end_ - begin_; }
    T* operator[](size_t _i) const { return stack_[begin_ + _i]; }

  private:
    std::vector<T*>& stack_;
    size_t begin_, end_;
};

// The text of an exception in flight or caught.
std::string Describe(const std::exception_ptr& _e);
// "OnCreate of [Type on Path/To/Object] threw: ..." as one error line.
void LogHookThrew(const Component* _c, const char* _hook, const std::exception_ptr& _e);

// A hook call is an exception boundary: a throw is one error line naming the hook and its component,
// and the walk goes on. False when it threw.
template <class F> bool GuardHook(const Component* _c, const char* _hook, F&& _call) {
    try {
        _call();
        return true;
    } catch (...) {
        LogHookThrew(_c, _hook, std::current_exception());
        return false;
    }
}

} // namespace engine
