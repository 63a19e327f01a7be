#pragma once
#include "escape/EscObject.h"

namespace game {

// Placeholder of an inventory item until the inventory lands; the room collects these.
class EscItem : public EscObject {};

// Placeholder of the item inspection dialog.
class EscItemDialog : public engine::Component {
public:
    bool isOpen() const { return false; }
    void HideCloseButton(bool _hide) { (void)_hide; }
};

} // namespace game
