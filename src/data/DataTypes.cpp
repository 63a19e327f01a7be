/*
 * Makes the game's data types known to the engine's content registry and ties catalogue checks and
 * name lists to them. One rule reports what is wrong in a catalogue: first what CheckCatalogue
 * finds, then each chapter's room file. Two name lists come from one lambda, which builds the
 * first scene, reads the catalogues in it and destroys what it built.
 */
#include "data/DataTypes.h"

#include "data/GameData.h"
#include "data/OptionData.h"
#include "data/PlayerData.h"
#include "data/SaveData.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "frame/SceneNames.h"

namespace game {

void RegisterDataTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SaveData>();
    r.Register<GameData>();
    r.Register<PlayerData>();
    r.Register<OptionData>();
    // Catalogue mistakes that would make a chapter unplayable or never count as cleared.
    _content.AddRule<GameData>("catalogue", [](GameData& _data, engine::ContentCheck& _check) {
        for (auto& problem : GameData::CheckCatalogue(_data.chapters))
            _check.Report(_data, "chapters", problem);
        // An empty path is reported as such and not looked up, so a chapter gets at most one
        // report from this loop.
        for (auto& info : _data.chapters)
            if (info.resoucePath.empty())
                _check.Report(_data, "chapters",
                              "chapter [" + info.escapeID + "] names no room file (resoucePath)");
            else if (!_check.GetContent().AssetExists(info.resoucePath))
                _check.Report(_data, "chapters",
                              "chapter [" + info.escapeID + "]: its room file [" + info.resoucePath +
                                  "] is not in the content folder");
    });
    // Fields hinted Names("chapter") name a chapter of the catalogue the first scene holds; the home
    // screen is held to the listed ones.
    auto chapters = [](bool _listedOnly) {
        // The flag is captured by value because the outer call has already returned when this
        // runs.
        return [_listedOnly](engine::Content& _c, engine::World& _world) {
            std::set<std::string> names;
            std::vector<engine::SceneObject*> roots;
            _c.BuildScene(scenes::Initialize, _world, roots);
            for (auto* r : roots)
                if (auto* data = r->GetComponentInChildren<GameData>(true))
                    for (auto& c : data->chapters)
                        if (c.listed || !_listedOnly) names.insert(c.escapeID);
            // The set holds copies of the names, so they outlive the objects destroyed here.
            for (auto* r : roots)
                _world.Destroy(r);
            return names;
        };
    };
    _content.DefineNames("chapter", chapters(false));
    _content.DefineNames("listed chapter", chapters(true));
}

} // namespace game
