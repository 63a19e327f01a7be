#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Content.h"
#include "engine/core/HookWalk.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PicturePrefetch.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

namespace {

// The root rectangle covers the whole screen whatever its own anchors say. Its size is in canvas
// units: a 1920x1080 screen at scale 2 gives 960x540 units, and multiplying by the scale leads
// back to pixels.
Placement CanvasPlacement(const SceneObject* _o) {
    const auto& screen = platform::Screen::Get();
    float w = float(screen.width), h = float(screen.height);
    float s = 1;
    if (auto* scaler = _o->GetComponent<CanvasScaler>()) s = scaler->ScaleFactor(w, h);
    Placement p;
    p.origin = {0, 0};
    p.scale = {s, s};
    p.size = {w / s, h / s};
    p.inCanvas = true;
    return p;
}

// A negative scale gives a rectangle with negative extent. It is turned round to cover the same
// pixels: x 100 with width -30 becomes x 70 with width 30.
Rect Normalised(Rect _r) {
    if (_r.width < 0) {
        _r.x += _r.width;
        _r.width = -_r.width;
    }
    if (_r.height < 0) {
        _r.y += _r.height;
        _r.height = -_r.height;
    }
    return _r;
}

} // namespace

// Turns a parent's placement into the child's. Take a parent at origin 0, 100 units wide at scale
// 2, and a child with both anchors at 0.5, offsets -10 and 10, pivot 0.5 and local scale 2. Its
// edges are 40 and 60, so its size is 20 and its pivot lies at unit 50, pixel 100. Its scale
// becomes 4 and its origin 100 - 20 * 0.5 * 4 = 60, so it covers pixels 60 to 140.
Placement ChildPlacement(const Placement& _parent, const SceneObject* _o) {
    Placement p;
    p.inCanvas = _parent.inCanvas;
    Vec2 ls{_o->localScale.x, _o->localScale.y};
    if (auto* r = _o->Rect()) {
        Vec2 mn = r->anchorMin * _parent.size + r->offsetMin();
        Vec2 mx = r->anchorMax * _parent.size + r->offsetMax();
        p.size = mx - mn;
        Vec2 pivotLocal = mn + p.size * r->pivot;
        // The pivot is mapped with the parent's scale alone, so the object's own scale grows or
        // shrinks it around a pivot that stays put.
        Vec2 pivotScreen = _parent.origin + pivotLocal * _parent.scale;
        p.scale = _parent.scale * ls;
        p.origin = pivotScreen - p.size * r->pivot * p.scale;
    } else {
        // An object without a rectangle passes its parent's size on, so anchored children below it
        // still have an area to resolve against.
        p.size = _parent.size;
        p.scale = _parent.scale * ls;
        p.origin = _parent.origin + Vec2{_o->localPosition.x, _o->localPosition.y} * _parent.scale;
    }
    return p;
}

Placement PlacementOf(const SceneObject* _o) {
    if (!_o) return {};
    // The topmost canvas above (or at) the object is its root; placements fold down from there, so the
    // cost is the object's depth.
    std::vector<const SceneObject*> chain;
    size_t root = size_t(-1);
    for (const SceneObject* p = _o; p; p = p->Parent()) {
        // No break here: a canvas found higher up overwrites the index, which leaves the topmost
        // one.
        if (p->GetComponent<Canvas>()) root = chain.size();
        chain.push_back(p);
    }
    // Without a canvas above it the object has no place on the screen, and callers see inCanvas
    // false.
    if (root == size_t(-1)) return {};
    Placement placement = CanvasPlacement(chain[root]);
    // chain[0] is the object itself, so counting down from the root applies the parents before
    // their children. When the object is the root canvas the loop does not run.
    for (size_t i = root; i-- > 0;)
        placement = ChildPlacement(placement, chain[i]);
    return placement;
}

// Maps the pivot from units to pixels: origin 60, size 20, pivot 0.5 and scale 4 give 100. Without
// a rectangle this is the origin.
Vec2 WorldPosition(const SceneObject* _o) {
    Placement p = PlacementOf(_o);
    Vec2 pivot = _o->Rect() ? _o->Rect()->pivot : Vec2{0, 0};
    return p.origin + p.size * pivot * p.scale;
}

