/*
 * Lets the player replay episodes already seen. A DialogHistoryButton passes its escapeID to the
 * dialog it sits in, which asks for a yes, asks again if another chapter's escape is in progress,
 * and then starts the replay. Which buttons show or react follows the cleared episodes in
 * PlayerData. SceneHistory starts or continues one fixed sample directly.
 */
#include "shell/DialogHistory.h"

#include "audio/AudioManager.h"
#include "data/GameData.h"
#include "data/PlayerData.h"
#include "engine/core/Owned.h"
#include "escape/EscSaveCache.h"
#include "escape/SceneEscape.h"
#include "frame/UIForeground.h"
#include "shell/SceneHome.h"
#include "shell/ShellText.h"

namespace game {

namespace {
// The catalogue's title on one line; an identifier the catalogue lacks stands for itself.
std::string EpisodeTitle(const std::string& _escapeID) {
    const EscapeInfo* info = GameData::GetEscapeInfo(_escapeID);
    if (!info) return _escapeID;
    // The line breaks are replaced in a copy, so the catalogue keeps its own.
    std::string title = info->title;
    for (auto& c : title)
        if (c == '\n') c = ' ';
    return title;
}
} // namespace

void DialogHistory::Fields(engine::FieldVisitor& _v) {
    DialogBase::Fields(_v);
    _v("buttonOpening", buttonOpening,
       engine::FieldHint{}.Note("replays the opening; not interactable until it has been seen"));
    _v("buttonInterlude", buttonInterlude,
       engine::FieldHint{}.Note("replays the interlude; shown once it has been seen"));
    _v("buttonEnding", buttonEnding,
       engine::FieldHint{}.Note("replays the ending; shown once it has been seen"));
    _v("objectSpace1", objectSpace1,
       engine::FieldHint{}.Note("fills the interlude button's place while it is hidden"));
    _v("dialogYesNo", dialogYesNo,
       engine::FieldHint{}.Note("asks before a replay replaces another chapter's escape in progress"));
    _v("dialogStart", dialogStart, engine::FieldHint{}.Note("the question before a replay starts"));
}

void DialogHistory::Open() {
    // Read again at each opening, before the dialog shows, as episodes may have been cleared since
    // the last one.
    Refresh();
    DialogBase::Open();
}

void DialogHistory::Refresh() {
    if (auto* b = buttonOpening.get()) b->SetInteractable(PlayerData::IsClearEscape(OpeningID));
    if (auto* b = buttonEnding.get()) b->Object()->SetActive(PlayerData::IsClearEscape(EndingID));
    bool interlude = PlayerData::IsClearEscape(InterludeID);
    if (auto* b = buttonInterlude.get()) b->Object()->SetActive(interlude);
    if (auto* o = objectSpace1.get()) o->SetActive(!interlude);
}

// Uses the shared system dialog when none is set on this one. The answer comes after this call has
// returned, so the callback holds its own copy of the identifier.
void DialogHistory::OnClick_Button(const std::string& _escapeID) {
    auto* yesNo = dialogYesNo ? dialogYesNo.get() : GeneralRoot::systemDialogYesNo();
    if (!yesNo || replaying_) return;
    yesNo->Open(ConfirmTitle, FormatText(ConfirmFormat, EpisodeTitle(_escapeID)),
                engine::Owned(this, [this, _escapeID](bool _yes) {
                    if (_yes)
                        ConfirmOtherSave(_escapeID);
                    else
                        AudioManager::PlaySE("Bu", 1);
                }));
}

void DialogHistory::ConfirmOtherSave(const std::string& _escapeID) {
    // A replay saves as it goes: another chapter's escape in progress is asked about first, as home
    // asks before a chapter takes its place.
    std::string cacheID;
    int64_t cacheTime = -1;
    auto* start = dialogStart.get();
    // With chapter A in progress, replaying B asks first, while replaying A goes straight on. It
    // also goes straight on when nothing is in progress or no dialogStart is set.
    if (start && EscSaveCache::GetCacheEscapeID(cacheID, cacheTime) && cacheID != _escapeID) {
        start->OpenDelete(SceneHome::InfoOf(cacheID), cacheTime,
                          engine::Owned(this, [this, _escapeID, cacheID](bool _yes) {
                              // A no leaves the saved escape untouched and replaying_ false, so
                              // another episode can still be picked.
                              if (!_yes) return;
                              // Answered: the replay's first save may write over it without a copy.
                              EscSaveCache::ReleaseRecord(cacheID);
                              Replay(_escapeID);
                          }));
        return;
    }
    Replay(_escapeID);
}

// The flag is raised before the change of scene begins and is not lowered here, so a second answer
// or a further click can't start another replay while this one is on its way.
void DialogHistory::Replay(const std::string& _escapeID) {
    if (replaying_) return;
    replaying_ = true;
    SceneEscape::PlayEscape(_escapeID, false, true);
    AudioManager::StopBGM("BGM0", 0.7f);
}

// ---- DialogHistoryButton

void DialogHistoryButton::Fields(engine::FieldVisitor& _v) {
    _v("escapeID", escapeID,
       engine::FieldHint::Names("chapter").Note("the chapter (episode) this button replays"));
}

void DialogHistoryButton::OnCreate() {
    auto* button = Object()->GetComponent<engine::ui::Button>();
    if (!button) return;
    // The click may come long after this call, so the button is checked again then. The dialog and
    // escapeID are also read at the click, and a button outside a DialogHistory does nothing.
    engine::Ref<DialogHistoryButton> self(this);
    button->onClick.AddListener(engine::Owned(this, [self] {
        auto* me = self.get();
        if (!me) return;
        if (auto* dialog = me->Object()->GetComponentInParent<DialogHistory>())
            dialog->OnClick_Button(me->escapeID);
    }));
}

// ---- SceneHistory

void SceneHistory::OnStartScene() {
    UIForeground::Fadein(0.6f, engine::Color::Black());
}

void SceneHistory::OnClickSelect() {
    SceneEscape::PlayEscape(SampleID, false, true);
}

// Differs from OnClickSelect in the second argument alone: true here, false for a fresh start
// there and in Replay.
void SceneHistory::OnClickContinue() {
    SceneEscape::PlayEscape(SampleID, true, true);
}

} // namespace game
