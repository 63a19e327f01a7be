#pragma once
#include <string>

#include "engine/core/Object.h"
#include "escape/EscObject.h"
#include "escape/EscSaveCache.h"
#include "escape/actions/ActionReport.h"
#include "frame/Debug.h"

namespace game {

// What every modal dialog of the room shares: whether it shows, and a dialog that cannot be shown
// (its object is hidden) refusing to open, with a log line, rather than waiting for a close that
// never comes. A dialog cut off while it shows (its object deactivated) is hidden at once.
class EscModalDialog : public engine::Component {
  public:
    // From the opening to the end of the closing.
    bool IsShowing() const { return showing_; }

    void OnDisable() override;

  protected:
    // The start of an opening: false, with "<kind> dialog is hidden, <kind> passed by [<where>]",
    // when the dialog cannot be shown; otherwise it shows from here on.
    bool BeginShow(const std::string& _where);
    // The end of a closing.
    void EndShow() { showing_ = false; }
    // The dialog's name in its log lines ("message", "talk").
    virtual const char* Kind() const = 0;
    // Puts the dialog's window away at once (no animation).
    virtual void HideNow() {}
    // Called when the dialog is cut off while it shows, after it was hidden.
    virtual void CutOff() {}

  private:
    bool showing_ = false;
};

// A room dialog that plays one action at a time (a message, a talk, a quiz): an action opened while
// another shows waits in order; from the opening to the end of the closing the action is reported
// as running, so no save falls between it and what it leads to; its follow-up runs once it closed.
// A dialog builds on it with Show (its own opening), PassBy (an action it cannot show) and calls
// Closed at the end of its closing.
template <class T> class EscActionDialog : public EscModalDialog {
  public:
    void Open(T* _action) {
        if (!_action) return;
        if (IsShowing()) {
            waiting_.Add(_action);
            return;
        }
        std::string why = Unshowable(_action);
        if (!why.empty()) {
            Debug::LogWarning(why + " [" + _action->Object()->Path() + "]");
            return PassBy(_action);
        }
        if (!BeginShow(_action->Object()->Path())) return PassBy(_action);
        EscSaveCache::StartAction(_action);
        shown_ = _action;
        Show(_action);
    }

  protected:
    // The dialog's own opening of an action; it shows from here until Closed.
    virtual void Show(T* _action) = 0;
    // An action that cannot be shown: what of it runs all the same (its follow-up at least).
    virtual void PassBy(T* _action) = 0;
    // Why the action cannot be shown at all (broken content), or empty.
    virtual std::string Unshowable(T*) { return {}; }

    // When a closed action's follow-up runs: while the action still counts as running (an action it
    // chains is running before this one stops), or once it has stopped.
    enum class FollowUp { WhileRunning, AfterRunning };
    // The end of the closing: the follow-up runs, the action stops running, the next waiting opens.
    void Closed(T* _action, FollowUp _when) {
        EndShow();
        shown_ = {};
        if (_when == FollowUp::AfterRunning) EscSaveCache::EndAction(_action);
        if (_action)
            if (auto* a = _action->postAction.get()) a->Execute();
        if (_when == FollowUp::WhileRunning) EscSaveCache::EndAction(_action);
        waiting_.OpenNext([this] { return IsShowing(); },
                          [this](EscAction* _next) { Open(static_cast<T*>(_next)); });
    }

    void CutOff() override {
        EscSaveCache::EndAction(shown_.get());
        shown_ = {};
    }
    void OnDisable() override {
        // Routines die with the object; an action cut short must not keep blocking the automatic save.
        waiting_.Drop();
        EscModalDialog::OnDisable();
    }

  private:
    engine::Ref<EscAction> shown_;
    // Actions opened while another showed, in order.
    WaitingActions<EscAction> waiting_;
};

} // namespace game