void SetWorldPosition(SceneObject* _o, Vec2 _screen) {
    if (!_o) return;
    Vec2 now = WorldPosition(_o);
    Placement parent = _o->Parent() ? PlacementOf(_o->Parent()) : Placement{};
    Vec2 s = parent.inCanvas ? parent.scale : Vec2{1, 1};
    // The distance in pixels is divided by the parent's scale, because positions are stored in the
    // parent's units: 40 pixels under a scale of 2 move the object 20 units. A scale of zero is
    // replaced by 1 to avoid dividing by it.
    Vec2 delta{(_screen.x - now.x) / (s.x == 0 ? 1 : s.x), (_screen.y - now.y) / (s.y == 0 ? 1 : s.y)};
    if (auto* r = _o->Rect())
        r->anchoredPosition = r->anchoredPosition + delta;
    else
        _o->localPosition = {_o->localPosition.x + delta.x, _o->localPosition.y + delta.y,
                             _o->localPosition.z};
}

Vec2 RectSize(const SceneObject* _o) {
    return PlacementOf(_o).size;
}

Vec3 LocalPosition(const SceneObject* _o) {
    if (auto* r = _o->Rect()) return {r->anchoredPosition.x, r->anchoredPosition.y, _o->localPosition.z};
    return _o->localPosition;
}

// Counterpart of LocalPosition: with a rectangle, x and y go to the anchored position and just z
// to localPosition, whose x and y stay as they were.
void SetLocalPosition(SceneObject* _o, Vec3 _p) {
    if (auto* r = _o->Rect()) r->anchoredPosition = {_p.x, _p.y};
    _o->localPosition.z = _p.z;
    if (!_o->Rect()) _o->localPosition = _p;
}

// ---- layout and drawing

void UiSystem::Walk(SceneObject* _o, const Placement& _p, bool _clipped, Rect _clip) {
    if (!_o->ActiveInHierarchy()) return;
    Rect screen = Normalised(_p.ScreenRect());
    if (auto* r = _o->Rect()) {
        r->worldRect = screen;
        r->rectSize = _p.size;
        r->worldScale = _p.scale.x;
    }
    for (auto& c : _o->Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->IsLive()) entries_.push_back({g, screen, _clip, _clipped});
    }
    // The mask takes effect after the object's own graphics were added, so it clips the children
    // and not the object itself. Nested masks narrow the clip to the area they share.
    if (_o->GetComponent<RectMask>()) {
        _clip = _clipped ? _clip.Intersect(screen) : screen;
        _clipped = true;
    }
    for (auto* child : _o->Children())
        Walk(child, ChildPlacement(_p, child), _clipped, _clip);
}

// Rebuilds entries_ from the hierarchy as it stands, without running layout controllers. That
// makes it usable in the middle of input, after a handler has shown, hidden or moved something.
void UiSystem::Collect() {
    entries_.clear();
    stale_ = false;
    struct Root {
        SceneObject* object;
        int order;
        size_t seq;
    };
    std::vector<Root> roots;
    std::function<void(SceneObject*)> find = [&](SceneObject* _o) {
        if (!_o->ActiveInHierarchy()) return;
        if (auto* c = _o->GetComponent<Canvas>(); c && c->IsLive()) {
            roots.push_back({_o, c->sortOrder, roots.size()});
            // The search stops at a live canvas, so a canvas nested in it is walked as an ordinary
            // child and its sortOrder has no effect.
            return;
        }
        for (auto* ch : _o->Children())
            find(ch);
    };
    for (auto* r : world_.RootObjects())
        find(r);
    // The stable sort keeps canvases with equal sortOrder in hierarchy order, so the later one is
    // drawn on top.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Root& a, const Root& b) { return a.order < b.order; });
    for (auto& r : roots)
        Walk(r.object, CanvasPlacement(r.object), false, {});
}

