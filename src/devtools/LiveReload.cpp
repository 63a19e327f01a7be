/*
 * Compares the content folder with its last look and acts on what differs. OnUpdate asks Changed
 * for the files at each interval, has pictures and sounds read again in place, and gives the rest
 * to Apply, which checks them together with the shown scene and either shows the faults or
 * rebuilds. Changed replaces the stamps it compares with, so a file is reported once per change;
 * what Apply can't take during a scene change is therefore kept in waiting_ and offered again at
 * the next look.
 */
#include "devtools/LiveReload.h"

#include <algorithm>

#include "data/GameData.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "escape/EscSaveCache.h"
#include "escape/SceneEscape.h"
#include "frame/Debug.h"
#include "frame/SceneMain.h"
#include "frame/SceneNames.h"
#include "frame/SceneSequence.h"

namespace game {

namespace fs = std::filesystem;

namespace {
bool IsContentFile(const fs::path& _file) {
    auto ext = _file.extension();
    return ext == ".yaml" || ext == ".yml";
}
// Files the front ends make pictures and sounds of: read again where they are shown, no rebuild.
bool IsAssetFile(const fs::path& _file) {
    auto ext = _file.extension();
    return ext == ".png" || ext == ".svg" || ext == ".ogg" || ext == ".wav";
}
} // namespace

void LiveReload::OnCreate() {
    // The first look is the measure for later ones: files there at the start don't count as
    // changed.
    stamps_ = Look();
    if (errorPanel) errorPanel->SetActive(false);
}

std::map<std::string, LiveReload::Stamp> LiveReload::Look() const {
    std::map<std::string, Stamp> found;
    const fs::path root = GetWorld().GetContent().Root();
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    // Errors come back through ec and fe and don't throw, since an editor may replace or delete a
    // file in the middle of the walk.
    for (; !ec && it != end; it.increment(ec)) {
        if (!IsContentFile(it->path()) && !IsAssetFile(it->path())) continue;
        std::error_code fe;
        Stamp s;
        s.time = it->last_write_time(fe);
        if (!fe) s.size = it->file_size(fe);
        if (fe) continue; // gone while looked at: the next look sees it as it is then
        found[it->path().lexically_relative(root).generic_string()] = s;
    }
    return found;
}

std::vector<std::string> LiveReload::Changed() {
    auto now = Look();
    std::vector<std::string> changed;
    for (auto& [file, stamp] : now) {
        // Size is compared as well as time: two writes within one tick of the file system's clock
        // share a time and can still differ in size.
        auto old = stamps_.find(file);
        if (old == stamps_.end() || !(old->second == stamp)) changed.push_back(file);
    }
    for (auto& [file, stamp] : stamps_)
        if (!now.count(file)) changed.push_back(file);
    stamps_ = std::move(now);
    return changed;
}

void LiveReload::OnUpdate() {
    const double now = GetWorld().GetTime().realtimeSinceStartup;
    if (now < nextLook_) return;
    // Counted from now, not from the last due time, so a long frame is followed by one look and
    // not by several to catch up.
    nextLook_ = now + interval;
    auto changed = Changed();
    std::vector<std::string> assets;
    for (auto& f : changed)
        if (IsAssetFile(f)) assets.push_back(f);
    if (!assets.empty()) {
        // Taken out here, as a file left in the list would lead Apply to rebuild the scene.
        std::erase_if(changed, [](const std::string& _f) { return IsAssetFile(_f); });
        std::string names;
        for (auto& f : assets)
            names += (names.empty() ? "" : ", ") + f;
        Debug::Log("live reload: [" + names + "] changed, read again");
        if (auto& told = GetWorld().GetContent().onFilesChanged) told(assets);
        // Sounds: the mixer's clips, and the sources holding one, load the file again at their next play.
        auto sounds = engine::audio::Mixer::Current().ForgetFiles(assets);
        for (auto* source : GetWorld().FindComponents<engine::audio::AudioSource>(true))
            if (std::find(sounds.begin(), sounds.end(), source->ClipPath()) != sounds.end())
                source->ReloadClip();
    }
    // Files held back earlier join the new ones once each, so a file saved twice during a scene
    // change is still named once.
    for (auto& f : waiting_)
        if (std::find(changed.begin(), changed.end(), f) == changed.end()) changed.push_back(f);
    if (changed.empty()) return;
    // Faulty content counts as handled: Apply returns true for it, and the files are not tried
    // again until something changes.
    waiting_ = Apply(changed) ? std::vector<std::string>{} : changed;
}

bool LiveReload::Apply(const std::vector<std::string>& _files) {
    if (SceneSequence::sceneChanging()) return false;
    auto& content = GetWorld().GetContent();
    std::vector<std::string> checked;
    for (auto& f : _files)
        if (content.AssetExists(f)) checked.push_back(f);
    // The shown chapter's room, whose templates may be what changed.
    if (auto* host = SceneEscape::Instance.get(); host && SceneSequence::nowScene() == scenes::Escape)
        if (const auto* info = GameData::GetEscapeInfo(host->escapeID); info && !info->resoucePath.empty())
            checked.push_back(info->resoucePath);
    checked.push_back("Scenes/" + SceneSequence::nowScene() + ".yaml");
    std::sort(checked.begin(), checked.end());
    checked.erase(std::unique(checked.begin(), checked.end()), checked.end());

    std::vector<std::string> faults;
    for (auto& f : checked) {
        // The scene's and the room's paths were added without a look at whether they exist.
        if (!content.AssetExists(f)) continue;
        for (auto& e : content.Check(content.AssetPath(f)))
            if (std::find(faults.begin(), faults.end(), e.Text()) == faults.end()) faults.push_back(e.Text());
    }
    std::string names;
    for (auto& f : _files)
        names += (names.empty() ? "" : ", ") + f;
    if (!faults.empty()) {
        Debug::LogWarning("live reload: [" + names + "] changed, the scene is kept: " +
                          std::to_string(faults.size()) + " content error(s)");
        for (auto& f : faults)
            Debug::LogWarning(f);
        ShowErrors(faults);
        return true;
    }
    if (errorPanel) errorPanel->SetActive(false);
    const std::string scene = SceneSequence::nowScene();
    Debug::Log("live reload: [" + names + "] changed, rebuilding [" + scene + "]");
    // The room as it stands goes to the store, and the rebuilt scene takes it back from there as a
    // resumed play does.
    if (auto* cache = EscSaveCache::instance.get()) cache->Save(true);
    SceneChange change{.integer = SceneMain::integer(), .message = SceneMain::message(), .fadeout = false};
    if (scene == scenes::Escape) change.integer = 1;
    SceneSequence::ChangeSceneForce(scene, change);
    return true;
}

void LiveReload::ShowErrors(const std::vector<std::string>& _lines) {
    // 13 faults give ten lines and "... and 3 more (see the log)"; the log has them all, as Apply
    // writes them there before.
    std::string text = "content errors: the scene is kept as it was";
    for (size_t i = 0; i < _lines.size() && i < kMaxShownErrors; ++i)
        text += "\n" + _lines[i];
    if (_lines.size() > kMaxShownErrors)
        text += "\n... and " + std::to_string(_lines.size() - kMaxShownErrors) + " more (see the log)";
    if (auto* t = errorText.get()) t->text = text;
    if (auto* p = errorPanel.get()) p->SetActive(true);
}

} // namespace game
