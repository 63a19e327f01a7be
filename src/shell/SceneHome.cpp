/*
 * Runs the home screen: it first sends the player into a story episode that is due, otherwise
 * shows the menu, and leads a chapter choice through questions to its start. ConfirmSelectEscape
 * checks that the chapter is playable, ConfirmStartEscape settles what becomes of a saved escape,
 * and StartEscapeFromHome guards the fade that ends in SceneEscape::PlayEscape. The saved record
 * is read from EscSaveCache when needed instead of being kept here. Answers return through
 * callbacks bound to this scene by Owned, so an answer that comes after it is gone is dropped.
 */
#include "shell/SceneHome.h"

#include "ads/AdBannerManager.h"
#include "audio/AudioManager.h"
#include "data/PlayerData.h"
#include "engine/core/Owned.h"
#include "escape/EscSaveCache.h"
#include "escape/SceneEscape.h"
#include "frame/UIForeground.h"
#include "shell/ShellText.h"

namespace game {

using engine::wait::Seconds;

namespace {
// Lets a title laid out over several lines stand inside a sentence: "A\r\nB" becomes "AB", with no
// space put in.
std::string WithoutLineBreaks(std::string _text) {
    std::erase_if(_text, [](char _c) { return _c == '\r' || _c == '\n'; });
    return _text;
}
} // namespace

void SceneHome::Fields(engine::FieldVisitor& _v) {
    _v("panel", panel, engine::FieldHint{}.Note("the screen's buttons, kept inside the safe area"));
    _v("loading", loading, engine::FieldHint{}.Note("shown while a chapter is being started"));
    _v("buttonContinue", buttonContinue,
       engine::FieldHint{}.Note("continues the escape in progress; disabled while there is none"));
    _v("dialogChapter", dialogChapter, engine::FieldHint{}.Note("the chapter select"));
    _v("dialogStart", dialogStart, engine::FieldHint{}.Note("the question before a chapter starts"));
    _v("dialogOption", dialogOption, engine::FieldHint{}.Note("the options window"));
    _v("dialogYesNo", dialogYesNo, engine::FieldHint{}.Note("the screen's yes/no question"));
    _v("dialogOK", dialogOK, engine::FieldHint{}.Note("the screen's notices"));
    _v("images", images,
       engine::FieldHint{}.Note(
           "pictures switched by chapters' clears, set before the screen is first seen"));
}

// For a chapter the catalogue lacks, the identifier serves as the title too, so that a question
// about it can still name it.
EscapeInfo SceneHome::InfoOf(const std::string& _escapeID) {
    if (const EscapeInfo* info = GameData::GetEscapeInfo(_escapeID)) return *info;
    EscapeInfo named;
    named.escapeID = _escapeID;
    named.title = _escapeID;
    return named;
}

// Also when the screen changes (a phone turned): it only fits the panel.
void SceneHome::OnReadyScene() {
    AdBannerManager::SetSafeArea(panel.get(), false);
}

// Takes one of three paths: the opening, a bonus episode or the menu. The first two return before
// the music, the Refresh and the fade-in, so the menu is not revealed ahead of the episode.
void SceneHome::OnStartScene() {
    // A story episode whose room failed to load in this run is not started again by itself.
    if (!PlayerData::IsClearEscape(OpeningID) && !SceneEscape::FailedInThisRun(OpeningID)) {
        StartRoutine(OpeningRoutine(), "OpeningRoutine");
        return;
    }
    std::string bonus = GetBonusID();
    if (!bonus.empty() && !SceneEscape::FailedInThisRun(bonus)) {
        StartRoutine(BonusRoutine(), "BonusRoutine");
        return;
    }
    AudioManager::PlayBGM("BGM0", "01-Home", true, 1, 0, false);
    if (auto* l = loading.get()) l->SetActive(false);
    Refresh();
    UIForeground::Fadein(0.6f, engine::Color::Black());
    std::string failed;
    if (SceneEscape::TakeFailureNotice(failed)) Notice(FormatText(SceneEscape::LoadFailedMsg, failed));
}

engine::Routine SceneHome::OpeningRoutine() {
    co_await Seconds(0.2);
    SceneEscape::PlayEscape(OpeningID, false, false);
}

// Follows the chapter cleared last to its bonus episode. The result is empty when nothing was
// cleared, the chapter is not in the catalogue, it names no bonus or the bonus is not playable;
// OnStartScene takes empty as none due.
std::string SceneHome::GetBonusID() {
    const std::string& latest = PlayerData::LatestClearID();
    if (latest.empty()) return {};
    const EscapeInfo* info = GameData::GetEscapeInfo(latest);
    if (!info) return {};
    Debug::LogWarning("LatestID[" + info->escapeID + "] Bonus[" + info->bonusID + "]");
    if (PlayerData::IsClearEscape(info->escapeID) && !info->bonusID.empty() &&
        PlayerData::IsPlayableEscape(info->bonusID))
        return info->bonusID;
    return {};
}

engine::Routine SceneHome::BonusRoutine() {
    // Read before the wait, so it is the episode OnStartScene has just checked.
    std::string bonus = GetBonusID();
    co_await Seconds(0.2);
    SceneEscape::PlayEscape(bonus, false, false);
}

// Runs when the menu is shown and again after a record is deleted, since that can change whether
// Continue is enabled.
void SceneHome::Refresh() {
    for (auto& s : images) {
        bool cleared = PlayerData::IsClearEscape(s.escapeID);
        if (auto* o = s.image.get()) o->SetActive(!cleared);
        if (auto* o = s.imageCleared.get()) o->SetActive(cleared);
    }
    // Continue looks as it answers: with nothing saved it would only open the chapter list.
    if (auto* b = buttonContinue.get()) {
        // The call needs both outputs, but just its answer is used here.
        std::string cacheID;
        int64_t cacheTime = -1;
        b->SetInteractable(EscSaveCache::GetCacheEscapeID(cacheID, cacheTime));
    }
}

// Prefers the screen's own dialog, then the system one; with neither, the message is dropped.
void SceneHome::Notice(const std::string& _message) {
    auto* ok = dialogOK ? dialogOK.get() : GeneralRoot::systemDialogOk();
    if (ok) ok->Open(_message, nullptr);
}

void SceneHome::OnClickSelect() {
    if (auto* d = dialogChapter.get()) d->Open();
}

void SceneHome::OnClickOption() {
    if (auto* d = dialogOption.get()) d->Open();
}

// Has three outcomes: without a record it opens the chapter list, with a record of an unknown
// chapter it asks to delete it, and otherwise it asks to resume. The saved chapter does not go
// through the playable check that a chosen one does.
void SceneHome::OnClickContinue() {
    std::string cacheID;
    int64_t cacheTime = -1;
    if (!EscSaveCache::GetCacheEscapeID(cacheID, cacheTime)) {
        OnClickSelect();
        return;
    }
    auto* start = dialogStart.get();
    if (!start) return;
    // A record no room can load (its chapter left the catalogue) would fail the same way at every
    // start: the player is asked to delete it instead, and it is kept aside.
    if (!GameData::GetEscapeInfo(cacheID)) {
        Debug::LogWarning("the escape in progress is of a chapter the catalogue lacks. [" + cacheID + "]");
        start->OpenDelete(InfoOf(cacheID), cacheTime, engine::Owned(this, [this, cacheID](bool _yes) {
                              if (!_yes) return;
                              EscSaveCache::DeleteRecord("the record of [" + cacheID +
                                                         "], not in the catalogue");
                              Refresh();
                          }));
        return;
    }
    start->OpenResart(InfoOf(cacheID), cacheTime, engine::Owned(this, [this, cacheID](bool _yes) {
                          // IsRestartInit is read when the answer arrives, not when the question
                          // opens.
                          if (_yes) StartEscapeFromHome(cacheID, !EscSaveCache::IsRestartInit());
                      }));
}

void SceneHome::ConfirmSelectEscape(const std::string& _escapeID) {
    if (PlayerData::IsPlayableEscape(_escapeID)) {
        ConfirmStartEscape(_escapeID, true);
        return;
    }
    if (const EscapeInfo* info = GameData::GetEscapeInfo(_escapeID)) {
        // Names the first play condition not yet cleared: with A cleared but B and C not, the
        // notice names B. If no such condition is found, the general notice below is shown.
        for (auto& cond : info->playConditions) {
            if (PlayerData::IsClearEscape(cond)) continue;
            // A condition the catalogue lacks is named by its identifier rather than left blank.
            const EscapeInfo* needed = GameData::GetEscapeInfo(cond);
            Notice(FormatText(CantPlayChapter, WithoutLineBreaks(needed ? needed->title : cond)));
            return;
        }
    }
    Notice(CantPlayNotice);
}

// With _confirmDelete true, a saved escape is dealt with first; false goes straight to the start
// question.
void SceneHome::ConfirmStartEscape(const std::string& _escapeID, bool _confirmDelete) {
    auto* start = dialogStart.get();
    if (!start) return;
    std::string cacheID;
    int64_t cacheTime = -1;
    if (_confirmDelete && EscSaveCache::GetCacheEscapeID(cacheID, cacheTime)) {
        bool same = cacheID == _escapeID;
        Debug::LogWarning("Check[" + cacheID + "] vs [" + _escapeID + "]  [" + Debug::Bool(same) + "]");
        // Captures copies, not references to locals, because it can run from the answer to the
        // resume question, after this function has returned. The dialog is tested again for the
        // same reason.
        auto askDelete = [this, _escapeID, cacheID, cacheTime] {
            if (!dialogStart) return;
            dialogStart->OpenDelete(InfoOf(cacheID), cacheTime,
                                    engine::Owned(this, [this, _escapeID, cacheID](bool _yes) {
                                        if (!_yes) return;
                                        // The old record is released before asking again, and
                                        // passing false skips the saved-escape check, so the flow
                                        // moves on to the start question instead of asking about
                                        // deletion twice.
                                        EscSaveCache::ReleaseRecord(cacheID);
                                        ConfirmStartEscape(_escapeID, false);
                                    }));
        };
        // With a save of chapter A, choosing A offers to resume it, and a no leads to the delete
        // question. Choosing B asks about deleting A's save at once.
        if (same) {
            Debug::LogWarning("restart check");
            start->OpenResart2(InfoOf(_escapeID), cacheTime,
                               engine::Owned(this, [this, _escapeID, askDelete](bool _yes) {
                                   if (_yes)
                                       StartEscapeFromHome(_escapeID, !EscSaveCache::IsRestartInit());
                                   else
                                       askDelete();
                               }));
        } else {
            Debug::LogWarning("delete check");
            askDelete();
        }
        return;
    }
    // Reached when there is no saved escape or its check was skipped, so the chapter is started
    // with _restart false.
    start->OpenStart(InfoOf(_escapeID), engine::Owned(this, [this, _escapeID](bool _yes) {
                         if (_yes) StartEscapeFromHome(_escapeID, false);
                     }));
}

void SceneHome::StartEscapeFromHome(const std::string& _escapeID, bool _restart) {
    // One chapter at a time: a second answer while the screen already fades is not a second start.
    if (starting) return;
    // Set before the routine starts, so that a second answer is stopped from the first moment of
    // the fade.
    starting = true;
    StartRoutine(StartEscape(_escapeID, _restart), "StartEscape");
}

// The identifier is taken by value because the coroutine goes on after its caller has returned; a
// reference could point to a string that no longer exists.
engine::Routine SceneHome::StartEscape(std::string _escapeID, bool _restart) {
    if (auto* l = loading.get()) l->SetActive(true);
    AudioManager::PlaySE("StartChapter", 1);
    // Picture and music fade over the same StartFadeSeconds, and the wait below matches them, so
    // the chapter is entered once both fades have had their time.
    UIForeground::Fadeout(StartFadeSeconds, engine::Color::Black());
    AudioManager::StopBGM("BGM0", StartFadeSeconds);
    co_await Seconds(StartFadeSeconds);
    SceneEscape::PlayEscape(_escapeID, _restart, false);
}

} // namespace game