// Sizes the object, lays out its children, then runs its own controllers, so a controller that
// measures its children finds them finished. Since hooks can hide or destroy _o, that is checked
// again after each child and each controller.
void UiSystem::LayOut(SceneObject* _o, const Placement& _parent) {
    if (!_o->ActiveInHierarchy() || _o->IsDestroying()) return;
    // Placed from its parent as it stands now: nothing above it changes before its own controllers
    // run (children first), so each object is placed once per pass and a fitter reads its size here.
    Placement p;
    // A canvas inside another canvas is placed like any other child. The screen-sized placement is
    // for a canvas with none above it.
    if (_parent.inCanvas)
        p = ChildPlacement(_parent, _o);
    else if (_o->GetComponent<Canvas>())
        p = CanvasPlacement(_o);
    if (auto* r = _o->Rect()) {
        r->rectSize = p.size;
        r->worldScale = p.scale.x;
    }
    // Layout hooks may add, remove or move objects and components: walk snapshots, skip what left.
    {
        Snapshot<SceneObject> children(objectStack_, _o->Children());
        for (size_t i = 0; i < children.size(); ++i) {
            SceneObject* child = children[i];
            // A child that a hook has moved to another parent is skipped, as this placement no
            // longer applies to it.
            if (child->Parent() == _o) LayOut(child, p);
            if (!_o->ActiveInHierarchy() || _o->IsDestroying()) return;
        }
    }
    Snapshot<Component> comps(componentStack_, _o->Components());
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        auto* l = dynamic_cast<LayoutController*>(c);
        if (!l || !c->IsLive()) continue;
        GuardHook(c, "ApplyLayout", [l] { l->ApplyLayout(); });
        if (!_o->ActiveInHierarchy() || _o->IsDestroying()) return;
    }
}

void UiSystem::OnLayout() {
    // A hook run for an earlier root may have given this object a parent, in which case it is no
    // longer laid out as a root.
    for (auto* r : world_.RootObjects())
        if (!r->IsDestroying() && r->Parent() == nullptr) LayOut(r, {});
    // Collected after all the controllers have run, so the stored rectangles are the final ones of
    // this layout.
    Collect();
}

void UiSystem::OnFrameEnd() {
    // What was destroyed since the layout is freed now: keep nothing that would point at it.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& _e) { return _e.graphic->IsDestroyed(); }),
                   entries_.end());
}

TextLayoutResult EstimateTextLayout(const Text& _t, float _width) {
    // Without a font: full-width characters are one em, the rest half, broken into lines by the same
    // rules as the window's text, so a fitted box holds what is drawn in it.
    const float em = _t.fontSize;
    return LayoutText(_t.text, _t.wrap ? _width : 0, em * 1.2f, _t.lineSpacing,
                      [em](char32_t _cp) { return _cp >= 0x800 ? em : em * 0.5f; });
}

Vec2 UiSystem::MeasureText(const Text& _t, float _width) const {
    if (measureText) return measureText(_t, _width);
    auto layout = EstimateTextLayout(_t, _width);
    return {layout.width, layout.height};
}

void UiSystem::SetFocus(InputField* _field) {
    auto* old = Focused();
    if (old == _field) return;
    // The new field is stored before the old one ends its edit, so a ClearFocus for the old field
    // made from there finds it no longer focused and leaves the new focus alone.
    focus_ = _field;
    if (old) old->EndEdit();
    if (onTextInput) onTextInput(true, PlacementOf(_field->Object()).ScreenRect());
}

void UiSystem::ClearFocus(InputField* _field) {
    // A field that has already lost the focus cannot take it from its successor or switch text
    // entry off.
    if (Focused() != _field) return;
    focus_ = nullptr;
    if (onTextInput) onTextInput(false, {});
}

InputField* UiSystem::Focused() const {
    return dynamic_cast<InputField*>(focus_.get());
}

void UiSystem::OnRender(DrawList& _frame) {
    const auto& screen = platform::Screen::Get();
    _frame.screenWidth = float(screen.width);
    _frame.screenHeight = float(screen.height);
    for (auto& e : entries_) {
        if (!e.graphic->IsLive()) continue; // gone since the layout
        if (e.clipped) {
            DrawCommand c;
            c.kind = DrawCommand::Kind::PushClip;
            c.rect = e.clip;
            _frame.commands.push_back(c);
        }
        e.graphic->Draw(_frame, e.rect);
        if (e.clipped) {
            DrawCommand c;
            c.kind = DrawCommand::Kind::PopClip;
            _frame.commands.push_back(c);
        }
    }
    // The keyboard's focus, framed while a tap would reach it (not under a dialog or a fade).
    if (auto* b = KeyFocus(); b && TapPoint(b)) {
        Rect r = Normalised(PlacementOf(b->Object()).ScreenRect());
        const float w = std::max(2.f, float(screen.height) / 270); // 4 px at 1080
        FrameAround(_frame, r, w, {1, 0.82f, 0.3f, 1});
    }
    if (showTouchAreas) DrawTouchAreas(_frame);
}

