/*
 * Keeps the ids of cleared escapes in memory and in the save store, and decides from them whether
 * an escape may be played. Initialize loads the stored list, raises onInitialized, then runs the
 * caller's callback. EndEscape adds an id and writes the list back as one comma-joined text, which
 * the next load splits again.
 */
#include "data/PlayerData.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/SaveData.h"

namespace game {

bool PlayerData::IsClearEscape(const std::string& _escapeID) {
    auto* self = Instance();
    if (!self) return false;
    const auto& list = self->clearedEscapes;
    return std::find(list.begin(), list.end(), _escapeID) != list.end();
}

bool PlayerData::IsPlayableEscape(const std::string& _escapeID) {
    const EscapeInfo* info = GameData::GetEscapeInfo(_escapeID);
    if (!info) return false;
    bool result = true;
    // An escape without conditions is playable; an unknown id was refused above.
    for (const auto& id : info->playConditions) {
        if (!IsClearEscape(id)) {
            result = false;
            break;
        }
    }
    // Walked (and logged) even when a play condition already failed.
    for (const auto& name : info->saveDataConditions) {
        // Only a stored 1 counts as set; a missing flag reads as 0.
        const bool set = SaveData::GetInt(name, 0) == 1;
        Debug::LogWarning("SaveCondition[" + name + "] Flag(" + Debug::Bool(set) + "]");
        if (!set) return false;
    }
    return result;
}

const std::string& PlayerData::LatestClearID() {
    // Static, so the returned reference stays valid when there is no instance.
    static const std::string none;
    auto* self = Instance();
    return self ? self->latestClearID : none;
}

void PlayerData::Initialize(std::function<void(bool)> _callback) {
    initializeCallback = std::move(_callback);
    StartRoutine(ProcInitialize(), "ProcInitialize");
}

engine::Routine PlayerData::ProcInitialize() {
    LoadClearData();
    onInitialized.Invoke();
    ProcCallbackInitialize(true);
    co_return;
}

void PlayerData::ProcCallbackInitialize(bool _result) {
    // Cleared before the call, so a callback that starts another initialisation gets its own call.
    auto callback = std::move(initializeCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    initializeCallback = nullptr;
    if (callback) callback(_result);
}

void PlayerData::StartEscape(const std::string& _escapeID) {
    (void)_escapeID;
    latestClearID.clear();
}

void PlayerData::EndEscape(const std::string& _escapeID) {
    // Set before the duplicate check, so clearing an escape again still makes it the latest.
    latestClearID = _escapeID;
    if (std::find(clearedEscapes.begin(), clearedEscapes.end(), _escapeID) != clearedEscapes.end()) return;
    clearedEscapes.push_back(_escapeID);
    SaveClearData();
}

void PlayerData::SaveClearData() {
    std::string joined;
    // Ids must hold no comma, as loading splits there.
    for (size_t i = 0; i < clearedEscapes.size(); ++i) {
        if (i) joined += ",";
        joined += clearedEscapes[i];
    }
    SaveData::SetString(KeyCleardEscape, joined);
}

void PlayerData::LoadClearData() {
    const std::string text = SaveData::GetString(KeyCleardEscape, "");
    if (text.empty()) return;
    std::vector<std::string> ids;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // For "a,b" the first pass takes "a" and moves start to 2; the second finds no comma and
        // takes "b".
        ids.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    clearedEscapes = std::move(ids);
}

} // namespace game
