/*
 * Declares the escape actions that present something to the player: a full-screen fade,
 * recolouring, scaling, scrolling and shaking of objects, music, sound effects and vibration. Each
 * one derives from EscAction and is started through Execute. The visual effects that last for a
 * time each declare a private routine for it and link to a further action through postAction, the
 * fade and the scroll through preAction as well, so longer sequences are built by chaining.
 * Settings are shown to a visitor through Fields, where a member has to be listed for the visitor
 * to learn of it.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Graphics.h"
#include "escape/EscObject.h"

namespace game {

// The forward declaration is enough here because DelayAction is only declared; code that defines
// or calls it passes a report by value and needs the full type.
class ActionReport;

class EscActionFade : public EscAction {
  public:
    static constexpr const char* Description =
        "A full-screen fade to or from a colour, then a follow-up action.";
    engine::Ref<EscAction> preAction, postAction;
    bool fadeOut = true;
    float time = 0.1f;
    engine::Color color = engine::Color::Black();
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("preAction", preAction, engine::FieldHint{}.Note("run as the fade starts"));
        _v("postAction", postAction, engine::FieldHint{}.Note("run once the fade has ended"));
        _v("fadeOut", fadeOut,
           engine::FieldHint{}.Note("true covers the screen with color; false uncovers it"));
        _v("time", time, engine::FieldHint::AtLeast(0).Note("seconds the fade takes"));
        _v("color", color, engine::FieldHint{}.Note("the colour the screen fades to or from"));
    }

  private:
    // The report comes by value, so as a coroutine parameter it lives in the routine's own frame
    // and lasts as long as the routine, where a reference to a local of Execute would dangle after
    // the first wait.
    engine::Routine DelayAction(ActionReport _report);
};

class EscActionColor : public EscAction {
  public:
    static constexpr const char* Description = "Recolours images over a time.";
    engine::Ref<EscAction> postAction;
    float duration = 0.3f;
    engine::Color color = engine::Color::White();
    std::vector<engine::Ref<engine::ui::Image>> images;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("postAction", postAction, engine::FieldHint{}.Note("run once the images have their colour"));
        _v("duration", duration,
           engine::FieldHint::AtLeast(0).Note("seconds from their colour to the new one"));
        _v("color", color, engine::FieldHint{}.Note("the colour the images end with"));
        _v("images", images, engine::FieldHint{}.Note("the Images recoloured"));
    }

  private:
    // Without parameters, the routine has to work from the action's members, so a field changed
    // during a run may still affect it.
    engine::Routine SetColor();
};

class EscActionScale : public EscAction {
  public:
    static constexpr const char* Description = "Scales objects to a local scale over a time.";
    engine::Ref<EscAction> postAction;
    float duration = 0.3f;
    // An end value and not a factor: a target at 2 with a scale of 1 here ends at 1, not at 2.
    engine::Vec3 scale{1, 1, 1};
    std::vector<engine::Ref<engine::SceneObject>> targets;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("postAction", postAction, engine::FieldHint{}.Note("run once the targets have their scale"));
        _v("duration", duration,
           engine::FieldHint::AtLeast(0).Note("seconds from their scale to the new one"));
        _v("scale", scale, engine::FieldHint{}.Note("the local scale they end with (1 as authored)"));
        _v("targets", targets, engine::FieldHint{}.Note("the objects scaled"));
    }

  private:
    engine::Routine Scaler();
};

class EscActionScroll : public EscAction {
  public:
    static constexpr const char* Description = "Scrolls a tall panel through its parent, top to bottom (the "
                                               "other modes hold the panel still at its parent's centre).";
    enum class ScrollMode { TopToBottom = 0, BottomToTop = 1, LeftToRight = 2, RightToLeft = 3 };
    engine::Ref<EscAction> preAction, postAction;
    engine::Ref<engine::SceneObject> panel;
    ScrollMode mode = ScrollMode::TopToBottom;
    // A time for the whole way and not a speed, so a taller panel has to move faster through the
    // same parent.
    float scrollTime = 3;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("preAction", preAction, engine::FieldHint{}.Note("run as the scroll starts"));
        _v("postAction", postAction, engine::FieldHint{}.Note("run once the scroll has ended"));
        _v("panel", panel,
           engine::FieldHint{}.Note("the tall panel scrolled through its parent (credits, a long letter)"));
        _v("mode", mode,
           engine::FieldHint().Note(
               "only TopToBottom scrolls; the other modes hold the panel still at its parent's centre"));
        _v("scrollTime", scrollTime,
           engine::FieldHint::AtLeast(0).Note("seconds from the top to the bottom"));
    }

  private:
    engine::Routine ScrollAction();
};

class EscActionShake : public EscAction {
  public:
    static constexpr const char* Description = "Shakes objects for a time, then puts them back exactly.";
    engine::Ref<EscAction> postAction;
    float duration = 0.3f;
    // With 1, a target resting at 100 on an axis moves between 99 and 101 on it.
    float intensity = 1;
    std::vector<engine::Ref<engine::SceneObject>> targets;
    bool sameShake = false;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("postAction", postAction, engine::FieldHint{}.Note("run once the targets are back in place"));
        _v("duration", duration, engine::FieldHint::AtLeast(0).Note("seconds it shakes"));
        _v("intensity", intensity,
           engine::FieldHint::AtLeast(0).Note("the largest move from rest, in canvas units, each way"));
        _v("targets", targets, engine::FieldHint{}.Note("the objects shaken"));
        _v("sameShake", sameShake,
           engine::FieldHint{}.Note("move every target alike (one piece); false shakes each its own way"));
    }

  private:
    engine::Routine Shake();
    // Where a target rests while any run shakes it (taken when the first run begins).
    engine::Vec3 RestOf(engine::SceneObject* _target);
    // Held by the action and not by one routine, so that overlapping runs share the same rest
    // position. A run starting while a target that rests at 100 is displaced to 101 would
    // otherwise take 101 as its rest and leave the target there.
    std::vector<std::pair<engine::Ref<engine::SceneObject>, engine::Vec3>> rest_;
    // A count and not a flag, because runs can overlap: when the first of two ends, the other
    // still needs the entries in rest_.
    int shaking_ = 0;
};

class EscActionPlayBGM : public EscAction {
  public:
    static constexpr const char* Description =
        "Starts or stops the music of a slot, and remembers it for a continued escape.";
    enum class BgmSlot { Slot0 = 0, Slot1 = 1 };
    BgmSlot bgmSlot = BgmSlot::Slot0;
    std::string bgmName;
    float volume = 1;
    bool loop = true;
    // While false, an action run again for music that its slot already plays lets it play on
    // without a break.
    bool force = false;
    // Concerns stopping only; at 0 the music stops without a fade.
    float fadeTime = 0;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("bgmSlot", bgmSlot, engine::FieldHint{}.Note("which of the two music slots plays it"));
        _v("bgmName", bgmName,
           engine::FieldHint{}.Note(
               "the music, a path below Sounds/BGM/ (no extension); empty stops the slot"));
        _v("volume", volume, engine::FieldHint::Range(0, 1).Note("0 silent, 1 as recorded"));
        _v("loop", loop, engine::FieldHint{}.Note("play again from the start at its end"));
        _v("force", force, engine::FieldHint{}.Note("start it again even when the slot already plays it"));
        _v("fadeTime", fadeTime,
           engine::FieldHint::AtLeast(0).Note("seconds the music fades out when stopped"));
    }
};

class EscActionPlaySE : public EscAction {
  public:
    static constexpr const char* Description = "Plays a sound effect.";
    std::string seName;
    float volume = 1;
    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("seName", seName,
           engine::FieldHint::Names("sound").Note("the effect, by its name under /System/Sounds/SE"));
        _v("volume", volume, engine::FieldHint::Range(0, 1).Note("0 silent, 1 as recorded"));
    }
};

class EscActionVibrate : public EscAction {
  public:
    static constexpr const char* Description =
        "Vibrates once, when the device can, the room allows it and the player's option is on.";
    void Execute() override;
};

} // namespace game

// The names stand in the order of the enumerators, 0 to 3; keep both lists in step when a mode is
// added.
ESCAPE_ENUM_NAMES(game::EscActionScroll::ScrollMode, "TopToBottom", "BottomToTop", "LeftToRight",
                  "RightToLeft");
ESCAPE_ENUM_NAMES(game::EscActionPlayBGM::BgmSlot, "Slot0", "Slot1");