void UiSystem::FrameAround(DrawList& _frame, Rect _r, float _w, Color _color) {
    for (Rect edge : {Rect(_r.x - _w, _r.y - _w, _r.width + 2 * _w, _w),
                      Rect(_r.x - _w, _r.y + _r.height, _r.width + 2 * _w, _w),
                      Rect(_r.x - _w, _r.y, _w, _r.height), Rect(_r.x + _r.width, _r.y, _w, _r.height)}) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Fill;
        c.rect = edge;
        c.color = _color;
        _frame.commands.push_back(c);
    }
}

void UiSystem::DrawTouchAreas(DrawList& _frame) const {
    // Over everything: each graphic that takes touches, as far as it is shown, with the name of what a
    // tap on it reaches (magenta), or of itself when it only stops taps (cyan: a blocker, a backdrop).
    const auto& screen = platform::Screen::Get();
    const float unit = float(screen.height) / 1080;
    for (auto& e : entries_) {
        if (!e.graphic->raycastTarget || !e.graphic->IsLive()) continue;
        Rect r = Normalised(e.rect);
        if (e.clipped) r = r.Intersect(e.clip);
        if (!(r.width > 0) || !(r.height > 0)) continue;
        const Component* handler = NearestHandler(e.graphic->Object());
        const Color edge = handler ? Color{1, 0.2f, 0.9f, 1} : Color{0.2f, 0.9f, 1, 1};
        DrawCommand fill;
        fill.kind = DrawCommand::Kind::Fill;
        fill.rect = r;
        fill.color = {edge.r, edge.g, edge.b, 0.18f};
        _frame.commands.push_back(fill);
        FrameAround(_frame, {r.x + 2 * unit, r.y + 2 * unit, r.width - 4 * unit, r.height - 4 * unit},
                    2 * unit, edge);
        DrawCommand label;
        label.kind = DrawCommand::Kind::Text;
        label.rect = {r.x + 6 * unit, r.y, std::max(0.f, r.width - 12 * unit), r.height - 6 * unit};
        label.color = edge;
        label.text = (handler ? handler->Object() : e.graphic->Object())->Name();
        label.style.fontSize = 22 * unit;
        label.style.wrap = false;
        _frame.commands.push_back(label);
    }
}

// Relies on entries_ being current; during input, call Fresh first. A graphic with raycastTarget
// off lets the touch through to what lies below, and parts cut off by a mask are not hit.
Graphic* UiSystem::Raycast(Vec2 _p) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->graphic->IsLive()) continue;
        if (!it->rect.Contains(_p)) continue;
        if (it->clipped && !it->clip.Contains(_p)) continue;
        return it->graphic;
    }
    return nullptr;
}

Button* UiSystem::TapTarget(Vec2 _p) const {
    Graphic* hit = Raycast(_p);
    auto* button = hit ? dynamic_cast<Button*>(NearestHandler(hit->Object())) : nullptr;
    return button && button->interactable ? button : nullptr;
}

// ---- the single touch

const char* UiSystem::Hook(const char* _hook) {
    // Any handler may change what is shown: the next hit test of this input phase collects again.
    stale_ = true;
    // The name is handed back so that the call fits into GuardHook's argument list, where it is
    // evaluated before the handler runs.
    return _hook;
}

// Within one input phase, hit tests share a list until a handler runs. Outside it nothing tracks
// changes, so a direct call to PointerDown or KeyDown collects each time.
void UiSystem::Fresh() {
    if (stale_ || !inInput_) Collect();
}

// Calls _f on the live handlers from _from upwards until one returns true, and returns that
// component, or null when none took the event. The parent is read after an object's handlers have
// run, so the walk follows the hierarchy as they left it.
template <class F> Component* UiSystem::Offer(SceneObject* _from, const char* _hook, F&& _f) {
    // Nearest first, up the parents. A handler may destroy or move what is offered next: each object's
    // components are a snapshot, and a tree that is going takes nothing more.
    for (SceneObject* o = _from; o && !o->IsDestroying(); o = o->Parent()) {
        Snapshot<Component> comps(componentStack_, o->Components());
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            auto* h = dynamic_cast<PointerHandler*>(c);
            if (!h || !c->IsLive()) continue;
            bool took = false;
            // A handler that throws took the event: its parents must not get it in its stead.
            if (!GuardHook(c, Hook(_hook), [&] { took = _f(*h); }) || took) return c;
            if (o->IsDestroying()) return nullptr;
        }
    }
    return nullptr;
}

