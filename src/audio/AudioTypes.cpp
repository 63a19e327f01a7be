#include "audio/AudioTypes.h"

#include "audio/AudioManager.h"
#include "data/OptionData.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "frame/SceneNames.h"

namespace game {

void RegisterAudioTypes(engine::Content& _content) {
    // The audio follows the options, in every world: one listener for the program's life.
    static const bool listening = [] {
        OptionData::onChanged.AddListener(std::function<void(Options)>(&AudioManager::ApplyOptions));
        return true;
    }();
    (void)listening;
    _content.Registry().Register<AudioManager>();
    // Effect fields name a template source "SE_" + name below /System/Sounds/SE of the first scene.
    _content.DefineNames("sound", [](engine::Content& _c, engine::World& _world) {
        std::set<std::string> names = {"None"};
        std::vector<engine::SceneObject*> roots;
        _c.BuildScene(scenes::Initialize, _world, roots);
        for (auto* r : roots) {
            if (r->Name() != "System") continue;
            if (auto* se = r->FindPath("Sounds/SE"))
                for (auto* s : se->Children())
                    if (s->Name().rfind("SE_", 0) == 0) names.insert(s->Name().substr(3));
        }
        for (auto* r : roots)
            _world.Destroy(r);
        return names;
    });
}

} // namespace game
