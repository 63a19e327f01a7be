/*
 * Runs a gallery with two faces, the selection of characters and the detail of one, and swaps them
 * behind a black fade. RefreshSelect and RefreshDetail each set up one face and hide the other, so
 * either can follow the other. A tapped button is matched to its index in profiles, which goes
 * through StartSwitch to SwitchRoutine; -1 takes the same path back to the selection.
 * navigatorIndex outlives these switches, so the same navigator is still there on return, and
 * switch_ holds back a new switch while one is running.
 */
#include "shell/SceneProfile.h"

#include <random>
#include <utility>

#include "ads/AdBannerManager.h"
#include "audio/AudioManager.h"
#include "data/PlayerData.h"
#include "engine/core/Owned.h"
#include "engine/ui/UiSystem.h"
#include "frame/SceneNames.h"
#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"

namespace game {

using engine::wait::Seconds;

namespace {
// One generator for the whole program, seeded from the random device on first use. It is handed
// out by reference so that SeedNavigator reseeds the very generator DrawNavigator draws from.
std::mt19937& NavigatorDraw() {
    static std::mt19937 draw{std::random_device{}()};
    return draw;
}

// Passes over an unset reference, so a scene that leaves out a picture or panel still refreshes
// the rest.
void SetActive(const engine::Ref<engine::SceneObject>& _o, bool _on) {
    if (auto* o = _o.get()) o->SetActive(_on);
}
} // namespace

void SceneProfile::ProfileChara::Fields(engine::FieldVisitor& _v) {
    _v("name", name, engine::FieldHint{}.Note("the character's name on the detail screen"));
    _v("detail", detail, engine::FieldHint{}.Note("the character's text on the detail screen"));
    _v("conditionChapter", conditionChapter,
       engine::FieldHint::Names("chapter").Note("empty: always unlocked"));
    _v("navigator", navigator,
       engine::FieldHint{}.Note(
           "the character's picture as the navigator (one unlocked character drawn per visit)"));
    _v("detailChara", detailChara, engine::FieldHint{}.Note("the character's picture on the detail screen"));
    _v("icon", icon, engine::FieldHint{}.Note("the button's face while unlocked"));
    _v("question", question, engine::FieldHint{}.Note("the button's face while locked"));
    _v("button", button, engine::FieldHint{}.Note("opens the detail screen; not interactable while locked"));
}

// Asks the stored progress afresh on each call, so a refresh after a new clear sees it. An empty
// condition is answered before PlayerData is asked.
bool SceneProfile::ProfileChara::IsUnlocked() const {
    return conditionChapter.empty() || PlayerData::IsClearEscape(conditionChapter);
}

void SceneProfile::Fields(engine::FieldVisitor& _v) {
    _v("safePanel", safePanel, engine::FieldHint{}.Note("the screen's panel, kept inside the safe area"));
    _v("bezel", bezel,
       engine::FieldHint{}.Note("blocks taps while the screen fades between selection and detail"));
    _v("profiles", profiles, engine::FieldHint{}.Note("the characters, in button order"));
    _v("panelSelect1", panelSelect1,
       engine::FieldHint{}.Note("the selection screen (hidden on the detail screen)"));
    _v("panelSelect2", panelSelect2,
       engine::FieldHint{}.Note("a second part of the selection screen, shown and hidden with the first"));
    _v("buttonBack", buttonBack, engine::FieldHint{}.Note("goes back home"));
    _v("panelDetail", panelDetail, engine::FieldHint{}.Note("the detail screen"));
    _v("buttonClose", buttonClose, engine::FieldHint{}.Note("closes the detail screen"));
    _v("textName", textName, engine::FieldHint{}.Note("where the name is shown"));
    _v("textDetail", textDetail, engine::FieldHint{}.Note("where the text is shown"));
    _v("scrollDetail", scrollDetail,
       engine::FieldHint{}.Note("scrolls the text; put back at its top for each character"));
    _v("navigatorIndex", navigatorIndex,
       engine::FieldHint{}.Note(
           "the navigator drawn, among the unlocked characters; -1 draws one at the visit's start"));
}

// After the same seed, the same sequence of counts draws the same navigators, since the
// generator's whole state is replaced.
void SceneProfile::SeedNavigator(uint32_t _seed) {
    NavigatorDraw().seed(_seed);
}

// A count of 3 gives 0, 1 or 2. A count of 0 would make the bounds 0 and -1, which the
// distribution does not allow, so RefreshSelect tests for an empty list first.
int SceneProfile::DrawNavigator(int _count) {
    return std::uniform_int_distribution<int>(0, _count - 1)(NavigatorDraw());
}

void SceneProfile::OnCreate() {
    Instance = this;
    // Each character's button hands itself over, as the gallery tells the characters by their buttons.
    for (auto& p : profiles) {
        // The listener keeps its own copy of the reference, not the loop's p, and tests it again
        // at the click, when the button may be gone.
        engine::Ref<engine::ui::Button> button = p.button;
        if (auto* b = button.get())
            b->onClick.AddListener(engine::Owned(this, [this, button] {
                if (button) OnClickProfile(button.get());
            }));
    }
}

void SceneProfile::OnReadyScene() {
    AudioManager::PlayBGM("BGM0", "98-Acoustic", true, 1, 0, false);
    FitToSafeArea();
}

void SceneProfile::FitToSafeArea() {
    AdBannerManager::SetSafeArea(safePanel.get(), true);
    // The corner buttons clear a notch on the left, keeping their size (moved by the change since the
    // last fit, so that a turned phone moves them back).
    float inset = AdBannerManager::GetSafeArea().x;
    // Only the difference from the last fit is applied, so repeated fits do not add up. With an
    // inset of 40 the first fit moves by 40, a second by 0, and a turn that brings the inset back
    // to 0 moves by -40.
    float change = inset - std::exchange(buttonInset_, inset);
    for (auto* button : {buttonBack.get(), buttonClose.get()}) {
        if (!button || !button->Rect()) continue;
        auto p = engine::ui::PlacementOf(button->Parent());
        // The inset is in screen pixels but anchoredPosition is in the parent's units: 40 pixels
        // under a scale of 2 are 20 units. A scale that is not positive counts as 1, which also
        // avoids dividing by zero.
        float scale = p.scale.x > 0 ? p.scale.x : 1;
        button->Rect()->anchoredPosition.x += change / scale;
        auto min = button->Rect()->offsetMin();
        Debug::LogWarning(button->Name() + " offsetMin[(" + std::to_string(min.x) + ", " +
                          std::to_string(min.y) + ")]");
    }
}

// The selection is set up before the fade-in starts, so the wrong panels or locks never show
// through it.
void SceneProfile::OnStartScene() {
    RefreshSelect();
    UIForeground::Fadein(0.6f, engine::Color::Black());
}

// Sets every button, face and navigator picture from the current clears, then shows the selection.
// All the navigators are hidden first, so at most the drawn one is left on.
void SceneProfile::RefreshSelect() {
    std::vector<engine::SceneObject*> navigators;
    for (auto& p : profiles) {
        bool unlocked = p.IsUnlocked();
        if (auto* b = p.button.get()) b->SetInteractable(unlocked);
        SetActive(p.icon, unlocked);
        SetActive(p.question, !unlocked);
        SetActive(p.navigator, false);
        // Positions here count unlocked characters only: with the second of three locked, index 1
        // means the third. An unlocked character without a picture still takes a place, hence the
        // null test below.
        if (unlocked) navigators.push_back(p.navigator.get());
    }
    // Without an unlocked character there is no one to draw; the checker asks for one always unlocked.
    if (!navigators.empty()) {
        // Draws only when no valid index is held. Coming back from a detail screen therefore keeps
        // the navigator, while the -1 set by OnInitializeScene brings a new draw.
        if (navigatorIndex < 0 || navigatorIndex >= int(navigators.size()))
            navigatorIndex = DrawNavigator(int(navigators.size()));
        if (auto* n = navigators[size_t(navigatorIndex)]) n->SetActive(true);
    }
    SetActive(panelSelect1, true);
    SetActive(panelSelect2, true);
    SetActive(panelDetail, false);
}

void SceneProfile::RefreshDetail(const ProfileChara& _chara) {
    if (auto* t = textName.get()) t->text = _chara.name;
    if (auto* t = textDetail.get()) t->text = _chara.detail;
    if (auto* s = scrollDetail.get()) s->SetVerticalNormalizedPosition(1);
    // All the detail pictures go off before the chosen one goes on; in the other order this loop
    // would hide it too, as _chara is itself one of the profiles.
    for (auto& p : profiles)
        SetActive(p.detailChara, false);
    SetActive(_chara.detailChara, true);
    SetActive(panelSelect1, false);
    SetActive(panelSelect2, false);
    SetActive(panelDetail, true);
}

void SceneProfile::OnClickProfile(engine::ui::Button* _btn) {
    // A null would otherwise match the first profile whose button is unset.
    if (!_btn) return;
    for (size_t i = 0; i < profiles.size(); ++i)
        if (profiles[i].button.get() == _btn) {
            StartSwitch(int(i));
            return;
        }
}

void SceneProfile::OnClickCloseDetail() {
    StartSwitch(-1);
}

void SceneProfile::StartSwitch(int _chara) {
    // One switch at a time: a second tap during the fade would refresh under the first.
    if (switch_.IsRunning()) return;
    // The handle is kept because the test above relies on it to tell whether a switch is still
    // under way.
    switch_ = StartRoutine(SwitchRoutine(_chara), "SwitchRoutine");
}

// Fades out, swaps the panels, then fades in. The character comes as an index held by value, so
// nothing in the routine refers to the caller's data across the waits.
engine::Routine SceneProfile::SwitchRoutine(int _chara) {
    SetActive(bezel, true);
    UIForeground::Fadeout(SwitchFadeSeconds, engine::Color::Black());
    // Waits exactly as long as the fade-out lasts, 0.3 seconds, so the panels change only once the
    // screen is black.
    co_await Seconds(SwitchFadeSeconds);
    // Any index outside profiles, -1 included, falls to the selection branch.
    if (_chara >= 0 && size_t(_chara) < profiles.size()) {
        RefreshDetail(profiles[size_t(_chara)]);
        UIForeground::Fadein(SwitchFadeSeconds, engine::Color::Black());
        // The text's height is known once a layout pass has measured it: scroll to the top again then,
        // while the screen is still all but black.
        co_await engine::wait::NextFrame();
        if (auto* s = scrollDetail.get()) s->SetVerticalNormalizedPosition(1);
    } else {
        RefreshSelect();
        UIForeground::Fadein(SwitchFadeSeconds, engine::Color::Black());
    }
    SetActive(bezel, false);
}

void SceneProfile::OnClickBackHome() {
    SceneSequence::ChangeSceneForce(scenes::Home);
    AudioManager::StopBGM("BGM0", 0.7f);
}

} // namespace game