namespace {
UiSystem::SeenInput Seen(UiSystem::SeenInput::Kind _kind, Vec2 _at, std::string _text = {},
                         int _key = KeyNone) {
    UiSystem::SeenInput s;
    s.kind = _kind;
    s.at = _at;
    s.text = std::move(_text);
    s.key = _key;
    return s;
}
} // namespace

void UiSystem::OnInput(const std::vector<InputEvent>& _events) {
    inInput_ = true;
    stale_ = true; // updates and routines have run since the layout
    for (auto& e : _events) {
        switch (e.type) {
        case InputEvent::Type::PointerDown:
            PointerDown(e.position);
            break;
        case InputEvent::Type::PointerMove:
            PointerMove(e.position);
            break;
        case InputEvent::Type::PointerUp:
            PointerUp(e.position);
            break;
        case InputEvent::Type::TextInput:
            if (auto* f = Focused()) {
                if (onInputSeen) onInputSeen(Seen(SeenInput::Kind::Text, {}, e.text));
                GuardHook(f, Hook("InsertText"), [&] { f->InsertText(e.text); });
            }
            break;
        case InputEvent::Type::TextEditing:
            if (auto* f = Focused()) GuardHook(f, Hook("SetComposition"), [&] { f->SetComposition(e.text); });
            break;
        case InputEvent::Type::KeyDown:
            // What a field being edited takes of the keyboard arrives as text, but for its own keys.
            if (onInputSeen && !e.repeat && e.key != KeyNone && e.key != touchAreaKey &&
                (!Focused() || e.key == KeyBackspace || e.key == KeyReturn || e.key == KeyEscape))
                onInputSeen(Seen(SeenInput::Kind::Key, {}, {}, e.key));
            KeyDown(e.key, e.repeat);
            break;
        case InputEvent::Type::Wheel:
            Wheel(e.position, e.wheel);
            break;
        default:
            break;
        }
    }
    inInput_ = false;
}

void UiSystem::PointerDown(Vec2 _p) {
    keyFocus_ = nullptr; // the pointer is in use: no frame is left on what the keys last chose
    pressed_ = true;
    dragging_ = false;
    pressPos_ = lastPos_ = _p;
    lastTap_ = nullptr;
    pressObject_ = nullptr;
    pressHandler_ = nullptr;
    dragHandler_ = nullptr;
    Fresh();
    Graphic* hit = Raycast(_p);
    // A press anywhere but on the field being edited ends the edit.
    if (auto* f = Focused();
        f && (!hit || !(hit->Object() == f->Object() || hit->Object()->IsDescendantOf(f->Object())))) {
        GuardHook(f, Hook("EndEdit"), [f] { f->EndEdit(); });
        Fresh(); // its listeners may have changed what lies under the finger
        hit = Raycast(_p);
    }
    if (!hit) return;
    pressObject_ = hit->Object();
    PointerEvent ev{_p, _p, {0, 0}};
    pressHandler_ =
        Offer(hit->Object(), "OnPointerDown", [&](PointerHandler& h) { return h.OnPointerDown(ev); });
}

void UiSystem::PointerMove(Vec2 _p) {
    if (!pressed_) return;
    // The delta covers the step since the last move, not the way since the press. Moves below the
    // threshold also advance lastPos_, so the first drag event does not jump by the whole
    // distance.
    PointerEvent ev{_p, pressPos_, _p - lastPos_};
    lastPos_ = _p;
    if (!dragging_) {
        Vec2 d = _p - pressPos_;
        // With the threshold at 12, a move of (6, 8) is 10 pixels long and still a tap, while (9,
        // 12) is 15 and starts a drag.
        if (std::hypot(d.x, d.y) < dragThreshold) return;
        // Set even if no handler takes the drag: the release is then no tap, and later moves do
        // not offer OnBeginDrag again.
        dragging_ = true;
        if (auto* o = pressObject_.get())
            dragHandler_ = Offer(o, "OnBeginDrag", [&](PointerHandler& h) { return h.OnBeginDrag(ev); });
    }
    // The move that begins a drag also arrives as its first OnDrag, with the same event. The cast
    // holds because Offer returns nothing but pointer handlers.
    if (auto* c = dragHandler_.get())
        GuardHook(c, Hook("OnDrag"), [&] { dynamic_cast<PointerHandler*>(c)->OnDrag(ev); });
}

