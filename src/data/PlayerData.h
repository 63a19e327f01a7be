#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/StoredKeys.h"
#include "engine/core/Event.h"
#include "frame/Singleton.h"

namespace game {

class PlayerData : public Singleton<PlayerData> {
  public:
    static constexpr const char* Description =
        "The player's progress: the cleared chapters and the chapter ended last this run.";
    static constexpr const char* ClassName = "PlayerData";
    static constexpr const char* KeyCleardEscape = stored::ClearEscapes;

    std::vector<std::string> clearedEscapes;
    std::function<void(bool)> initializeCallback;
    std::string latestClearID;
    // Raised when an initialisation has read the player's data, before its callback; for every world
    // (the ads layer listens, from its type registration, to connect the rewarded videos).
    inline static engine::Event onInitialized;

    static bool IsClearEscape(const std::string& _escapeID);
    static bool IsPlayableEscape(const std::string& _escapeID);
    static const std::string& LatestClearID();

    // Loads the progress; the callback is called exactly once, with true, whatever the stored data held.
    void Initialize(std::function<void(bool)> _callback);
    void StartEscape(const std::string& _escapeID);
    void EndEscape(const std::string& _escapeID);

    engine::Routine ProcInitialize();
    void ProcCallbackInitialize(bool _result);
    void LoadClearData();
    void SaveClearData();
};

} // namespace game
