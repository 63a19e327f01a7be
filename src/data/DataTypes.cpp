#include "data/DataTypes.h"

#include "data/GameData.h"
#include "data/OptionData.h"
#include "data/PlayerData.h"
#include "data/SaveData.h"
#include "engine/core/Content.h"

namespace game {

void RegisterDataTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SaveData>("SaveData");
    r.Register<GameData>("GameData");
    r.Register<PlayerData>("PlayerData");
    r.Register<OptionData>("OptionData");
    _content.AddCheckRule([](const engine::SceneObject& _root) { return GameData::CheckCatalogues(_root); });
}

} // namespace game
