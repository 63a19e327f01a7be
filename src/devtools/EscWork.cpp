/*
 * Starts a room that stands directly in a work scene and offers switches to try its layout with.
 * OnCreate turns the screen black, empties the saved record if asked and writes the talk list.
 * OnFirstFrame then moves the panel clear of the banner and starts StartRoom, which resumes the
 * saved room or runs its start view and lifts the black. SwitchBanner and SwitchSafeArea are
 * toggles that read their state from the objects themselves.
 */
#include "devtools/EscWork.h"

#include "ads/AdBannerManager.h"
#include "audio/AudioManager.h"
#include "devtools/SceneRoomPreview.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Files.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscActionView.h"
#include "escape/EscSaveKeys.h"
#include "frame/UIForeground.h"
#include "frame/VirtualScreen.h"
#include "story/EscTalkList.h"

#ifndef ESCAPE_TALK_NAMES
#define ESCAPE_TALK_NAMES ""
#endif
#ifndef ESCAPE_TALK_LIST_DIR
#define ESCAPE_TALK_LIST_DIR ""
#endif

namespace game {

using engine::wait::Seconds;

void EscWork::Fields(engine::FieldVisitor& _v) {
    _v("panel", panel, engine::FieldHint{}.Note("kept clear of the banner, on its side"));
    _v("bannerArea", bannerArea, engine::FieldHint{}.Note("the banner placeholder's strip"));
    _v("showBanner", showBanner, engine::FieldHint{}.Note("show the banner while the preview runs"));
    _v("deleteSave", deleteSave,
       engine::FieldHint{}.Note("empty the room's escape in progress when the preview starts"));
    _v("autoLoad", autoLoad, engine::FieldHint{}.Note("resume the room from its saved record"));
    _v("escSystem", escSystem, engine::FieldHint{}.Note("the previewed room"));
    _v("escSave", escSave, engine::FieldHint{}.Note("the state cache the preview saves and resumes through"));
    _v("outputTalkList", outputTalkList,
       engine::FieldHint{}.Note("write the room's talk list (<escapeID>.txt) when the preview starts"));
}

// Cuts the table at its commas and keeps empty parts, so a name's place in the list stays what it
// is in the table: "A,,B" gives A, an empty name and B, and "A," gives A and an empty name. The
// test for an empty table keeps it from giving one empty name.
std::vector<std::string> EscWork::TalkNames() {
    std::vector<std::string> names;
    std::string all = ESCAPE_TALK_NAMES;
    size_t start = 0;
    while (start <= all.size() && !all.empty()) {
        size_t comma = all.find(',', start);
        names.push_back(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return names;
}

std::string EscWork::TalkListFolder() {
    std::string folder = ESCAPE_TALK_LIST_DIR;
    return folder.empty() ? engine::platform::DataDirectory() + "/talks" : folder;
}

bool EscWork::WriteTalkList(const engine::SceneObject& _root, const std::string& _file) {
    return EscTalkList::Write(_file, EscTalkList::Lines(_root, TalkNames()));
}

bool EscWork::ExportTalkList(engine::World& _world, const std::string& _room, const std::string& _file,
                             std::string& _message) {
    // The room is built only to be read: its lines are gathered first, then it is destroyed before
    // the file is written, so a failed write leaves no room behind in the world.
    auto* room = _world.GetContent().BuildTemplate(_room, _world);
    if (!room) {
        _message = "can't read the room [" + _room + "]";
        return false;
    }
    auto lines = EscTalkList::Lines(*room, TalkNames());
    _world.Destroy(room);
    if (!EscTalkList::Write(_file, lines)) {
        _message = "can't write [" + _file + "]";
        return false;
    }
    _message = "wrote " + _file + " (" + std::to_string(lines.size()) + " lines)";
    return true;
}

void EscWork::OnCreate() {
    UIForeground::Fadeout(0, engine::Color::Black());
    if (deleteSave)
        if (auto* cache = escSave.get()) cache->DeleteCache();
    if (outputTalkList) {
        std::string id = escSystem ? escSystem->escapeID : std::string();
        // The identifier names the file: one that could leave the folder is not written.
        if (id.empty() || id.find_first_of("/\\") != std::string::npos || id == "." || id == "..") {
            Debug::LogError("talk list not written: the room's escapeID can't name a file. [" + id + "]");
        } else {
            std::string folder = TalkListFolder();
            engine::platform::files::CreateDirectory(folder);
            WriteTalkList(*Object(), folder + "/" + id + ".txt");
        }
    }
}

void EscWork::OnFirstFrame() {
    VirtualScreen::Initialize();
    // Without a panel or a banner manager the offsets stay as they are. Otherwise only the edge on
    // the banner's side moves: a banner 100 high at the top gives offsetMax.y -100, at the bottom
    // offsetMin.y 100, and a hidden one 0.
    if (auto* p = panel.get(); p && p->Rect() && AdBannerManager::Find()) {
        if (showBanner)
            AdBannerManager::ShowBanner();
        else
            AdBannerManager::HideBanner();
        // Clear of the banner on its own side, as the banner adjuster keeps panels.
        float h = showBanner ? AdBannerManager::BannerHeight() : 0;
        auto& r = *p->Rect();
        if (AdBannerManager::IsTop())
            r.SetOffsetMax({r.offsetMax().x, -h});
        else
            r.SetOffsetMin({r.offsetMin().x, h});
    }
    if (escSystem && escSave) StartRoutine(StartRoom(), "StartRoom");
}

engine::Routine EscWork::StartRoom() {
    co_await Seconds(0.1);
    auto* room = escSystem.get();
    auto* cache = escSave.get();
    // The references are read after the wait and tested again after the next one, as the room or
    // the cache can be destroyed while the routine sleeps.
    if (!room || !cache) co_return;
    if (room->forceBannerOff) AdBannerManager::HideBanner();
    room->SetScreenSafeArea();
    cache->Initialize(room->escapeID, room);
    auto& content = GetWorld().GetContent();
    // The renames are handed over before Load, so that they are there when a record saved under
    // older names is read.
    cache->SetRenamed(EscSaveKeys::Renamed(content, content.TemplateFor(SceneRoomPreview::DefaultRoom)));
    co_await Seconds(0.1);
    if (!escSystem || !escSave) co_return;
    if (autoLoad && escSave->Load()) {
        UIForeground::Fadein(0.6f, engine::Color::Black());
        std::string bgm = EscSaveCache::GetCacheBgmName();
        if (!bgm.empty()) AudioManager::PlayBGM("BGM0", bgm, true, 1, 0, false);
        co_return;
    }
    if (!escSystem->onStartView) co_return;
    if (escSystem->autoFadeIn) {
        // As the escape scene does: the start view alone through the fade, not every view stacked.
        escSystem->onStartView->Execute();
        UIForeground::Fadein(0.6f, engine::Color::Black());
        co_await Seconds(0.6);
    } else {
        // The preview never stays black: the room is there at once, the screen fades in over it.
        UIForeground::Fadein(0.6f, engine::Color::Black());
    }
    if (auto* view = escSystem ? escSystem->onStartView.get() : nullptr) {
        view->Object()->SetActive(false);
        view->MoveExecute();
    }
}

void EscWork::SwitchBanner() {
    auto* area = bannerArea.get();
    if (!area || !area->Rect()) return;
    if (area->ActiveSelf()) {
        area->SetActive(false);
        return;
    }
    auto& r = *area->Rect();
    r.sizeDelta = {640, 100};
    // The parent's height in its canvas units, as laid out now (a canvas root has no authored size).
    float parentHeight = area->Parent() ? engine::ui::PlacementOf(area->Parent()).size.y : 0;
    // Half the parent's height less half the strip's 100 puts the strip's centre 50 below the top
    // edge when it is anchored at the middle: a parent 720 high gives 310.
    r.anchoredPosition = {0, parentHeight * 0.5f - 50};
    area->SetActive(true);
}

void EscWork::SwitchSafeArea() {
    auto* ui = escSystem ? escSystem->panelUI.get() : nullptr;
    if (!ui || !ui->Rect()) return;
    auto& r = *ui->Rect();
    // A left offset above 0 means the notch is on, so the second call goes back to the full area.
    // Turned on, the constants give 132 left, 63 below, 2436 - 2304 = 132 on the right, taken
    // inwards as -132, and 1125 - 1125 = 0 above.
    if (r.offsetMin().x > 0) {
        r.SetOffsets({0, 0}, {0, 0});
        return;
    }
    r.SetOffsets({SafeX, SafeY}, {-(DeviceWidth - (SafeX + SafeWidth)), DeviceHeight - (SafeY + SafeHeight)});
}

} // namespace game
