#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

// The developers' list of a room's spoken lines, for voice and translation work: one line per message,
// "message"<TAB>name<TAB>number<TAB>face, in the order the room holds its talks. Narration and quiz
// lines are not talks and are not listed.
class EscTalkList {
  public:
    // number: 1 to N by the speaker's place in _names, 8 for a line without a speaker, 0 for a name not
    // in the table. face: the entry's face plus 1.
    static std::vector<std::string> Lines(const engine::SceneObject& _room,
                                          const std::vector<std::string>& _names);
    // The message quoted: a double quote doubled, line feeds (and carriage returns) written as \n (\r),
    // so that every message stays on its line.
    static std::string Quote(const std::string& _message);
    // Writes the lines as UTF-8, each ended by a line feed; false (and a log line) when it can't.
    static bool Write(const std::string& _file, const std::vector<std::string>& _lines);
};

} // namespace game
