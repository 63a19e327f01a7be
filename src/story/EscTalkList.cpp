/*
 * Turns the spoken messages of a room's EscActionTalk components into tab-separated text and saves
 * it to a file. Lines walks the talks, keeps the entries in Talk mode, looks up the speaker's
 * number and passes each message through Quote. Write takes finished lines, so a caller runs Lines
 * first and hands its result on; neither keeps any state.
 */
#include "story/EscTalkList.h"

#include "engine/core/Object.h"
#include "engine/platform/Files.h"
#include "frame/Debug.h"
#include "story/EscActionTalk.h"

namespace game {

// The outer quotes are added here as well, so Say "hi" comes out as "Say ""hi""", with the closing
// quote last.
std::string EscTalkList::Quote(const std::string& _message) {
    std::string out = "\"";
    for (char c : _message) {
        if (c == '"')
            out += "\"\"";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

std::vector<std::string> EscTalkList::Lines(const engine::SceneObject& _room,
                                            const std::vector<std::string>& _names) {
    std::vector<std::string> lines;
    for (auto* talk : _room.GetComponentsInChildren<EscActionTalk>(true)) {
        for (auto& entry : talk->talks) {
            if (entry.mode != EscTalkData::Mode::Talk) continue;
            std::string name = entry.chara ? entry.chara->charaName : std::string();
            int number = 0;
            if (name.empty()) {
                number = 8;
            } else {
                // The first match wins, so a name listed twice takes its earlier place: found at
                // index 2, it gets number 3.
                for (size_t i = 0; i < _names.size(); ++i)
                    if (_names[i] == name) {
                        number = int(i) + 1;
                        break;
                    }
            }
            for (auto& message : entry.messages)
                lines.push_back(Quote(message) + "\t" + name + "\t" + std::to_string(number) + "\t" +
                                std::to_string(entry.iconIndex() + 1));
        }
    }
    return lines;
}

bool EscTalkList::Write(const std::string& _file, const std::vector<std::string>& _lines) {
    std::string text;
    for (auto& l : _lines)
        text += l + "\n";
    if (!engine::platform::files::WriteAllText(_file, text)) {
        Debug::LogError("can't write the talk list. [" + _file + "]");
        return false;
    }
    Debug::Log("talk list written. [" + _file + "] " + std::to_string(_lines.size()) + " lines");
    return true;
}

} // namespace game