void UiSystem::PointerUp(Vec2 _p) {
    if (!pressed_) return;
    pressed_ = false;
    PointerEvent ev{_p, pressPos_, _p - lastPos_};
    if (auto* c = pressHandler_.get())
        GuardHook(c, Hook("OnPointerUp"), [&] { dynamic_cast<PointerHandler*>(c)->OnPointerUp(ev); });
    if (dragging_) {
        dragging_ = false;
        if (onInputSeen) {
            SeenInput drag = Seen(SeenInput::Kind::Drag, pressPos_);
            drag.to = _p;
            onInputSeen(drag);
        }
        if (auto* c = dragHandler_.get())
            GuardHook(c, Hook("OnEndDrag"), [&] { dynamic_cast<PointerHandler*>(c)->OnEndDrag(ev); });
        return;
    }
    SeenInput seen = Seen(SeenInput::Kind::Tap, pressPos_);
    SceneObject* press = pressObject_.get();
    Fresh(); // the press may have changed what is shown
    Graphic* hit = press ? Raycast(_p) : nullptr;
    if (!hit || !(hit->Object() == press || hit->Object()->IsDescendantOf(press))) {
        if (onInputSeen) onInputSeen(seen);
        return;
    }
    // Whether a tap at the centre of what takes this one would be taken the same way, seen before the
    // handler changes the screen.
    Component* nearest = NearestHandler(press);
    if (onInputSeen && nearest && !dynamic_cast<Slider*>(nearest)) {
        Graphic* there = Raycast(Normalised(PlacementOf(nearest->Object()).ScreenRect()).center());
        seen.atCentre = there && NearestHandler(there->Object()) == nearest;
    }
    // Taken by a handler that may have destroyed itself: the handle then reads none.
    Component* c = Offer(press, "OnPointerClick", [&](PointerHandler& h) { return h.OnPointerClick(ev); });
    if (c) lastTap_ = c->Object();
    if (onInputSeen) {
        seen.target = c ? c->Object() : nullptr;
        seen.atCentre = seen.atCentre && c == nearest;
        onInputSeen(seen);
    }
}

void UiSystem::Wheel(Vec2 _p, float _notches) {
    lastTap_ = nullptr;
    if (_notches == 0 || !std::isfinite(_notches)) return;
    // A field being edited keeps the keyboard, not the wheel: a list under the pointer still scrolls.
    Fresh();
    if (Graphic* hit = Raycast(_p)) {
        PointerEvent ev{_p, _p, {0, _notches}};
        SceneObject* from = hit->Object();
        // For a recorder, an object a turn at whose centre goes the same way: what lies under the pointer
        // when its centre hits the same graphic (judged before the content moves), else what took it
        // when its centre lies on it or inside it.
        const bool fromCentre =
            onInputSeen && Raycast(Normalised(PlacementOf(from).ScreenRect()).center()) == hit;
        SeenInput seen = Seen(SeenInput::Kind::Wheel, _p);
        seen.notches = _notches;
        if (fromCentre) seen.target = from;
        if (auto* took = Offer(from, "OnScroll", [&](PointerHandler& _h) { return _h.OnScroll(ev); })) {
            SceneObject* taker = took->Object();
            lastTap_ = taker;
            if (onInputSeen) {
                if (!seen.target) {
                    Fresh();
                    Graphic* there = Raycast(Normalised(PlacementOf(taker).ScreenRect()).center());
                    if (there && (there->Object() == taker || there->Object()->IsDescendantOf(taker)))
                        seen.target = taker;
                }
                seen.atCentre = seen.target != nullptr;
                onInputSeen(seen);
            }
            return;
        }
    }
    // Seen as the key it is when a button takes it; a turn nothing takes is seen with no target.
    const bool editing = Focused() != nullptr;
    Button* tapped = KeyDown(_notches > 0 ? KeyWheelUp : KeyWheelDown);
    if (onInputSeen && !editing) {
        SeenInput seen = tapped ? Seen(SeenInput::Kind::Key, {}, {}, _notches > 0 ? KeyWheelUp : KeyWheelDown)
                                : Seen(SeenInput::Kind::Wheel, _p);
        seen.notches = _notches;
        onInputSeen(seen);
    }
}

