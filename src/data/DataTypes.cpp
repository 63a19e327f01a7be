/*
 * Makes the four data classes known to the engine's content registry by name, and adds a rule that
 * runs GameData's own catalogue check on the content.
 */
#include "data/DataTypes.h"

#include "data/GameData.h"
#include "data/OptionData.h"
#include "data/PlayerData.h"
#include "data/SaveData.h"
#include "engine/core/Content.h"

namespace game {

void RegisterDataTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SaveData>("SaveData",
                         "The encrypted preference store of the whole run (hashed keys, enciphered values).");
    r.Register<GameData>("GameData", "The chapter catalogue, in the order the home screen lists it.");
    r.Register<PlayerData>(
        "PlayerData", "The player's progress: the cleared chapters and the chapter ended last this run.");
    r.Register<OptionData>("OptionData",
                           "The options in memory, applied to the audio manager and kept in \"SaveOption\".");
    // Catalogue mistakes that would make a chapter unplayable or never count as cleared.
    _content.AddRule<GameData>("catalogue", [](GameData& _data, engine::ContentCheck& _check) {
        // CheckCatalogue returns one text per mistake, and each is reported against the "chapters"
        // field of the checked object; a catalogue without mistakes reports nothing.
        for (auto& problem : GameData::CheckCatalogue(_data.chapters))
            _check.Report(_data, "chapters", problem);
    });
}

} // namespace game
