/*
 * Asks one yes/no question about a chapter over the full screen and hands the answer to a
 * callback. Begin stores the mode, chapter, save time and callback before Open, because Refresh
 * draws from those fields. A button records its answer and the way to close, Close picks the plain
 * or the black-fade route, and both end in Closed, which calls back. That callback may open this
 * same dialog again with the next question, so the fade route checks the state anew after it.
 */
#include "shell/DialogStartChapter.h"

#include <cstdio>

#include "audio/AudioManager.h"
#include "data/PlayerData.h"
#include "frame/GameTime.h"
#include "frame/UIForeground.h"
#include "shell/ShellText.h"

namespace game {

using engine::wait::NextFrame;
using engine::wait::Seconds;

namespace {
// Seconds for each half of a fade. The waits use the same value, so the panel is switched while
// the screen is black.
constexpr float FadeTime = 0.3f;

} // namespace

void DialogStartChapter::Fields(engine::FieldVisitor& _v) {
    DialogBase::Fields(_v);
    _v("title", title, engine::FieldHint{}.Note("shows the chapter's title"));
    _v("buttonYes", buttonYes, engine::FieldHint{}.Note("answers yes: start, resume or delete"));
    _v("buttonNo", buttonNo, engine::FieldHint{}.Note("answers no"));
    _v("bgList", bgList, engine::FieldHint{}.Note("the background by chapter ID (UIGameObjectList keys)"));
    _v("frontList", frontList,
       engine::FieldHint{}.Note("the artwork by chapter ID once the chapter is cleared"));
    _v("backList", backList, engine::FieldHint{}.Note("the artwork by chapter ID before it is cleared"));
    _v("msgList", msgList,
       engine::FieldHint{}.Note("the message by mode: entry 0 start, 1 resume, 2 delete another's save"));
    _v("restartSaveTime", restartSaveTime, engine::FieldHint{}.Note("the resume message's save time"));
    _v("deleteSaveTime", deleteSaveTime, engine::FieldHint{}.Note("the delete message's save time"));
}

// Numbers are padded with zeros: hour 9 and minute 5 come out as 09時05分.
std::string DialogStartChapter::FormatSaveTime(int64_t _unixTime) {
    DateTime t = GameTime::ConvertDateTime(_unixTime);
    char b[64];
    std::snprintf(b, sizeof b, "%04d年%02d月%02d日 %02d時%02d分", t.year, t.month, t.day, t.hour, t.minute);
    return b;
}

void DialogStartChapter::Begin(Mode _mode, const EscapeInfo& _info, int64_t _cacheTime,
                               std::function<void(bool)> _callback) {
    mode = _mode;
    escapeInfo = _info;
    cacheTime = _cacheTime;
    callback = std::move(_callback);
    Open();
}

void DialogStartChapter::OpenStart(const EscapeInfo& _info, std::function<void(bool)> _callback) {
    // A start has no save time: the field keeps its former value, which Refresh does not display
    // in this mode.
    Begin(Mode::Start, _info, cacheTime, std::move(_callback));
}
void DialogStartChapter::OpenResart(const EscapeInfo& _info, int64_t _cacheTime,
                                    std::function<void(bool)> _callback) {
    Begin(Mode::Restart, _info, _cacheTime, std::move(_callback));
}
void DialogStartChapter::OpenResart2(const EscapeInfo& _info, int64_t _cacheTime,
                                     std::function<void(bool)> _callback) {
    // Shows the same message as Restart. The separate mode tells the closing fade that a no leads
    // on to another question.
    Begin(Mode::Restart2, _info, _cacheTime, std::move(_callback));
}
void DialogStartChapter::OpenDelete(const EscapeInfo& _info, int64_t _cacheTime,
                                    std::function<void(bool)> _callback) {
    Begin(Mode::Delete, _info, _cacheTime, std::move(_callback));
}

// Refresh enables the buttons and Close disables them, so a second tap during the closing fade
// does not count as another answer.
void DialogStartChapter::SetInteractable(bool _on) {
    if (auto* b = buttonYes.get()) b->interactable = _on;
    if (auto* b = buttonNo.get()) b->interactable = _on;
}

void DialogStartChapter::Refresh() {
    SetInteractable(true);
    const std::string& id = escapeInfo.escapeID;
    bool cleared = PlayerData::IsClearEscape(id);
    // Just the list about to be shown is switched to this chapter; the other one is hidden below.
    if (auto* list = cleared ? frontList.get() : backList.get()) list->Change(id);
    if (auto* l = frontList.get()) l->Object()->SetActive(cleared);
    if (auto* l = backList.get()) l->Object()->SetActive(!cleared);
    if (auto* l = bgList.get()) l->Change(id);
    // Restart2 has the value 9 but shares the resume message, so it maps to entry 1. The other
    // modes' values 0, 1 and 2 are the entry numbers themselves.
    if (auto* l = msgList.get()) l->Change(mode == Mode::Restart2 ? 1 : int(mode));
    if (auto* t = title.get()) t->text = escapeInfo.title;
    std::string saved = FullWidthDigits(FormatText(SaveTimeFormat, FormatSaveTime(cacheTime)));
    if (mode == Mode::Restart || mode == Mode::Restart2) {
        if (auto* t = restartSaveTime.get()) t->text = saved;
    } else if (mode == Mode::Delete) {
        if (auto* t = deleteSaveTime.get()) t->text = saved;
    }
}

void DialogStartChapter::Open() {
    Refresh();
    DialogBase::Open();
}

engine::Routine DialogStartChapter::OpenAnim() {
    // A question that follows another finds the screen black already, so the fade-out and its wait
    // are skipped.
    if (!UIForeground::isFadeOuted()) {
        UIForeground::Fadeout(FadeTime, engine::Color::Black());
        co_await Seconds(FadeTime);
    }
    if (auto* b = bezel.get()) b->Object()->SetActive(true);
    if (auto* p = panel.get()) p->SetActive(true);
    ShowCloseButton(true);
    UIForeground::Fadein(FadeTime, engine::Color::Black());
    co_await Seconds(FadeTime);
    Opened();
}

// A yes to deleting closes through black. A yes to starting or resuming closes without a fade and
// leaves the panel up, and SceneHome then fades the screen out itself.
void DialogStartChapter::OnClickYes() {
    clickYes = true;
    if (mode == Mode::Delete) {
        AudioManager::PlaySE("Moth", 1);
        closeFade = true;
    } else {
        closeFade = false;
    }
    Close();
}

void DialogStartChapter::OnClickNo() {
    AudioManager::PlaySE("Bu", 1);
    clickYes = false;
    closeFade = true;
    Close();
}

void DialogStartChapter::Close() {
    SetInteractable(false);
    if (closeFade)
        StartRoutine(CloseFadeAnim(), "CloseAnim");
    else
        StartRoutine(CloseAnim(), "CloseAnim");
}

engine::Routine DialogStartChapter::CloseAnim() {
    ShowCloseButton(false);
    Closed();
    co_return;
}

engine::Routine DialogStartChapter::CloseFadeAnim() {
    ShowCloseButton(false);
    UIForeground::Fadeout(FadeTime, engine::Color::Black());
    co_await Seconds(FadeTime);
    if (auto* p = panel.get()) p->SetActive(false);
    // After these two answers home asks the next question at once, which finds the screen black.
    bool staysBlack = (clickYes && mode == Mode::Delete) || (!clickYes && mode == Mode::Restart2);
    // A no to Delete, for instance, gives false for both cases, so the screen fades back in before
    // the callback runs.
    if (!staysBlack) {
        UIForeground::Fadein(FadeTime, engine::Color::Black());
        co_await Seconds(FadeTime);
    }
    Closed();
    co_await NextFrame();
    // The answer may have opened this dialog again (the next question): its backdrop stays.
    if (!isOpen())
        if (auto* b = bezel.get()) b->Object()->SetActive(false);
}

// The callback is moved out and cleared before the call, because it may open this dialog again and
// store a new one, which clearing afterwards would wipe. A second Closed finds no callback and
// does nothing.
void DialogStartChapter::Closed() {
    if (!callback) return;
    auto cb = std::move(callback);
    callback = nullptr;
    cb(clickYes);
}

} // namespace game
