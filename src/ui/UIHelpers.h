/*
 * Declares the helper components that scenes attach to UI objects, along with two null-tolerant
 * setters for dialogs. Each component hands its settings to a FieldVisitor through Fields, with a
 * note on what each means, and does its work from engine callbacks or from public methods called
 * by code or events. State worked out at run time, such as the blinker's cached colours or the
 * number's current value, stays out of Fields.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"

namespace game {

// Drives its targets from a routine that lives from OnEnable to OnDisable, in one of two modes
// picked by setAlpha. In fade mode OnCreate must have seen the final targets, since later
// additions are not cached.
class UIBlinker : public engine::Component {
  public:
    static constexpr const char* Description =
        "Shows and hides its targets in turn (showTime, hideTime), or fades their transparency.";
    float showTime = 1;
    float hideTime = 0.3f;
    bool setAlpha = false;
    std::vector<engine::Ref<engine::SceneObject>> targets;
    // Rebuilt by OnCreate from targets. This list and targetCaches run in parallel and must keep
    // equal length, because SetAlphaStep uses one index for both.
    std::vector<engine::Ref<engine::ui::Graphic>> targetGraphics;
    std::vector<engine::Color> targetCaches;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("showTime", showTime,
           engine::FieldHint::AtLeast(0).Note("seconds the targets are shown (or fade in) each turn"));
        _v("hideTime", hideTime,
           engine::FieldHint::AtLeast(0).Note("seconds they are hidden (or fade out) each turn"));
        _v("setAlpha", setAlpha,
           engine::FieldHint{}.Note(
               "fade the targets' graphics in and out instead of showing and hiding them"));
        _v("targets", targets, engine::FieldHint{}.Note("the objects that blink"));
    }

  private:
    engine::Routine Switching();
    engine::Routine Fading();
    // _k runs from 1 to 10; _out true lowers the alpha towards 0, false raises it back to the
    // cached value.
    void SetAlphaStep(int _k, bool _out);
};

// Subscribes once in OnCreate, so a button assigned afterwards is not followed. PlaySEEvent reads
// seName and seVolume at each click, so those may change at any time.
class UIButtonSE : public engine::Component {
  public:
    static constexpr const char* Description = "Plays a sound effect on every click of a button.";
    engine::Ref<engine::ui::Button> button;
    std::string seName;
    float seVolume = 1;

    void OnCreate() override;
    void PlaySEEvent();
    void Fields(engine::FieldVisitor& _v) override {
        _v("button", button,
           engine::FieldHint{}.Note("the button whose taps play it; none: the button on this object"));
        _v("seName", seName,
           engine::FieldHint::Names("sound").Note("the effect, by its name under /System/Sounds/SE"));
        _v("seVolume", seVolume, engine::FieldHint::Range(0, 1).Note("0 silent, 1 as recorded"));
    }
};

// Change picks one entry and hides the others, while Display switches a single entry without
// regard to the rest. Both do nothing while the component is disabled, but the lookups, Add and
// Remove still work.
class UIGameObjectList : public engine::Component {
  public:
    static constexpr const char* Description = "A keyed list of alternative objects, of which one is shown.";
    struct Data {
        std::string key;
        engine::Ref<engine::SceneObject> gameObject;
        void Fields(engine::FieldVisitor& _v) {
            _v("key", key, engine::FieldHint{}.Note("the name code shows the entry by"));
            _v("gameObject", gameObject, engine::FieldHint{}.Note("the object shown for that key"));
        }
    };
    // The default entry has a key but no object, so Change("None") hides the objects of the other
    // entries and shows nothing.
    std::vector<Data> gameObjects{Data{"None", {}}};
    // Moved by Change, not by Display: it records the last choice, which need not match what is
    // visible.
    int m_currentIndex = 0;

    void Change(const std::string& _key);
    void Change(int _index);
    // Gives an empty string when the current index lies outside the list.
    std::string currentKey() const;
    int currentIndex() const { return m_currentIndex; }
    void Display(const std::string& _key, bool _disp);
    void Display(int _index, bool _disp);
    // Asks for activity in the whole hierarchy, so an entry switched on under a hidden parent
    // still counts as not displayed.
    bool IsDisplay(const std::string& _key) const;
    bool IsDisplay(int _index) const;
    bool Contains(const std::string& _key) const;
    bool Contains(int _index) const;
    // nullptr means either an unknown key or an entry whose object is empty; Contains tells the
    // two apart.
    engine::SceneObject* Get(const std::string& _key) const;
    engine::SceneObject* Get(int _index) const;
    // Returns false and leaves the list as it was if the key is taken. The new object's visibility
    // is not changed, even if another entry is current.
    bool Add(const std::string& _key, engine::SceneObject* _go);
    bool Remove(const std::string& _key);
    bool Remove(int _index);

    void Fields(engine::FieldVisitor& _v) override {
        _v("gameObjects", gameObjects,
           engine::FieldHint{}.Note("the alternatives; the shown one is active, every other hidden"));
        _v("m_currentIndex", m_currentIndex,
           engine::FieldHint::AtLeast(0).Note("the entry shown first, counted from 0"));
    }

  private:
    int IndexOf(const std::string& _key) const;
};

// Its digits are laid out least significant first.
class UIImageValue : public engine::Component {
  public:
    static constexpr const char* Description =
        "A number drawn with digit pictures (spriteNumbers 0 to 9), kept between minValue and maxValue.";
    // Says which end of the number stays put: Right grows it leftwards from the origin, Left makes
    // it end at the far side, and Center spreads it evenly. None skips the positioning step
    // entirely.
    enum class Align { None = 0, Right = 1, Center = 2, Left = 3 };
    // Both bounds are inclusive. With the defaults, SetValue(-5) stores rawValue -5 and m_value 0,
    // so a minus sign can appear only once minValue is below 0.
    int minValue = 0;
    int maxValue = 999;
    bool showPlus = false;
    bool showPlusMinus = false;
    bool showComma = false;
    bool zeroSuppress = true;
    Align align = Align::None;
    bool setSizeDelta = false;
    float spacing = 0;
    // Starts with one empty slot, and SetValue returns early until that first slot holds an image.
    std::vector<engine::Ref<engine::ui::Image>> images{engine::Ref<engine::ui::Image>()};
    std::vector<engine::Ref<engine::ui::Image>> commas;
    // Must hold exactly ten names, indexed by digit; SetValue sets no digit sprites for any other
    // length.
    std::vector<std::string> spriteNumbers = std::vector<std::string>(10);
    std::string spriteMinus, spritePlus, spritePlusMinus;
    int rawValue = 0;
    int m_value = 0;

    // The way to change the number: writing m_value or a setting directly redraws nothing until
    // this is called.
    void SetValue(int _value);
    int value() const { return m_value; }
    void Fields(engine::FieldVisitor& _v) override;
};

// Copies its size when asked and does not follow later changes. With onStart and onEnable both
// off, ExecuteFit has to be called from outside.
class UISizeFitter : public engine::Component {
  public:
    static constexpr const char* Description = "Gives its targets its own width and/or height.";
    bool onStart = false;
    bool onEnable = false;
    std::vector<engine::Ref<engine::SceneObject>> targets{engine::Ref<engine::SceneObject>()};
    bool isFitW = false, isFitH = false;

    void ExecuteFit();
    void OnFirstFrame() override {
        if (onStart) ExecuteFit();
    }
    void OnEnable() override {
        if (onEnable) ExecuteFit();
    }
    void Fields(engine::FieldVisitor& _v) override {
        _v("onStart", onStart, engine::FieldHint{}.Note("fit on the first frame"));
        _v("onEnable", onEnable, engine::FieldHint{}.Note("fit each time the object is shown"));
        _v("targets", targets, engine::FieldHint{}.Note("the objects given this object's size"));
        _v("isFitW", isFitW, engine::FieldHint{}.Note("give the targets this object's width"));
        _v("isFitH", isFitH, engine::FieldHint{}.Note("give the targets this object's height"));
    }
};

// Changes localScale and leaves the targets' rect size as it is, so their contents are stretched
// too. It measures on enable and on the first frame; a later resize needs another Fit.
class UISizeScaler : public engine::Component {
  public:
    static constexpr const char* Description =
        "Scales its targets so that they take its own width and/or height.";
    std::vector<engine::Ref<engine::SceneObject>> targets{engine::Ref<engine::SceneObject>()};
    bool isScaleW = false, isScaleH = false;

    void Fit();
    void OnFirstFrame() override { Fit(); }
    void OnEnable() override { Fit(); }
    void Fields(engine::FieldVisitor& _v) override {
        _v("targets", targets, engine::FieldHint{}.Note("the objects scaled"));
        _v("isScaleW", isScaleW, engine::FieldHint{}.Note("scale the targets to this object's width"));
        _v("isScaleH", isScaleH, engine::FieldHint{}.Note("scale the targets to this object's height"));
    }
};

// Follows the toggle through a listener added in OnCreate. Without a toggle, neither group is
// touched until OnValueChanged is called directly.
class UIToggleActive : public engine::Component {
  public:
    static constexpr const char* Description =
        "Shows one group of objects while a toggle is on and another while it is off.";
    engine::Ref<engine::ui::Toggle> toggle;
    std::vector<engine::Ref<engine::SceneObject>> onActives, offActives;

    void OnCreate() override;
    void OnValueChanged(bool _flag);
    void Fields(engine::FieldVisitor& _v) override {
        _v("toggle", toggle, engine::FieldHint{}.Note("the Toggle followed"));
        _v("onActives", onActives,
           engine::FieldHint{}.Note("shown while the toggle is on, hidden while off"));
        _v("offActives", offActives,
           engine::FieldHint{}.Note("shown while the toggle is off, hidden while on"));
    }
};

// Dialogs set parts that the content may leave out.
inline void SetAlphaOf(engine::ui::Graphic* _g, float _a) {
    if (_g) _g->color.a = _a;
}
// A null object is skipped, so callers can pass an optional part unchecked.
inline void SetActiveOf(engine::SceneObject* _o, bool _active) {
    if (_o) _o->SetActive(_active);
}

} // namespace game

// The names stand in the order of the values 0 to 3, so a reordered or extended Align needs the
// same change here. The type is fully qualified because this line is outside the namespace.
ESCAPE_ENUM_NAMES(game::UIImageValue::Align, "None", "Right", "Center", "Left");
