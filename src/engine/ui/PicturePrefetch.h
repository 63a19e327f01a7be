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
// whenever it grows or a scene goes, so the front end always holds the shown scenes' set.
class PicturePrefetcher : public WorldSystem {
  public:
    explicit PicturePrefetcher(World& _world) : world_(_world) {}

    // The front end's receiver; without one (headless, tests) nothing is collected.
    std::function<void(const std::vector<PictureNeed>&)> onPictures;

    // A tree made outside a scene load (a room built from its template): its pictures join the set.
    void Prefetch(SceneObject* _root);
    // After layout, so that the rectangles of the new objects are known.
    void OnLayout() override;

    // The pictures under a tree, inactive objects included, in hierarchy order.
    static void Collect(const SceneObject* _root, std::vector<PictureNeed>& _out);

  private:
    World& world_;
    std::vector<int> seenScenes_; // load orders of the scenes the set was made from
    std::vector<Ref<SceneObject>> extra_;
    bool dirty_ = false;
};

// The world's prefetcher, if it has one, is asked to prepare the pictures of a tree.
void PrefetchPictures(World& _world, SceneObject* _root);

} // namespace engine::ui
