#pragma once
#include <string>

namespace test {

// A room in the shell every room shares, on a canvas as a scene holds it ("Stage/Room"). _system: the
// room controller's fields ("escapeID: \"x\", onStartView: \"#wall\""); _views: the items of the room's
// "Views" children, indented by twelve spaces; _overrides: more of the shell's overrides, their first
// line unindented and the rest indented by eight (as "Name": {...} lines under "overrides:").
inline std::string ShellRoom(const std::string& _system, const std::string& _views,
                             const std::string& _overrides = "") {
    return R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler}]
  children:
    - template: Templates/RoomShell.yaml
      name: Room
      overrides:
        "": {EscSystem: {)" +
           _system + R"(}}
        )" +
           _overrides +
           R"(
        "Views":
          children:
)" + _views;
}

} // namespace test
