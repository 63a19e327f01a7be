/*
 * Holds how many of one thing the player has and whether it is selected, and declares the window
 * that shows such a thing close up. A slot is an EscObject, so its state is saved and restored
 * through State, and its look is brought up to date afterwards by Refresh. The close-up window is
 * a plain component and has no saved state of its own.
 */
#pragma once
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "escape/EscObject.h"

namespace game {

class EscItem : public EscObject {
  public:
    static constexpr const char* Description =
        "One slot of the inventory bar: shown while the player holds at least one of the thing.";
    int32_t count = 0;
    engine::Ref<engine::ui::RawImage> itemPic;
    engine::Ref<engine::ui::Text> text;
    bool selected = false;

    void GetItem(int _count = 1);
    void PutItem();
    void Initialize();
    void OnClick();
    void Refresh();
    // The same function serves writing, reading and describing the saved state, so it has to name
    // the same members whichever visitor comes.
    void State(StateVisitor& _s) override;
    // Runs once the saved values are in place, so the slot is drawn from the restored count and
    // not the authored one.
    void OnStateRestored() override { Refresh(); }

    void OnCreate() override;
    void OnEnable() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("count", count,
           engine::FieldHint::AtLeast(0).Note(
               "how many the player holds (saved); 0 keeps the item off the bar until it is given"));
        _v("itemPic", itemPic, engine::FieldHint{}.Note("the close-up picture shown in the item window"));
        _v("text", text, engine::FieldHint{}.Note("the item's name, shown in its close-up"));
        _v("selected", selected,
           engine::FieldHint{}.Note(
               "whether the item is selected (saved; a room starts with none selected)"));
    }

  private:
    // Set once the count was given, taken or restored: a slot that is first created after that
    // (its bar was hidden) must not lose it to the start-of-room reset.
    bool countChanged_ = false;
};

class EscItemDialog : public engine::Component {
  public:
    static constexpr const char* Description =
        "The close-up of one item, with whatever the authors placed inside it.";
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::ui::Image> bezel;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::SceneObject> picsRoot;
    // Neither this list nor item is offered in Fields, so authors do not set them; they are filled
    // while the game runs.
    std::vector<engine::Ref<engine::ui::RawImage>> itemPics;
    engine::Ref<EscItem> item;

    bool isOpen() const;
    void Open(EscItem* _item);
    void Close();
    void HideCloseButton(bool _hide);
    bool IsHideCloseMode() const;

    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("panel", panel, engine::FieldHint{}.Note("the window shown while a close-up is open"));
        _v("bezel", bezel, engine::FieldHint{}.Note("the frame of the window"));
        _v("closeButton", closeButton, engine::FieldHint{}.Note("closes the close-up (the × )"));
        _v("picsRoot", picsRoot, engine::FieldHint{}.Note("the object the close-up pictures are below"));
    }
};

} // namespace game
