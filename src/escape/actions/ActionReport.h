#pragma once
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "escape/EscSaveCache.h"

namespace game {

// Reports one run of an action to the state cache as running for as long as it lives. Held inside a
// routine (or handed to one as its argument, so that it also ends when the routine cannot start), it
// ends the report when the routine is cut off (its object deactivated), so saves never stay held.
class ActionReport {
  public:
    explicit ActionReport(EscAction* _action) : action_(_action) { EscSaveCache::StartAction(_action); }
    ~ActionReport() { End(); }
    ActionReport(ActionReport&& _other) noexcept : action_(std::exchange(_other.action_, {})) {}
    ActionReport(const ActionReport&) = delete;
    ActionReport& operator=(const ActionReport&) = delete;
    ActionReport& operator=(ActionReport&&) = delete;
    void End() {
        if (auto* a = std::exchange(action_, {}).get()) EscSaveCache::EndAction(a);
    }

  private:
    engine::Ref<EscAction> action_;
};

// Takes back what an effect has done so far when it is cut off before it is done: an effect either
// completes its consequences or leaves none. Hand it to the routine as an argument, so it also acts
// when the routine cannot start.
class Undo {
  public:
    explicit Undo(std::function<void()> _undo) : undo_(std::move(_undo)) {}
    Undo(Undo&& _other) noexcept : undo_(std::exchange(_other.undo_, {})) {}
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    Undo& operator=(Undo&&) = delete;
    ~Undo() {
        if (auto undo = std::exchange(undo_, {})) undo();
    }
    // The effect got through: nothing to take back.
    void Done() { undo_ = {}; }

  private:
    std::function<void()> undo_;
};

// Holds what the state cache records of some components (a gimmick and the items its effect takes) as
// it was when the effect began, for as long as it lives: a save taken during the effect records the room
// before it. Done() records their states as they are once the effect got through; cut off, the effect
// is taken back (Undo) and the states recorded before it stay. Hand it to the routine as an argument.
class StateHold {
  public:
    explicit StateHold(std::initializer_list<EscObject*> _held) {
        for (auto* esc : _held) {
            if (!esc) continue;
            EscSaveCache::HoldState(esc);
            held_.emplace_back(esc);
        }
    }
    StateHold(StateHold&& _other) noexcept : held_(std::exchange(_other.held_, {})) {}
    StateHold(const StateHold&) = delete;
    StateHold& operator=(const StateHold&) = delete;
    StateHold& operator=(StateHold&&) = delete;
    ~StateHold() { Release(false); }
    void Done() { Release(true); }

  private:
    void Release(bool _record) {
        for (auto& esc : std::exchange(held_, {}))
            EscSaveCache::ReleaseState(esc.get(), _record);
    }
    std::vector<engine::Ref<EscObject>> held_;
};

// Actions asked to open in a dialog that shows another: they wait in order, each reported as running
// meanwhile, so none is lost and no save falls between them.
template <class T> class WaitingActions {
  public:
    void Add(T* _action) {
        EscSaveCache::StartAction(_action);
        list_.emplace_back(_action);
    }
    // Opens the waiting ones in order while the dialog is free (_busy false).
    template <class Busy, class Open> void OpenNext(Busy _busy, Open _open) {
        while (!_busy() && !list_.empty()) {
            engine::Ref<T> next = list_.front();
            list_.erase(list_.begin());
            if (!next) continue;
            _open(next.get());
            EscSaveCache::EndAction(next.get()); // its report from the wait; opening made its own
        }
    }
    // The dialog went away: none of them can open.
    void Drop() {
        for (auto& waiting : list_)
            EscSaveCache::EndAction(waiting.get());
        list_.clear();
    }

  private:
    std::vector<engine::Ref<T>> list_;
};

// True when every set gimmick is solved; empty slots are skipped, so none set gives true.
bool GimmicksSolved(const std::vector<engine::Ref<EscGimmick>>& _gimmicks);

// Runs an action if it is set.
inline void Run(const engine::Ref<EscAction>& _action) {
    if (auto* a = _action.get()) a->Execute();
}

} // namespace game
