/*
 * Looks up chapters in the one GameData instance and checks catalogues for mistakes. The lookups
 * go through Escapes, which reads the live instance, while the checks work on whatever list or
 * object tree they are handed and need no instance.
 */
#include "data/GameData.h"

#include <set>

#include "engine/core/Object.h"

namespace game {

const std::vector<EscapeInfo>& GameData::Escapes() {
    // The result is a reference, so something lasting must stand in when there is no instance.
    static const std::vector<EscapeInfo> none;
    auto* self = Instance();
    return self ? self->chapters : none;
}

const EscapeInfo* GameData::GetEscapeInfo(const std::string& _escapeID) {
    const EscapeInfo* found = nullptr;
    // The loop goes on after a match, since only a full pass can reveal a duplicate. The pointer
    // returned leads into the chapters vector and is valid only until that changes.
    for (const auto& info : Escapes()) {
        if (info.escapeID != _escapeID) continue;
        if (found) {
            Debug::LogError("the catalogue holds escapeID twice. [" + _escapeID + "]");
            return nullptr;
        }
        found = &info;
    }
    return found;
}

std::vector<std::string> GameData::CheckCatalogue(const std::vector<EscapeInfo>& _chapters) {
    std::vector<std::string> problems;
    std::set<std::string> ids, twice;
    for (const auto& info : _chapters) {
        if (info.escapeID.find(',') != std::string::npos) {
            problems.push_back("escapeID [" + info.escapeID +
                               "] holds a comma; it could never count as cleared");
        }
        // The first insert fails from the second copy on, the other succeeds once, so three copies
        // yield one problem.
        if (!ids.insert(info.escapeID).second && twice.insert(info.escapeID).second) {
            problems.push_back("escapeID [" + info.escapeID + "] is given twice");
        }
    }
    // A second pass, because a condition may name a chapter listed further down.
    for (const auto& info : _chapters) {
        auto known = [&](const std::string& _id, const std::string& _what) {
            if (!ids.count(_id)) {
                problems.push_back(_what + " of [" + info.escapeID +
                                   "] names a chapter the catalogue lacks [" + _id + "]");
            }
        };
        if (!info.bonusID.empty()) known(info.bonusID, "bonusID");
        for (const auto& id : info.showConditions)
            known(id, "showConditions");
        for (const auto& id : info.playConditions)
            known(id, "playConditions");
    }
    return problems;
}

std::vector<std::string> GameData::CheckCatalogues(const engine::SceneObject& _root) {
    std::vector<std::string> problems;
    for (const auto* data : _root.GetComponentsInChildren<GameData>(true)) {
        auto found = CheckCatalogue(data->chapters);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
}

} // namespace game
