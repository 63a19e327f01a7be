#include "escape/EscActionView.h"

#include <algorithm>
#include <unordered_set>

#include "engine/ui/PicturePrefetch.h"
#include "escape/EscSystem.h"

namespace game {

void EscActionView::Execute() {
    auto* room = GetComponentInParent<EscSystem>();
    Object()->SetActive(true);
    if (!room) return;
    for (auto* v : room->GetComponentsInChildren<EscActionView>(true))
        if (v != this) v->Object()->SetActive(false);
    room->SetButtons(backView.get(), leftView.get(), rightView.get());
    // The room's other views wait until they are one move away.
    engine::ui::PrefetchNear(GetWorld(), Object()->Parent(), Neighbours());
}

namespace {
// The components a component's fields and authored calls point at.
struct Targets : engine::FieldSkipper {
    std::vector<engine::Component*> found;
    void VisitRef(const char*, const engine::RefSlot& _slot) override {
        engine::SceneObject* o = nullptr;
        engine::Component* c = nullptr;
        if (_slot.get) _slot.get(o, c);
        if (c) found.push_back(c);
    }
    void VisitEvent(const char*, engine::Event& _e) override {
        for (auto& call : _e.calls)
            if (auto* c = call.target.get()) found.push_back(c);
    }
};
// Enough for any room; a chain of actions that points round in circles ends here too.
constexpr size_t MaxWalked = 4096;
} // namespace

std::vector<engine::SceneObject*> EscActionView::Neighbours() {
    std::vector<engine::SceneObject*> out;
    auto add = [&](EscActionView* _v) {
        if (_v && _v != this && std::find(out.begin(), out.end(), _v->Object()) == out.end())
            out.push_back(_v->Object());
    };
    add(backView.get());
    add(leftView.get());
    add(rightView.get());
    // From what this view holds, through the actions it runs (those of another view are that view's).
    std::vector<engine::Component*> todo = Object()->GetComponentsInChildren<engine::Component>(true);
    std::unordered_set<engine::Component*> seen;
    while (!todo.empty() && seen.size() < MaxWalked) {
        engine::Component* c = todo.back();
        todo.pop_back();
        if (!seen.insert(c).second) continue;
        if (auto* view = dynamic_cast<EscActionView*>(c); view && view != this) {
            add(view);
            continue;
        }
        Targets targets;
        c->Fields(targets);
        for (auto* t : targets.found) {
            if (seen.count(t)) continue;
            auto* owner = t->Object() ? t->Object()->GetComponentInParent<EscActionView>() : nullptr;
            if (dynamic_cast<EscActionView*>(t) || (dynamic_cast<EscAction*>(t) && (!owner || owner == this)))
                todo.push_back(t);
        }
    }
    return out;
}

void EscActionView::MoveExecute() {
    // The view is switched first, so the move action starts with it shown.
    Execute();
    if (auto* m = moveAction.get()) m->Execute();
}

} // namespace game
