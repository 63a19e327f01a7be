#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace game {

// A state value: none, boolean, integer, fraction, text, list or map, as the save format holds them.
using StateValue = nlohmann::ordered_json;

// Base of every room component whose state is saved with an escape in progress.
class EscObject : public engine::Component {
  public:
    // The state to save; none means there is nothing to save.
    virtual StateValue GetState() { return nullptr; }
    // Restores a saved state (as decoded JSON: integers arrive as 64-bit, maps in document order).
    virtual void SetState(const StateValue& _obj) { (void)_obj; }
    // Records this component's current state in the cache and asks for a save.
    virtual void SaveState();

  protected:
    // Reads a saved state of the expected kind; a state of another kind is a warning and changes nothing.
    bool StateBool(const StateValue& _obj, bool& _out) const;
    bool StateInt(const StateValue& _obj, int& _out) const;
};

// Base of every action: does one thing when executed.
class EscAction : public EscObject {
  public:
    virtual void Execute() {}
};

} // namespace game