Button* UiSystem::KeyDown(int _key, bool _repeat) {
    lastTap_ = nullptr;
    if (_key == touchAreaKey && _key != KeyNone) {
        if (!_repeat) showTouchAreas = !showTouchAreas;
        return nullptr;
    }
    // While a field is edited, the keyboard is the field's.
    if (auto* f = Focused()) {
        if (_key == KeyBackspace)
            GuardHook(f, Hook("Backspace"), [f] { f->Backspace(); });
        else if ((_key == KeyReturn || _key == KeyEscape) && !_repeat)
            GuardHook(f, Hook("EndEdit"), [f] { f->EndEdit(); });
        return nullptr;
    }
    // A held key does not tap again: the next dialog would take it.
    if (_repeat || _key == KeyNone) return nullptr;
    Fresh();
    if (_key == KeyTab) {
        if (auto* b = MoveKeyFocus()) lastTap_ = b->Object();
        return nullptr;
    }
    if (_key == KeyReturn || _key == KeySpace) {
        if (auto* b = KeyFocus())
            if (auto at = TapPoint(b)) {
                Tap(b, *at);
                return b;
            }
    }
    const auto& screen = platform::Screen::Get();
    Rect shown(0, 0, float(screen.width), float(screen.height));
    std::vector<Button*> tried;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        for (SceneObject* o = it->graphic->Object(); o; o = o->Parent()) {
            auto* b = o->GetComponent<Button>();
            // A button that keeps taps keeps a key too, while it is not interactable.
            if (!b || !b->IsLive() || !(b->interactable || b->keepTap) || !b->BoundTo(_key)) continue;
            if (std::find(tried.begin(), tried.end(), b) != tried.end()) continue;
            tried.push_back(b);
            // Where a finger would tap it; whatever lies on top there takes the key as it would the tap.
            Vec2 c = Normalised(PlacementOf(o).ScreenRect()).center();
            if (!shown.Contains(c)) continue;
            Graphic* hit = Raycast(c);
            if (!hit) continue;
            if (NearestHandler(hit->Object()) != b) continue;
            Tap(b, c);
            // The key was taken: the walk over the entries ends here, whatever the tap changed.
            return b;
        }
    }
    return nullptr;
}

void UiSystem::Tap(Button* _button, Vec2 _at) {
    lastTap_ = _button->Object();
    PointerEvent ev{_at, _at, {0, 0}};
    GuardHook(_button, Hook("OnPointerClick"), [&] { _button->OnPointerClick(ev); });
}

Button* UiSystem::KeyFocus() const {
    auto* b = dynamic_cast<Button*>(keyFocus_.get());
    return b && b->IsLive() && b->interactable ? b : nullptr;
}

std::optional<Vec2> UiSystem::TapPoint(Button* _button) const {
    const auto& screen = platform::Screen::Get();
    Rect shown(0, 0, float(screen.width), float(screen.height));
    Rect r = Normalised(PlacementOf(_button->Object()).ScreenRect());
    auto reaches = [&](Vec2 _p) {
        if (!shown.Contains(_p)) return false;
        Graphic* hit = Raycast(_p);
        return hit && NearestHandler(hit->Object()) == _button;
    };
    if (reaches(r.center())) return r.center();
    // Partly covered (a poster on a door): any point of a 5 x 5 grid over it where a finger would reach it.
    constexpr int n = 5;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            Vec2 p{r.x + r.width * (float(i) + 0.5f) / n, r.y + r.height * (float(j) + 0.5f) / n};
            if (reaches(p)) return p;
        }
    return std::nullopt;
}

