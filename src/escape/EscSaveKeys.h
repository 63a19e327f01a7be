#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Content.h"

namespace game {

// The save keys of each shipped room. Saved progress is stored under the paths of the room's objects,
// so renaming or moving an object after release orphans what players saved. Each room file under
// "Rooms/" keeps the list of its keys beside it ("Rooms/X.savekeys"), and the content check reports a
// listed key that has disappeared, unless the list marks it "retired: KEY".
class EscSaveKeys {
  public:
    struct List {
        std::vector<std::string> keys;
        std::vector<std::string> retired;
        // "renamed: OLD -> NEW": an object renamed or moved after release; a resume hands what was saved
        // under OLD to NEW.
        std::vector<std::pair<std::string, std::string>> renamed;
        // A renamed line that is not OLD -> NEW, by its line number.
        std::vector<std::pair<int, std::string>> faults;
    };

    // The keys the room's state cache saves, in its order.
    static std::vector<std::string> Of(engine::SceneObject* _room);
    // "Rooms/X.yaml" -> "Rooms/X.savekeys".
    static std::string ListPath(const std::string& _roomFile);
    // Reads a list file; false (with the reason) when it cannot be read.
    static bool Read(const std::string& _file, List& _out, std::string& _error);
    // The renamed lines of a room file's list (old key -> new key), from the content folder; none when
    // the room has no list.
    static std::vector<std::pair<std::string, std::string>> Renamed(const engine::Content& _content,
                                                                    const std::string& _roomFile);
    // The checker's rule (registered with the escape types): a checked room file below "Rooms/" against
    // its list, beside it.
    static void CheckRoom(engine::ContentCheck& _check);
    // Writes the list of one room file: its keys now, with the retired ones and any listed key that
    // disappeared kept (the check goes on reporting those until they are marked retired). False, with
    // a message, when the file is not a room or cannot be written; the message says what was written.
    static bool Make(engine::Content& _content, const std::string& _roomFile, std::string& _message);
};

} // namespace game
