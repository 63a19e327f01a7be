#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Keys.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class Button;
class InputField;

// Where an object's rectangle lies on the screen: local units (0..size) map to pixels as origin + p * scale.
struct Placement {
    Vec2 origin;      // screen pixels of the rectangle's lower-left corner
    Vec2 scale{1, 1}; // pixels per local unit
    Vec2 size;        // the rectangle's size in its own (canvas) units
    bool inCanvas = false;
    Rect ScreenRect() const { return {origin.x, origin.y, size.x * scale.x, size.y * scale.y}; }
};

// Computes an object's placement from its parents now (no frame needed).
Placement PlacementOf(const SceneObject* _object);
// An object's placement inside its parent's (one step of PlacementOf).
Placement ChildPlacement(const Placement& _parent, const SceneObject* _object);
// The pivot point of the rectangle on the screen, and moving it there.
Vec2 WorldPosition(const SceneObject* _object);
void SetWorldPosition(SceneObject* _object, Vec2 _screen);
// The rectangle's size in its canvas units.
Vec2 RectSize(const SceneObject* _object);
// An object's position in its parent: a rectangle's anchored position, else its local position.
Vec3 LocalPosition(const SceneObject* _object);
void SetLocalPosition(SceneObject* _object, Vec3 _position);

// UI layout, drawing and the single touch, as one part of the frame loop.
class UiSystem : public WorldSystem {
  public:
    explicit UiSystem(World& _world) : world_(_world) {}

    void OnInput(const std::vector<InputEvent>& _events) override;
    void OnLayout() override;
    void OnRender(DrawList& _frame) override;
    void OnFrameEnd() override;

    // The topmost graphic that takes touches at a screen point, or none.
    Graphic* Raycast(Vec2 _screen) const;
    // The interactable button a tap at a screen point would reach (as of the last layout), or none.
    Button* TapTarget(Vec2 _screen) const;
    // Every drawn graphic with its screen rectangle and clip, in drawing order (as of the last layout).
    struct Entry {
        Graphic* graphic;
        Rect rect;
        Rect clip;
        bool clipped;
    };
    const std::vector<Entry>& Entries() const { return entries_; }
    // How far a press may move before it is a drag rather than a tap, in pixels.
    float dragThreshold = 12;
    // Draws every touch area over the picture with the name of what it reaches; the key (a development
    // build's, none elsewhere) shows and hides them.
    bool showTouchAreas = false;
    int touchAreaKey = KeyNone;

    void PointerDown(Vec2 _p);
    void PointerMove(Vec2 _p);
    void PointerUp(Vec2 _p);
    // A key press: the focused input field's, else a tap on the topmost shown, interactable button
    // bound to it that a tap at its centre would reach. The button tapped, or none.
    Button* KeyDown(int _key, bool _repeat = false);
    // The mouse wheel turned at a screen point: offered to what lies under it and its ancestors
    // (a scroll view takes it); a turn nothing takes is the key "WheelUp" or "WheelDown". What took
    // it (the scroll view's object, or the button the key tapped) is the last tap's target.
    void Wheel(Vec2 _p, float _notches);
    // What took the last tap (for scripted steps); none when nothing did. After Tab, what has the focus.
    SceneObject* LastTapTarget() const { return lastTap_.get(); }
    // The keyboard's own focus, for a player without a pointer: Tab moves it over the interactable
    // buttons a tap would reach, in reading order, and draws a frame around the one it is on; Return or
    // space taps that one while a tap would still reach it. A press of the pointer takes it away.
    Button* KeyFocus() const;

    // Each input as the UI took it, for a recorder: a tap with what took it, a key, committed text, a
    // wheel turn (one that taps a button as the key WheelUp or WheelDown is seen as that key).
    struct SeenInput {
        enum class Kind { Tap, Drag, Key, Text, Wheel } kind = Kind::Tap;
        Vec2 at;                       // the press (Tap, Drag) or the pointer (Wheel), screen pixels
        Vec2 to;                       // where a drag was let go
        SceneObject* target = nullptr; // what took the tap; for a wheel, an object to turn it over
        bool atCentre = false;         // the same input at the target's centre goes the same way
        int key = KeyNone;
        std::string text;
        float notches = 0; // a wheel's turn, up positive
    };
    std::function<void(const SeenInput&)> onInputSeen;

    // The input field that keyboard text goes to; the front end starts text entry (and the IME) for it.
    void SetFocus(InputField* _field);
    void ClearFocus(InputField* _field);
    InputField* Focused() const;
    std::function<void(bool _on, Rect _area)> onTextInput;

    // A text's size at a width; the front end sets the measure of its font, headless runs estimate.
    Vec2 MeasureText(const Text& _text, float _width) const;
    std::function<Vec2(const Text&, float)> measureText;

  private:
    void Collect();
    // Collects again when a handler has run since the last collect (or outside the input phase).
    void Fresh();
    // Names a handler about to be called, and marks what is collected as stale.
    const char* Hook(const char* _hook);
    void LayOut(SceneObject* _o, const Placement& _parent);
    void Walk(SceneObject* _o, const Placement& _parent, bool _clipped, Rect _clip);
    template <class F> Component* Offer(SceneObject* _from, const char* _hook, F&& _f);
    Component* NearestHandler(SceneObject* _from) const;
    // A point where a tap would reach the button (its centre, else another point of it), if any.
    std::optional<Vec2> TapPoint(Button* _button) const;
    Button* MoveKeyFocus();
    static void FrameAround(DrawList& _frame, Rect _r, float _w, Color _color);
    void DrawTouchAreas(DrawList& _frame) const;
    void Tap(Button* _button, Vec2 _at);

    World& world_;
    std::vector<Entry> entries_;
    bool stale_ = true;
    bool inInput_ = false;
    // Snapshots of the lists the layout and the dispatch walk while they call hooks.
    std::vector<SceneObject*> objectStack_;
    std::vector<Component*> componentStack_;
    Ref<SceneObject> pressObject_;
    Ref<Component> pressHandler_;
    Ref<Component> dragHandler_;
    Ref<SceneObject> lastTap_;
    Ref<Component> focus_;
    Ref<Component> keyFocus_;
    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 pressPos_, lastPos_;
};

// A text's lines at a width as a run without a font measures them (what MeasureText falls back on).
TextLayoutResult EstimateTextLayout(const Text& _text, float _width);

// Installs the UI system on a world and registers the UI component types.
void Install(World& _world);
void RegisterTypes(TypeRegistry& _registry);

} // namespace engine::ui

namespace engine::ui {

// A press and release at the centre of an object's rectangle, queued for the next frame's input
// phase like the mouse, so blockers take it as they would a finger. False when it has no rectangle.
bool QueueTap(World& _world, SceneObject* _target);
// Where QueueTap presses: the centre of the object's rectangle on the screen; none when it has none.
std::optional<Vec2> TapCentre(const SceneObject* _target);
// Why a finger could not tap an object where QueueTap would press (not on a canvas, a rectangle of no
// size, its centre off the screen); empty when it could. What covers it shows in where the tap goes.
std::string TapFault(const SceneObject* _target);
// A key press queued the same way, as the window would deliver it.
void QueueKey(World& _world, int _key);
// After that frame: whether the tap (or the key's tap) reached the target (its handler is the target or an
// ancestor).
bool TookTap(World& _world, SceneObject* _target);

} // namespace engine::ui
