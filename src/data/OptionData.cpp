#include "data/OptionData.h"

#include <algorithm>

#include "data/Json.h"
#include "data/MiniAccessor.h"
#include "data/SaveData.h"

namespace game {

int OptionData::GetVolumeBGM() {
    auto* self = Instance();
    return self ? self->option.bgm : 0;
}

int OptionData::GetVolumeSE() {
    auto* self = Instance();
    return self ? self->option.se : 0;
}

void OptionData::SetVolume(int _bgm, int _se) {
    Debug::LogWarning("SetVolume[" + std::to_string(_bgm) + "][" + std::to_string(_se) + "]");
    auto* self = Instance();
    if (!self) return;
    self->option.bgm = std::clamp(_bgm, 0, 100);
    self->option.se = std::clamp(_se, 0, 100);
    self->SetAudioManager();
}

bool OptionData::IsVibrate() {
    auto* self = Instance();
    return self && self->option.isVibrate();
}

void OptionData::SetVibrate(bool _vibrate) {
    if (auto* self = Instance()) self->option.isVibrate(_vibrate);
}

bool OptionData::IsSkipReadOnly() {
    auto* self = Instance();
    return self && self->skipReadOnly;
}

void OptionData::SetSkipReadOnly(bool _on) {
    if (auto* self = Instance()) self->skipReadOnly = _on;
}

void OptionData::SaveOption() {
    if (auto* self = Instance()) self->Save();
}

void OptionData::ResetOption() {
    if (auto* self = Instance()) {
        self->option = Options{50, 100, 1};
        self->Save();
    }
}

void OptionData::Initialize() {
    Load();
    SetAudioManager();
}

void OptionData::Load() {
    skipReadOnly = SaveData::GetBool(KeySkipReadOnly, false);
    const std::string text = SaveData::GetString(KeyOption, "");
    if (text.empty()) return;
    auto tree = Json::Parse(text);
    std::optional<Options> loaded;
    if (tree && tree->is_object()) loaded = MiniAccessor::GetClass<Options>(*tree, "");
    if (!loaded) {
        Debug::LogError("option data is damaged, the current options stay. [" + std::string(KeyOption) + "]");
        SaveData::KeepUnreadable(KeyOption, "not an options record");
        return;
    }
    // A member the stored map lacks (written by hand, or cut short) takes its first-start value: the
    // record's own 0 would silence the effects.
    std::string missing;
    auto fill = [&](const char* _name, int32_t& _v, int32_t _first) {
        if (tree->contains(_name)) return;
        _v = _first;
        missing += std::string(missing.empty() ? "" : ", ") + _name;
    };
    fill("bgm", loaded->bgm, FirstStart.bgm);
    fill("se", loaded->se, FirstStart.se);
    fill("vibrate", loaded->vibrate, FirstStart.vibrate);
    if (!missing.empty()) Debug::LogWarning("option data lacks [" + missing + "], first-start values used");
    // Volumes are percentages; a stored value outside them (damaged, or from a careless edit) is clamped.
    option = *loaded;
    if (option.bgm != std::clamp(option.bgm, 0, 100) || option.se != std::clamp(option.se, 0, 100)) {
        Debug::LogWarning("option volume out of range, clamped. [" + std::to_string(option.bgm) + "][" +
                          std::to_string(option.se) + "]");
        option.bgm = std::clamp(option.bgm, 0, 100);
        option.se = std::clamp(option.se, 0, 100);
    }
}

void OptionData::Save() {
    // Written only once the switch was used: a first start's store holds no such key.
    if (skipReadOnly != SaveData::GetBool(KeySkipReadOnly, false))
        SaveData::SetBool(KeySkipReadOnly, skipReadOnly);
    std::string text = Json::Write(MiniAccessor::ClassToDictionary(option));
    // The menu and the options save when they close, which is mostly with nothing changed (and once
    // as each is made, hidden); a read is far cheaper than a write, which is a transaction on disk.
    if (SaveData::GetString(KeyOption, "") == text) return;
    SaveData::SetString(KeyOption, text);
}

void OptionData::SetAudioManager() {
    onChanged.Invoke(option);
}

} // namespace game
