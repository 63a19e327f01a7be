#pragma once
// Rooms built on the shipped room shell, as tests and benchmarks write them. YAML nests by indentation:
// the blocks given here are written from column 0 and moved under their place.
#include <string>

namespace test {

// Every line of the block moved right by _spaces.
inline std::string Indented(const std::string& _block, int _spaces) {
    std::string out, pad(size_t(_spaces), ' ');
    bool lineStart = true;
    for (char c : _block) {
        if (lineStart && c != '\n') out += pad;
        out += c;
        lineStart = c == '\n';
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

// A canvas "Stage" holding the room shell as "Room": _room gives the room controller's fields (flow
// style: `escapeID: "x", talkLog: "#log"`), _overrides the shell's further overrides (a block).
inline std::string ShellStage(const std::string& _room, const std::string& _overrides = {}) {
    return R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler, referenceResolution: [1920, 1080]}]
  children:
    - template: Templates/RoomShell.yaml
      name: Room
      overrides:
        "": {EscSystem: {)" +
           _room + "}}\n" + Indented(_overrides, 8);
}

// The same room as a room file (what the game loads by a chapter's path and --check reads).
inline std::string ShellRoomFile(const std::string& _room, const std::string& _overrides = {}) {
    return R"(object:
  template: Templates/RoomShell.yaml
  name: Room
  overrides:
    "": {EscSystem: {)" +
           _room + "}}\n" + Indented(_overrides, 4);
}

// The "Views" override: one full-screen wall view (id wall) holding the children (a block).
inline std::string WallView(const std::string& _children) {
    return R"("Views":
  children:
    - name: Wall
      rect: stretch
      components: [{type: EscActionView, id: wall}]
      children:
)" + Indented(_children, 8);
}

// The "Story" override: the character Aoi (id aoi) and further children (a block).
inline std::string AoiStory(const std::string& _children) {
    return R"("Story":
  children:
    - name: Aoi
      components: [{type: EscCharacter, id: aoi, charaName: "アオイ"}]
)" + Indented(_children, 4);
}

} // namespace test