Button* UiSystem::MoveKeyFocus() {
    struct Candidate {
        Button* button;
        int row;
        float x;
    };
    const float rowHeight = std::max(1.f, float(platform::Screen::Get().height) / 27); // 40 px at 1080
    std::vector<Candidate> found;
    for (auto& e : entries_) {
        auto* b = dynamic_cast<Button*>(NearestHandler(e.graphic->Object()));
        if (!b || !b->interactable) continue;
        if (std::any_of(found.begin(), found.end(), [&](const Candidate& _c) { return _c.button == b; }))
            continue;
        if (!TapPoint(b)) continue;
        Rect r = Normalised(PlacementOf(b->Object()).ScreenRect());
        // Reading order: rows from the top of the screen (y is upward), left to right in a row.
        found.push_back({b, int(std::floor(-(r.y + r.height * 0.5f) / rowHeight)), r.x});
    }
    if (found.empty()) {
        keyFocus_ = nullptr;
        return nullptr;
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& _a, const Candidate& _b) {
        return _a.row != _b.row ? _a.row < _b.row : _a.x < _b.x;
    });
    auto it = std::find_if(found.begin(), found.end(),
                           [&](const Candidate& _c) { return _c.button == keyFocus_.get(); });
    Button* next =
        it == found.end() || std::next(it) == found.end() ? found.front().button : std::next(it)->button;
    keyFocus_ = next;
    return next;
}

// Searches in the same order as Offer but calls nothing, so it tells who would be asked first, not
// who would accept.
Component* UiSystem::NearestHandler(SceneObject* _from) const {
    for (SceneObject* o = _from; o; o = o->Parent())
        for (auto& c : o->Components())
            if (dynamic_cast<PointerHandler*>(c.get()) && c->IsLive()) return c.get();
    return nullptr;
}

void Install(World& _world) {
    RegisterTypes(_world.GetContent().Registry());
    // Installing twice on one world keeps the existing systems, whereas the types are registered
    // on each call.
    if (!_world.GetSystem<UiSystem>()) _world.AddSystem(std::make_shared<UiSystem>(_world));
    if (!_world.GetSystem<PicturePrefetcher>()) _world.AddSystem(std::make_shared<PicturePrefetcher>(_world));
}

void RegisterTypes(TypeRegistry& _r) {
    _r.Register<Canvas>();
    _r.Register<CanvasScaler>();
    _r.Register<RectMask>();
    _r.Register<Graphic>();
    _r.Register<Image>();
    _r.Register<RawImage>();
    _r.Register<Text>();
    _r.Register<NullImage>();
    _r.Register<Button>();
    _r.Register<Toggle>();
    _r.Register<Slider>();
    _r.Register<InputField>();
    _r.Register<ScrollRect>();
    _r.Register<HorizontalLayoutGroup>();
    _r.Register<VerticalLayoutGroup>();
    _r.Register<ContentSizeFitter>();
    _r.Register<Animator>();
}

} // namespace engine::ui

namespace engine::ui {

std::optional<Vec2> TapCentre(const SceneObject* _target) {
    if (!_target || !_target->ActiveInHierarchy()) return std::nullopt;
    Placement p = PlacementOf(_target);
    if (!p.inCanvas) return std::nullopt;
    return p.ScreenRect().center();
}

bool QueueTap(World& _world, SceneObject* _target) {
    auto c = TapCentre(_target);
    if (!c) return false;
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = *c;
    InputEvent up = down;
    up.type = InputEvent::Type::PointerUp;
    _world.QueueInput(down);
    _world.QueueInput(up);
    return true;
}

std::string TapFault(const SceneObject* _target) {
    if (!_target || !_target->ActiveInHierarchy()) return "not shown";
    Placement p = PlacementOf(_target);
    if (!p.inCanvas) return "not shown on a canvas";
    Rect r = p.ScreenRect();
    auto number = [](float _v) { return std::to_string(int(std::lround(_v))); };
    if (!(r.width > 0) || !(r.height > 0))
        return "its rectangle has no size (" + number(r.width) + " x " + number(r.height) +
               "): a finger can't tap it";
    Vec2 c = r.center();
    int w = platform::Screen::Width(), h = platform::Screen::Height();
    if (!(c.x >= 0 && c.x < float(w) && c.y >= 0 && c.y < float(h)))
        return "its centre (" + number(c.x) + ", " + number(c.y) + ") is off the " + std::to_string(w) +
               " x " + std::to_string(h) + " screen: a finger can't reach it";
    return {};
}

void QueueKey(World& _world, int _key) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = _key;
    _world.QueueInput(e);
}

// A tap on a label inside a button is taken by the button, so an ancestor counts as reached. Ask
// before the next press or key, since each of them clears the last tap.
bool TookTap(World& _world, SceneObject* _target) {
    auto* ui = _world.GetSystem<UiSystem>();
    SceneObject* got = ui ? ui->LastTapTarget() : nullptr;
    return got && _target && (got == _target || _target->IsDescendantOf(got));
}

} // namespace engine::ui
