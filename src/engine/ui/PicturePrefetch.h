#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/PictureNeed.h"

namespace engine::ui {

// Tells the front end which pictures the loaded scenes can show, so that it prepares them before they
// are drawn: every picture under a newly loaded scene (inactive views and close-ups included), and
// under a tree the game builds at run time and hands to Prefetch. The whole list goes out again
// whenever it grows, a scene goes or what is near changes, so the front end always holds the set.
// Where the game says what is near (a room: its shown view and the views one move away), only those
// of that part are in the set: a room's other views wait until they come near, so the pictures kept
// are a few views' worth, not the room's.
class PicturePrefetcher : public WorldSystem {
  public:
    explicit PicturePrefetcher(World& _world) : world_(_world) {}

    // The front end's receiver; without one (headless, tests) nothing is collected.
    std::function<void(const std::vector<PictureNeed>&)> onPictures;

    // A tree made outside a scene load (a room built from its template): its pictures join the set.
    void Prefetch(SceneObject* _root);
    // Of _scope's children (a room's views) only those shown and those in _near (the views one move
    // away) are in the set; the others wait until they come near. Said again whenever it changes;
    // a scope that goes takes its rule with it.
    void SetNear(SceneObject* _scope, const std::vector<SceneObject*>& _near);
    // After layout, so that the rectangles of the new objects are known.
    void OnLayout() override;

    // The pictures under a tree, inactive objects included, in hierarchy order.
    static void Collect(const SceneObject* _root, std::vector<PictureNeed>& _out);

  private:
    // Collect, with the rule of what is near.
    void CollectNear(const SceneObject* _root, std::vector<PictureNeed>& _out) const;
    World& world_;
    Ref<SceneObject> scope_;
    std::vector<Ref<SceneObject>> near_;
    std::vector<int> seenScenes_; // load orders of the scenes the set was made from
    std::vector<Ref<SceneObject>> extra_;
    bool dirty_ = false;
};

// The world's prefetcher, if it has one, is asked to prepare the pictures of a tree.
void PrefetchPictures(World& _world, SceneObject* _root);
// The world's prefetcher, if it has one, is told what of _scope is near (PicturePrefetcher::SetNear).
void PrefetchNear(World& _world, SceneObject* _scope, const std::vector<SceneObject*>& _near);

} // namespace engine::ui
