#pragma once
#include "data/StateVisitor.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Reference.h"

namespace game {

// Base of every room component whose state is saved with an escape in progress.
class EscObject : public engine::Component {
  public:
    // The state to save; none means there is nothing to save. Written from the State declaration.
    virtual StateValue GetState();
    // Takes a saved state back (as decoded JSON: integers arrive as 64-bit, maps in document order) by
    // the State declaration, from a record of that version. The displays follow in OnStateRestored.
    virtual void SetState(const StateValue& _obj, int32_t _version);
    // Records this component's current state in the cache and asks for a save.
    virtual void SaveState();

    // The one declaration of this component's saved state (none by default).
    virtual void State(StateVisitor& _s) { (void)_s; }
    // Runs once the whole room has taken its saved states back: show what the state says.
    virtual void OnStateRestored() {}
    // SetState (from a record of this build), then OnStateRestored: one component restored on its own.
    void Restore(const StateValue& _obj);

  private:
    // Members of the saved map that this build does not know, written again unchanged.
    StateValue keptMembers_;
};

// What the reference for authors shows of saved data: each saveable component's state, as its State
// declaration describes it, and the table of stored keys.
engine::ReferenceExtras SavedStateReference();

class EscAction : public EscObject {
  public:
    static constexpr const char* Description = "Base of every action: does one thing when executed.";
    virtual void Execute() {}
};

} // namespace game
