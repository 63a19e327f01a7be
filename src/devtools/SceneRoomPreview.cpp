/*
 * Checks that a path names a room file in the content folder, substitutes it for the preview's
 * default room, and shows a panel when that room ends. The end signal comes through a static hook
 * on EscSystem, which the scene sets on creation and clears on destruction.
 */
#include "devtools/SceneRoomPreview.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Content.h"
#include "escape/EscSystem.h"
#include "frame/Debug.h"
#include "frame/SceneNames.h"
#include "frame/SceneSequence.h"

namespace game {

bool SceneRoomPreview::UseRoom(engine::Content& _content, const std::string& _room, std::string& _error) {
    namespace fs = std::filesystem;
    const fs::path relative(_room);
    // Only a file of the content folder: the path is the author's, but it names what gets built.
    bool inside = !_room.empty() && relative.is_relative();
    // Whole path parts are compared, so "Rooms/../X.yaml" is refused while "Rooms/a..b.yaml"
    // passes.
    for (const auto& part : relative)
        if (part == "..") inside = false;
    if (!inside) {
        _error = "[" + _room + "] is not a path below the content folder (write it as Rooms/X.yaml)";
        return false;
    }
    if (relative.extension() != ".yaml") {
        _error = "[" + _room + "] is not a room file (Rooms/X.yaml)";
        return false;
    }
    std::error_code ec;
    const std::string file = _content.AssetPath(_room);
    // With an error code given, a file system error counts as no file instead of throwing.
    if (!fs::is_regular_file(file, ec)) {
        _error = "there is no room file [" + _room + "] in " + _content.Root();
        return false;
    }
    std::ifstream in(file);
    std::string line;
    bool single = false;
    while (std::getline(in, line))
        if (line.rfind("object:", 0) == 0) single = true;
    if (!single) {
        _error = "[" + _room + "] holds no room (a room file holds one object under \"object:\")";
        return false;
    }
    _content.SubstituteTemplate(DefaultRoom, _room);
    return true;
}

void SceneRoomPreview::OnCreate() {
    SceneMain::OnCreate();
    engine::Ref<SceneRoomPreview> self(this);
    // The hook holds a Ref and checks it on each call, so it does nothing once the scene is gone.
    EscSystem::endElsewhere = [self](bool _clear) {
        if (auto* s = self.get()) s->ShowEnd(_clear);
    };
}

void SceneRoomPreview::OnDestroy() {
    EscSystem::endElsewhere = nullptr;
    SceneMain::OnDestroy();
}

void SceneRoomPreview::Fields(engine::FieldVisitor& _v) {
    SceneMain::Fields(_v);
    _v("endPanel", endPanel,
       engine::FieldHint{}.Note("shown over the room when its end action runs (プレビュー終了)"));
}

void SceneRoomPreview::ShowEnd(bool _clear) {
    Debug::Log(std::string("the preview's room ended") + (_clear ? " cleared" : ""));
    if (auto* panel = endPanel.get()) panel->SetActive(true);
}

void SceneRoomPreview::OnClick_Back() {
    // A second click during a scene change is dropped.
    if (SceneSequence::sceneChanging()) return;
    SceneSequence::ChangeSceneForce(scenes::Title);
}

} // namespace game
