#include "data/GameData.h"

namespace game {

const std::vector<EscapeInfo>& GameData::Escapes() {
    static const std::vector<EscapeInfo> none;
    auto* self = Instance();
    return self ? self->chapters : none;
}

const EscapeInfo* GameData::GetEscapeInfo(const std::string& _escapeID) {
    const EscapeInfo* found = nullptr;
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

} // namespace game
