#pragma once
#include <string>
#include <vector>

#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "escape/gimmicks/EscGimmick.h"

namespace game {

class Undo;

// A row of slots holding one piece each: tap one to pick it up, another to swap the two (they glide
// into each other's place); solved once every slot holds its answer piece.
class EscGimmickSwap : public EscGimmick {
  public:
    static constexpr const char* Description =
        "Slots of pieces swapped two at a time by taps; solved once every slot holds its answer piece.";
    static constexpr double SwapTime = 0.3;

    struct SwapItem {
        int32_t answer = 0;
        int32_t initial = 0;
        engine::Ref<engine::ui::Button> button;
        std::vector<engine::Ref<engine::SceneObject>> images;
        engine::Ref<engine::SceneObject> selectImage;
        engine::Ref<engine::ui::Animator> selectAnim;
        // The piece the slot holds now; not authored.
        int32_t variable = 0;
        void Fields(engine::FieldVisitor& _v) {
            _v("answer", answer, engine::FieldHint::AtLeast(0).Note("a piece: an index into images"));
            _v("initial", initial, engine::FieldHint::AtLeast(0).Note("a piece: an index into images"));
            _v("button", button, engine::FieldHint{}.Note("every slot needs one"));
            _v("images", images, engine::FieldHint{}.Note("the picture of each piece, by piece number"));
            _v("selectImage", selectImage,
               engine::FieldHint{}.Note("the mark shown while this slot is picked up"));
            _v("selectAnim", selectAnim,
               engine::FieldHint{}.Note("plays \"SwapSelected\" while the slot is picked up, \"SwapStop\" "
                                        "otherwise"));
        }
    };

    bool onReset = true;
    std::string swapSE;
    std::vector<SwapItem> items;

    void OnReset();
    void Refresh();
    // The tap handler of slot _index.
    void OnClick_Plus(int _index);
    void OnStateRestored() override { OnReset(); }
    // The slot picked up, or -1.
    int FromIndex() const { return fromIndex; }
    bool Swapping() const { return swapping_; }

    void OnCreate() override;
    void OnEnable() override;
    void Fields(engine::FieldVisitor& _v) override {
        EscGimmick::Fields(_v);
        _v("onReset", onReset,
           engine::FieldHint{}.Note(
               "the pieces go back to their start slots whenever the gimmick is shown again (unsolved)"));
        _v("swapSE", swapSE, engine::FieldHint::Names("sound").Note("sound of a swap"));
        _v("items", items, engine::FieldHint{}.Note("the slots, in order"));
    }

  private:
    struct Moved {
        engine::Ref<engine::SceneObject> picture;
        engine::Vec2 from, to; // world positions: its own start, the other's
        engine::Vec2 anchored; // its authored place, put back exactly
    };
    void SetInitial();
    void SetAnswer();
    void CheckFlag();
    void SetButtonsInteractable(bool _value);
    engine::SceneObject* Shown(int _slot) const;
    engine::Routine SwapAnim(int _from, int _to, Undo _finish);
    // The end of a swap, run through or cut off: the pieces exchanged, nothing picked up, the pictures
    // back in place and the buttons on again.
    void EndSwap(int _from, int _to, bool _judge);
    int32_t fromIndex = -1;
    bool swapping_ = false;
    std::vector<Moved> moved_;
};

} // namespace game
