#pragma once
#include "escape/EscItem.h"

namespace game {

// Opens the item close-up on a given item, or closes it, from a chain of actions.
class EscActionItemDialog : public EscAction {
  public:
    static constexpr const char* Description = "Opens the item close-up on a given item, or closes it.";
    bool open = false;
    engine::Ref<EscItem> openItem;

    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("open", open,
           engine::FieldHint{}.Note("true opens the item close-up (on openItem), false closes it"));
        _v("openItem", openItem, engine::FieldHint{}.Note("the item shown when it opens"));
    }
};

} // namespace game
