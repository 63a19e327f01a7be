/*
 * Gathers the pictures that Image and RawImage components can draw and hands onPictures one list
 * of paths with pixel sizes. Prefetch, SetNear and a change in the loaded scenes only set dirty_;
 * the next OnLayout does the walk, so several requests in a frame cost one pass. CollectNear walks
 * the trees and narrows the set at scope_, where it passes the chosen children to Collect.
 */
#include "engine/ui/PicturePrefetch.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {
void Add(const SceneObject* _o, const std::string& _path, Rect _uv, std::vector<PictureNeed>& _out) {
    if (_path.empty()) return;
    Rect r = PlacementOf(_o).ScreenRect();
    // The same size the renderer asks for when it draws the picture.
    int w = int(std::ceil(std::abs(r.width) / std::max(0.01f, _uv.width)));
    // When only part of a picture fills the rectangle, the whole must be larger: 100 px showing a
    // uv height of 0.25 needs 400. The 0.01 floor limits the enlargement to a hundredfold and
    // avoids dividing by zero.
    int h = int(std::ceil(std::abs(r.height) / std::max(0.01f, _uv.height)));
    if (w <= 0 || h <= 0) return;
    _out.push_back({_path, w, h, _o->ActiveInHierarchy()});
}

void AddPicturesOf(const SceneObject* _o, std::vector<PictureNeed>& _out) {
    for (auto& c : _o->Components()) {
        if (auto* image = dynamic_cast<const Image*>(c.get()))
            Add(_o, image->sprite, {0, 0, 1, 1}, _out);
        else if (auto* raw = dynamic_cast<const RawImage*>(c.get()))
            Add(_o, raw->texture, raw->uvRect, _out);
    }
}
} // namespace

void PicturePrefetcher::Collect(const SceneObject* _root, std::vector<PictureNeed>& _out) {
    if (!_root || _root->IsDestroyed()) return;
    AddPicturesOf(_root, _out);
    for (auto* child : _root->Children())
        Collect(child, _out);
}

void PicturePrefetcher::CollectNear(const SceneObject* _root, std::vector<PictureNeed>& _out) const {
    if (!_root || _root->IsDestroyed()) return;
    // An empty scope_ matches no object, so the whole tree is then collected.
    if (_root != scope_.get()) {
        AddPicturesOf(_root, _out);
        for (auto* child : _root->Children())
            CollectNear(child, _out);
        return;
    }
    for (auto* child : _root->Children()) {
        bool near = child->ActiveInHierarchy() ||
                    std::any_of(near_.begin(), near_.end(),
                                [&](const Ref<SceneObject>& _n) { return _n.get() == child; });
        if (near) Collect(child, _out);
    }
}

void PicturePrefetcher::SetNear(SceneObject* _scope, const std::vector<SceneObject*>& _near) {
    std::vector<Ref<SceneObject>> near(_near.begin(), _near.end());
    // Order counts in this comparison: the same views listed differently cost one more pass.
    if (scope_.get() == _scope && near == near_) return;
    scope_.Reset(_scope);
    near_ = std::move(near);
    dirty_ = true;
}

void PicturePrefetcher::Prefetch(SceneObject* _root) {
    if (!_root) return;
    // A tree handed over twice is listed twice, but its repeated pictures drop out in OnLayout.
    extra_.emplace_back(_root);
    dirty_ = true;
}

void PicturePrefetcher::OnLayout() {
    std::vector<int> scenes;
    for (auto& s : world_.Scenes())
        scenes.push_back(s->loadOrder);
    if (scenes != seenScenes_) {
        seenScenes_ = std::move(scenes);
        dirty_ = true;
    }
    if (!dirty_) return;
    // Cleared before the callback, so a request made from inside onPictures is kept for the next
    // layout.
    dirty_ = false;
    // The loop over extra_ below dereferences each handle, so empty ones must go first.
    std::erase_if(extra_, [](const Ref<SceneObject>& _r) { return !_r; });
    if (!onPictures) return;

    std::vector<PictureNeed> all;
    for (auto* root : world_.RootObjects())
        CollectNear(root, all);
    // A tree already under a scene root was collected with it.
    for (auto& r : extra_)
        if (!r->GetScene()) CollectNear(r.get(), all);
    // One entry per picture and size; what is on screen goes first, the rest in hierarchy order.
    std::vector<PictureNeed> needs;
    std::unordered_set<std::string> seen;
    // Both passes share seen: a picture shown and also hidden at 64x64 is sent once, as shown,
    // while a 128x128 use stays a separate entry.
    for (bool shown : {true, false})
        for (auto& n : all)
            if (n.shown == shown &&
                seen.insert(n.path + '@' + std::to_string(n.width) + 'x' + std::to_string(n.height)).second)
                needs.push_back(n);
    // Called even when needs is empty, which tells the receiver that no picture is wanted any
    // more.
    onPictures(needs);
}

void PrefetchPictures(World& _world, SceneObject* _root) {
    if (auto* p = _world.GetSystem<PicturePrefetcher>()) p->Prefetch(_root);
}

void PrefetchNear(World& _world, SceneObject* _scope, const std::vector<SceneObject*>& _near) {
    if (auto* p = _world.GetSystem<PicturePrefetcher>()) p->SetNear(_scope, _near);
}

} // namespace engine::ui
