#pragma once
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "escape/EscState.h"

namespace game {

// Base of every room component whose state is saved with an escape in progress.
class EscObject : public engine::Component {
  public:
    // The state to save; none means there is nothing to save. Written from the State declaration.
    virtual StateValue GetState();
    // Takes a saved state back (as decoded JSON: integers arrive as 64-bit, maps in document order) by
    // the State declaration. The displays follow in OnStateRestored.
    virtual void SetState(const StateValue& _obj);
    // Records this component's current state in the cache and asks for a save.
    virtual void SaveState();

    // The one declaration of this component's saved state (none by default).
    virtual void State(StateVisitor& _s) { (void)_s; }
    // Runs once the whole room has taken its saved states back: show what the state says.
    virtual void OnStateRestored() {}
    // SetState, then OnStateRestored: one component restored on its own.
    void Restore(const StateValue& _obj);

  private:
    // Members of the saved map that this build does not know, written again unchanged.
    StateValue keptMembers_;
};

// Base of every action: does one thing when executed.
class EscAction : public EscObject {
  public:
    virtual void Execute() {}
};

} // namespace game
