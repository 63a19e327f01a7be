#pragma once
#include "escape/EscObject.h"

namespace game {

// Placeholder of an inventory item until the inventory lands; the room collects these.
class EscItem : public EscObject {};

// Placeholder of the item inspection dialog.
class EscItemDialog : public engine::Component {};

} // namespace game
