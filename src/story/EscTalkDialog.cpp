/*
 * Plays a talk as a chain of coroutines. Show stores the talk and starts OpenAnim, which lets
 * ProcTalk run the entries up to the first Talk entry and then fades the window in. From there a
 * tap or the ReadMessage loop calls NextMessage, and TextAnim either shows the entry's next
 * message or lets ProcTalk run on; past the last entry, Close starts CloseAnim, which ends the
 * talk and hands on to its follow-up. talkIdx and msgIdx hold the place in the script across all
 * of these, and the interactable flag of button is the gate that keeps two advances from
 * overlapping. Figures fade in a routine of their own, which waits for isTalk.
 */
#include "story/EscTalkDialog.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>

#include "audio/AudioManager.h"
#include "data/OptionData.h"
#include "engine/core/FrameSteps.h"
#include "engine/core/World.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "frame/Debug.h"
#include "frame/UIForeground.h"
#include "story/EscActionTalk.h"
#include "story/EscFigures.h"
#include "ui/UIHelpers.h"

namespace game {

namespace {
void SetInteractableOf(const engine::Ref<engine::ui::Button>& _b, bool _value) {
    if (auto* b = _b.get()) b->SetInteractable(_value);
}

// Builds the place named in a warning, such as "[path #3]" for entry 3. The talk must not be null.
std::string Where(const EscActionTalk* _talk, int32_t _idx) {
    return std::string("[")
        .append(_talk->Object()->Path())
        .append(" #")
        .append(std::to_string(_idx))
        .append("]");
}
} // namespace

void EscTalkDialog::Fields(engine::FieldVisitor& _v) {
    _v("panel", panel, engine::FieldHint{}.Note("the window: shown while a talk plays"));
    _v("skipCancel", skipCancel,
       engine::FieldHint{}.Note("the full-screen tap area shown while skipping; a tap there ends the skip"));
    _v("objCharas", objCharas,
       engine::FieldHint{}.Note(
           "the figure area: the characters' figures and the PosLeft, PosCenter, PosRight markers"));
    _v("bezel", bezel,
       engine::FieldHint{}.Note("the dimmed backdrop behind the window (alpha 0.3 when open)"));
    _v("board", board, engine::FieldHint{}.Note("the message board (alpha 0.8 when open)"));
    _v("talker", talker, engine::FieldHint{}.Note("the speaker's name"));
    _v("icon", icon,
       engine::FieldHint{}.Note("the speaker's face icon; hidden for a line without a speaker"));
    _v("text", text, engine::FieldHint{}.Note("the line spoken"));
    _v("button", button, engine::FieldHint{}.Note("the tap area that advances a line"));
    _v("hideText", hideText, engine::FieldHint{}.Note("the hide button's label, faded with the window"));
    _v("talkerBG", talkerBG, engine::FieldHint{}.Note("the name plate behind talker, faded with the window"));
    _v("hideImage", hideImage, engine::FieldHint{}.Note("the hide button's picture, faded with the window"));
    _v("autoImage", autoImage, engine::FieldHint{}.Note("the Auto button's picture, faded with the window"));
    _v("skipImage", skipImage, engine::FieldHint{}.Note("the Skip button's picture, faded with the window"));
    _v("logImage", logImage, engine::FieldHint{}.Note("the log button's picture, faded with the window"));
    _v("buttonHide", buttonHide, engine::FieldHint{}.Note("puts the window away until the next tap"));
    _v("buttonAuto", buttonAuto,
       engine::FieldHint{}.Note("turns Auto (lines advance by themselves) on and off"));
    _v("buttonSkip", buttonSkip, engine::FieldHint{}.Note("reads the talk through at speed"));
    _v("buttonLog", buttonLog,
       engine::FieldHint{}.Note("opens the backlog at this conversation; shown where the room keeps a log"));
    _v("hideGuide", hideGuide, engine::FieldHint{}.Note("optional: shown while the window is put away"));
    _v("autoOn", autoOn, engine::FieldHint{}.Note("optional: shown while Auto is on"));
}

void EscTalkDialog::OnCreate() {
    ShowDialog(false);
    // A tap on the window during a fade is acted on once the fade is over.
    if (auto* b = button.get()) b->keepTap = true;
    // The log button only where there is a log to open (it would only make a sound).
    if (auto* b = buttonLog.get()) {
        auto* room = EscSystem::instance.get();
        b->Object()->SetActive(room && room->HasLog());
    }
    SetActiveOf(autoOn.get(), false);
    // The window's own parts have alphas of their own below; whatever else it holds keeps its
    // authored alpha as the window's full strength.
    windowGraphics_.clear();
    auto* p = panel.get();
    if (!p) return;
    // These get their strength directly in SetAlpha. If they were recorded as well, SetAlpha's
    // second loop would overwrite it, for instance the 0.8 of board, with their authored alpha.
    const engine::ui::Graphic* own[] = {bezel.get(),     board.get(),     talker.get(),   icon.get(),
                                        text.get(),      hideText.get(),  talkerBG.get(), hideImage.get(),
                                        autoImage.get(), skipImage.get(), logImage.get()};
    for (auto* g : p->GetComponentsInChildren<engine::ui::Graphic>(true))
        if (std::find(std::begin(own), std::end(own), g) == std::end(own))
            windowGraphics_.emplace_back(g, g->color.a);
}

// Puts the window away at once, without CloseAnim, so neither EndTalk nor the talk's follow-up is
// run from here.
void EscTalkDialog::HideNow() {
    isTalk = false;
    ShowDialog(false);
}

// The window stays out of it: only the post-action runs, not the pre-action.
void EscTalkDialog::PassBy(EscActionTalk* _talk) {
    if (auto* a = _talk->postAction.get()) a->Execute();
}

void EscTalkDialog::Show(EscActionTalk* _talk) {
    Debug::Log("talk open [" + _talk->Object()->Path() + "]");
    auto* room = EscSystem::instance.get();
    if (room) room->StartTalk(_talk);
    closing_ = false;
    // Set before the skip check below, because MaySkip asks about the talk held here.
    talk = _talk;
    talkIdx = 0;
    msgIdx = 0;
    // A skip carried on from the talk before (one that chains to this) stops at a talk not read yet.
    if (isSkip() && !MaySkip()) mode = Mode::Normal;
    // NoTextTime lies far above any Now(), so an Auto or Skip loop carried over from the talk
    // before finds nothing to advance until OpenAnim stamps the time.
    textTime = NoTextTime;
    // Stopped before the lists are cleared, since a figure routine left running would go on to
    // work with the new talk's figures.
    StopFigures();
    dicFigures.clear();
    hideFigures.clear();
    if (auto* a = _talk->preAction.get()) a->Execute();
    // Keep the figures' feet on the window when the room's interface is raised off the bottom edge.
    auto* ui = room && room->panelUI ? room->panelUI->Rect() : nullptr;
    auto* charas = objCharas ? objCharas->Rect() : nullptr;
    // With panelUI raised by 40, objCharas gets a bottom offset of -40, and the two cancel out.
    if (ui && charas && ui->offsetMin().y > 0)
        charas->SetOffsetMin({charas->offsetMin().x, -ui->offsetMin().y});
    StartRoutine(OpenAnim(), "OpenAnim");
}

// The two flags tell the waiting routines apart from a normal message: TextAnim stops when isTalk
// is false, OpenAnim when closing_ is true. The talk goes along as an argument, so CloseAnim still
// knows which one ended if talk is replaced meanwhile.
void EscTalkDialog::Close() {
    isTalk = false;
    closing_ = true;
    StartRoutine(CloseAnim(talk), "CloseAnim");
}

// Writes the current message into the window from the script again. Outside a Talk entry, or with
// msgIdx past its messages, the text stays as it is.
void EscTalkDialog::Refresh() {
    const auto* e = Entry();
    auto* t = text.get();
    if (t && e && e->mode == EscTalkData::Mode::Talk && msgIdx >= 0 && msgIdx < int32_t(e->messages.size()))
        t->text = e->messages[size_t(msgIdx)];
}

// Null without a talk or once talkIdx is past the last entry. The pointer leads into the script's
// own list, so routines that wait take a copy of the entry instead.
const EscTalkData* EscTalkDialog::Entry() const {
    auto* t = talk.get();
    if (!t || talkIdx < 0 || talkIdx >= int32_t(t->talks.size())) return nullptr;
    return &t->talks[size_t(talkIdx)];
}

// --- taps ---

void EscTalkDialog::OnClickPanel() {
    if (!Interactable()) return;
    // While skipping, a tap only ends the skip; the message on screen stays for reading.
    if (isSkip())
        ChangeMode(Mode::Normal);
    else
        NextMessage();
}

void EscTalkDialog::OnClickBezel() {
    if (!isHide()) return;
    // ChangeMode first stops a fade-out still under way, which would otherwise switch the panel
    // off again during the fade-in started next.
    ChangeMode(Mode::Normal);
    StartRoutine(HideAnim(false), "HideAnim");
}

void EscTalkDialog::OnClickHide() {
    if (!Interactable() || !isTalk) return;
    // Played here because ChangeMode has no sound for Hide.
    AudioManager::PlaySE("Ka", 1);
    ChangeMode(Mode::Hide);
}

void EscTalkDialog::OnClickAuto() {
    if (!isTalk) return;
    ChangeMode(isAuto() ? Mode::Normal : Mode::Auto);
}

// With the option on and no room to ask, the talk counts as unread.
bool EscTalkDialog::MaySkip() const {
    if (!OptionData::IsSkipReadOnly()) return true;
    auto* room = EscSystem::instance.get();
    return room && room->IsTalkRead(talk.get());
}

void EscTalkDialog::OnClickSkip() {
    if (!isTalk) return;
    // The check guards only the way into Skip; leaving it is possible whatever the option says.
    if (!isSkip() && !MaySkip()) return;
    ChangeMode(isSkip() ? Mode::Normal : Mode::Skip);
}

void EscTalkDialog::OnClickLog() {
    if (!isTalk) return;
    AudioManager::PlaySE("Moth", 1);
    // The message on screen, also while the next one is on its way (the indices have moved on then).
    if (auto* room = EscSystem::instance.get()) room->OpenActiveTalkLog(shownTalkIdx_, shownMsgIdx_);
}

void EscTalkDialog::OnClickSkipCancel() {
    if (isAuto() || isSkip()) ChangeMode(Mode::Normal);
}

// --- reading ---

void EscTalkDialog::NextMessage() {
    const auto* e = Entry();
    if (!e || e->mode != EscTalkData::Mode::Talk) return;
    // One message change at a time: an advance while one runs (or before the window is up) would
    // run the entry loop twice and pass entries by.
    if (textAnim_.IsRunning() || !Interactable()) return;
    // Tells a ReadMessage loop in the middle of its wait that this message has already been
    // passed.
    waitAuto = false;
    ++msgIdx;
    // With three messages, going from msgIdx 2 to 3 leaves the entry and moves talkIdx on. msgIdx
    // stays at 3 until ProcMessage sets it to 0 for the next Talk entry.
    bool next = msgIdx < int32_t(e->messages.size());
    if (!next) ++talkIdx;
    textAnim_ = StartRoutine(TextAnim(next), "TextAnim");
}

void EscTalkDialog::ChangeMode(Mode _mode) {
    // At most one mode routine runs at a time, so the old one goes before a new one starts.
    if (iteMode) {
        StopRoutine(iteMode);
        iteMode = {};
    }
    // Set before the routine starts, because ReadMessage runs only while mode equals the mode it
    // was given.
    mode = _mode;
    switch (_mode) {
    case Mode::Normal:
        AudioManager::PlaySE("Ka", 1);
        break;
    case Mode::Auto:
        AudioManager::PlaySE("Ka", 1);
        iteMode = StartRoutine(ReadMessage(Mode::Auto), "AutoMessage");
        // Choosing Auto counts the message on screen as read and moves on at once. If a change is
        // under way NextMessage refuses, and the loop takes over once the new message is up.
        NextMessage();
        break;
    case Mode::Skip:
        AudioManager::PlaySE("Ka", 1);
        iteMode = StartRoutine(ReadMessage(Mode::Skip), "SkipMessage");
        NextMessage();
        break;
    case Mode::Hide:
        iteMode = StartRoutine(HideAnim(true), "HideAnim");
        break;
    case Mode::Log:
        break;
    }
    SetModeControls();
}

void EscTalkDialog::SetModeControls() {
    SetActiveOf(skipCancel.get(), isSkip());
    SetActiveOf(hideGuide.get(), isHide());
    SetActiveOf(autoOn.get(), isAuto());
    bool normal = mode == Mode::Normal;
    SetInteractableOf(buttonHide, normal);
    SetInteractableOf(buttonLog, normal);
    SetInteractableOf(buttonAuto, normal || isAuto());
    // Skip cannot be entered straight from Auto, which has to be switched off first. In Hide all
    // four buttons are off.
    SetInteractableOf(buttonSkip, (normal && MaySkip()) || isSkip());
}

// --- entries ---

void EscTalkDialog::ProcMessage(const EscTalkData& _data) {
    // Puts up the first message of a Talk entry with its speaker. Without a character the name is
    // blank and the icon hidden; a face past the end of charaIcon, such as index 3 with three
    // icons, hides the icon too.
    msgIdx = 0;
    shownTalkIdx_ = talkIdx;
    shownMsgIdx_ = 0;
    auto* chara = _data.chara.get();
    if (!chara) Debug::LogWarning("talk entry has no character " + Where(talk.get(), talkIdx));
    if (_data.messages.empty()) Debug::LogWarning("talk entry has no messages " + Where(talk.get(), talkIdx));
    if (auto* t = talker.get()) t->text = chara ? chara->charaName : std::string();
    if (auto* t = text.get()) t->text = _data.messages.empty() ? std::string() : _data.messages.front();
    auto* i = icon.get();
    if (!i) return;
    int32_t face = _data.iconIndex();
    auto* source = chara && face >= 0 && face < int32_t(chara->charaIcon.size())
                       ? chara->charaIcon[size_t(face)].get()
                       : nullptr;
    if (source) i->sprite = source->sprite;
    i->Object()->SetActive(source != nullptr);
}

void EscTalkDialog::SetMessage() {
    Refresh();
    shownTalkIdx_ = talkIdx;
    shownMsgIdx_ = msgIdx;
}

void EscTalkDialog::ProcStill(const EscTalkData& _data) {
    if (auto* s = _data.still.get())
        s->SetActive(_data.display);
    else
        Debug::LogWarning("still entry has no picture " + Where(talk.get(), talkIdx));
}

// Only starts the fade. ProcTalk goes on with the next entry meanwhile, so a script that should
// hold until the fade is over needs a Wait entry after it.
void EscTalkDialog::ProcFade(const EscTalkData& _data) {
    if (_data.display)
        UIForeground::Fadeout(_data.time, _data.color);
    else
        UIForeground::Fadein(_data.time, _data.color);
}

void EscTalkDialog::ProcTalkEnd() {
    // Assigned directly, so the sound of ChangeMode is not played; the Skip loop ends when it next
    // looks at mode. Auto is left running.
    if (isSkip()) mode = Mode::Normal;
    SetActiveOf(skipCancel.get(), false);
}

// Starting and stopping music both report to EscSaveCache, which keeps the saved name in step with
// what the "BGM0" channel was last told to do.
void EscTalkDialog::ProcPlayBGM(const EscTalkData& _data) {
    AudioManager::PlayBGM("BGM0", _data.fileName, true, 1, _data.time, false);
    EscSaveCache::SaveBGM(_data.fileName);
}

void EscTalkDialog::ProcStopBGM(const EscTalkData& _data) {
    AudioManager::StopBGM("BGM0", _data.time);
    EscSaveCache::SaveBGM("");
}

void EscTalkDialog::ProcPlaySE(const EscTalkData& _data) {
    AudioManager::PlaySE(_data.fileName, 1);
}

// Runs entries until one needs the reader or the script ends. On a Talk entry it returns with
// talkIdx still on it, and NextMessage steps past it later. Waits keep their full length in Skip
// too.
engine::Routine EscTalkDialog::ProcTalk() {
    using M = EscTalkData::Mode;
    for (;;) {
        auto* t = talk.get();
        if (!t) co_return;
        if (talkIdx >= int32_t(t->talks.size())) {
            Close();
            co_return;
        }
        // A copy: the entry stays the same across the waits below whatever happens to the script.
        EscTalkData entry = t->talks[size_t(talkIdx)];
        switch (entry.mode) {
        case M::SetChara: {
            // ProcChara takes a whole run of SetChara entries and stops on the last one. For
            // entries 0 to 2 it leaves talkIdx at 2, and the increment below moves on to 3.
            auto step = StartRoutine(ProcChara(), "ProcChara");
            co_await engine::wait::Finish(step);
            break;
        }
        case M::Talk:
            ProcMessage(entry);
            co_return;
        case M::Still:
            ProcStill(entry);
            break;
        case M::Fade:
            ProcFade(entry);
            break;
        case M::Wait:
            co_await engine::wait::Seconds(entry.time);
            break;
        case M::MoveChara: {
            auto step = StartRoutine(ProcMoveChara(entry), "ProcMoveChara");
            co_await engine::wait::Finish(step);
            break;
        }
        case M::PlayBGM:
            ProcPlayBGM(entry);
            break;
        case M::StopBGM:
            ProcStopBGM(entry);
            break;
        case M::PlaySE:
            ProcPlaySE(entry);
            break;
        case M::TalkEnd:
            ProcTalkEnd();
            break;
        default:
            break;
        }
        // Every entry that did not return costs at least one frame, even one that finishes at
        // once.
        ++talkIdx;
        co_await engine::wait::EndOfFrame();
    }
}

// --- animation ---

engine::Routine EscTalkDialog::OpenAnim() {
    auto* room = EscSystem::instance.get();
    if (room) {
        room->SetButtonsActive(false);
        SetActiveOf(room->itemRoot.get(), false);
    }
    if (auto* t = text.get()) t->text.clear();
    if (auto* t = talker.get()) t->text.clear();
    if (auto* i = icon.get()) i->Object()->SetActive(false);
    // Blocks taps and advances until the window has fully faded in.
    SetInteractable(false);
    if (auto* b = bezel.get()) b->Object()->SetActive(true);
    co_await engine::wait::Seconds(talk ? talk->talkDelay : 0.f);
    SetModeControls();
    auto loop = StartRoutine(ProcTalk(), "ProcTalk");
    // Figures, fades, waits and music before the first message are played while the panel is still
    // hidden.
    co_await engine::wait::Finish(loop);
    // The script ended without a Talk entry, so CloseAnim has already been started; opening now
    // would bring the panel up against it.
    if (closing_) {
        if (talk) Debug::LogWarning("talk has no message to show [" + talk->Object()->Path() + "]");
        co_return;
    }
    // Set before the panel is switched on, so it does not flash up at full strength for a frame.
    SetAlpha(0);
    SetActiveOf(panel.get(), true);
    // Releases FigureAnim, so the figures fade in alongside the window.
    isTalk = true;
    // Each fade: ten steps of 0.1 in game time, as long as ten frames at 60 fps on any machine.
    for (engine::FrameSteps s(GetWorld().GetTime(), 10); s.Next(); co_await engine::wait::NextFrame())
        SetAlpha(s.Up());
    SetInteractable(true);
    // Reading time counts from here, when the message is fully visible, not from the start of the
    // fade.
    textTime = Now();
}

engine::Routine EscTalkDialog::CloseAnim(engine::Ref<EscActionTalk> _ended) {
    SetInteractable(false);
    // The figures fade with the window from here: a figure fade still under way would leave them
    // part-faded, and the next registration would take that for their full alpha.
    StopFigures();
    for (engine::FrameSteps s(GetWorld().GetTime(), 10); s.Next(); co_await engine::wait::NextFrame()) {
        SetAlpha(s.Down());
        SetFigureAlpha(s.Down());
    }
    co_await engine::wait::Seconds(0.5);
    ShowDialog(false);
    auto* room = EscSystem::instance.get();
    if (room) SetActiveOf(room->itemRoot.get(), true);
    if (room) room->SetButtonsActive(true);
    // The talk that closes, whatever the post-action opens next.
    auto* ended = _ended.get();
    if (room) room->EndTalk(ended);
    // Has to come before Closed: a talk opened from there clears dicFigures in Show, and the
    // recorded full alphas would be lost.
    ResetFigureAlpha();
    if (ended) Debug::Log("talk end [" + ended->Object()->Path() + "]");
    Closed(ended, FollowUp::WhileRunning);
    co_await engine::wait::NextFrame();
}

// Swaps the message with button locked. Normally the old text fades out and the new one in; in
// Skip both fades are left out, so the text changes at once.
engine::Routine EscTalkDialog::TextAnim(bool _next) {
    SetInteractable(false);
    const auto& time = GetWorld().GetTime();
    if (!isSkip()) {
        for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
            SetTextAlpha(s.Down());
        if (auto* t = text.get()) t->text.clear();
    }
    if (_next) {
        SetMessage();
    } else {
        auto loop = StartRoutine(ProcTalk(), "ProcTalk");
        co_await engine::wait::Finish(loop);
        // ProcTalk reached the end and called Close. The button stays locked, since CloseAnim has
        // taken over.
        if (!isTalk) co_return;
    }
    // Asked again because mode can change during the waits above, for instance when a TalkEnd
    // entry leaves Skip; the new text then fades in as usual.
    if (isSkip()) {
        SetInteractable(true);
        textTime = Now();
        // Keeps textAnim_ running for one more frame, so NextMessage cannot advance twice within
        // it.
        co_await engine::wait::NextFrame();
        co_return;
    }
    for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
        SetTextAlpha(s.Up());
    SetInteractable(true);
    textTime = Now();
}

engine::Routine EscTalkDialog::ReadMessage(Mode _mode) {
    bool skip = _mode == Mode::Skip;
    while (mode == _mode) {
        double now = Now();
        if (Interactable() && textTime < now) {
            double t0 = textTime;
            auto* t = text.get();
            // Counted in UTF-16 units at 0.09 seconds each: 20 units give 1.8 seconds, while 10
            // give 0.9, which Auto raises to 1.4 so that short lines stay readable. Skip has no
            // such minimum and waits a single frame instead.
            double reading = double(engine::ui::Utf16Length(t ? t->text : std::string())) * AutoTime;
            if (!skip) reading = std::max(reading, double(MinAutoTime));
            double wait = reading - (now - textTime);
            if (wait > 0) {
                waitAuto = true;
                if (skip)
                    co_await engine::wait::NextFrame();
                else
                    co_await engine::wait::Seconds(wait);
                // A tap may have advanced the text during the wait. NextMessage then cleared
                // waitAuto, and the new message has a later textTime; without these checks the old
                // timer would cut the new message short.
                if (mode == _mode && waitAuto && textTime == t0) NextMessage();
                continue;
            }
        }
        if (skip)
            co_await engine::wait::NextFrame();
        else
            co_await engine::wait::Seconds(0.1);
    }
}

// Fading out ends with the panel switched off and button still locked, so no message can advance
// while the window is away. Only fading in unlocks it.
engine::Routine EscTalkDialog::HideAnim(bool _hide) {
    SetInteractable(false);
    const auto& time = GetWorld().GetTime();
    if (_hide) {
        for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
            SetAlpha(s.Down());
        SetActiveOf(panel.get(), false);
        co_return;
    }
    SetAlpha(0);
    SetActiveOf(panel.get(), true);
    for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
        SetAlpha(s.Up());
    SetInteractable(true);
}

// Sets the strength of the whole window from 0 to 1, scaling each part's own full alpha: at 0.5,
// bezel gets 0.15, board 0.4, and another graphic authored at 0.6 gets 0.3.
void EscTalkDialog::SetAlpha(float _a) {
    SetAlphaOf(bezel.get(), 0.3f * _a);
    SetAlphaOf(board.get(), 0.8f * _a);
    for (engine::ui::Graphic* g : std::initializer_list<engine::ui::Graphic*>{
             text.get(), talker.get(), icon.get(), hideImage.get(), autoImage.get(), skipImage.get(),
             logImage.get(), talkerBG.get(), hideText.get()})
        SetAlphaOf(g, _a);
    for (auto& [g, full] : windowGraphics_)
        SetAlphaOf(g.get(), full * _a);
}

// Touches the message alone, so board, name and icon stay in view while a line changes.
void EscTalkDialog::SetTextAlpha(float _a) {
    SetAlphaOf(text.get(), _a);
}

void EscTalkDialog::SetInteractable(bool _value) {
    SetInteractableOf(button, _value);
}

// Taps, NextMessage and ReadMessage all ask this, so without a button no message can advance.
bool EscTalkDialog::Interactable() const {
    auto* b = button.get();
    return b && b->interactable;
}

void EscTalkDialog::ShowDialog(bool _show) {
    if (auto* b = bezel.get()) b->Object()->SetActive(_show);
    SetActiveOf(panel.get(), _show);
    if (!_show) SetActiveOf(hideGuide.get(), false);
}

double EscTalkDialog::Now() const {
    return GetWorld().GetTime().realtimeSinceStartup;
}

// --- figures ---

engine::Routine EscTalkDialog::ProcChara() {
    // One figure routine at a time; one that was stopped counts as finished. A routine still waiting
    // for the window (a second run of figures before the first message) has done nothing yet: it
    // gives way, and the next routine shows both runs' figures as the window opens.
    if (figureWaiting_) {
        StopRoutine(figureCoroutine);
        figureWaiting_ = false;
    }
    co_await engine::wait::While([this] { return figureCoroutine.IsRunning(); });
    auto* t = talk.get();
    while (t && talkIdx >= 0 && talkIdx < int32_t(t->talks.size())) {
        // A copy: the entry stays the same across the wait below.
        EscTalkData e = t->talks[size_t(talkIdx)];
        // A SetChara entry without a character ends the run; talkIdx stays on it and ProcTalk
        // steps past it.
        if (e.mode != EscTalkData::Mode::SetChara || !e.chara) break;
        if (auto* figure = FigureOf(e.chara.get(), e.figureIndex, Where(t, talkIdx))) {
            if (!e.display) {
                // Hiding is only noted here; FigureAnim does the fade.
                hideFigures.emplace_back(figure);
            } else if (!e.pos) {
                Debug::LogWarning("figure entry has no position " + Where(t, talkIdx));
            } else {
                PlaceFigure(figure, e.pos.get());
                // Being registered yet inactive is how FigureAnim recognises a figure it has to
                // fade in.
                figure->Object()->SetActive(false);
                RegisterFigure(dicFigures, figure);
            }
        }
        // Looks ahead instead of stepping first, so talkIdx ends on the last SetChara entry of the
        // run, as ProcTalk expects.
        bool more = talkIdx + 1 < int32_t(t->talks.size()) &&
                    t->talks[size_t(talkIdx) + 1].mode == EscTalkData::Mode::SetChara;
        if (!more) break;
        ++talkIdx;
        co_await engine::wait::EndOfFrame();
        t = talk.get();
    }
    // Not waited for: the script runs on while the figures fade, and only the next ProcChara waits
    // for them.
    figureCoroutine = StartRoutine(FigureAnim(), "FigureAnim");
}

engine::Routine EscTalkDialog::FigureAnim() {
    // Marks the stretch in which the routine has touched nothing and can be dropped without
    // leaving a figure part-faded.
    figureWaiting_ = true;
    co_await engine::wait::Until([this] { return isTalk; });
    figureWaiting_ = false;
    const auto& time = GetWorld().GetTime();
    if (!hideFigures.empty()) {
        std::vector<engine::ui::Image*> targets;
        for (auto& f : hideFigures)
            if (f) targets.push_back(f.get());
        // An empty list would mean every registered figure to SetFigureAlpha, so without this
        // check all of them would fade out.
        if (!targets.empty()) {
            for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
                SetFigureAlpha(s.Down(), targets);
            for (auto* f : targets)
                f->Object()->SetActive(false);
            // The full alpha is put back once the figures are inactive, so it is not seen, and
            // before they are unregistered, because it is kept in dicFigures. Left registered,
            // they would be picked up below as inactive and shown again.
            ResetFigureAlpha(targets);
            UnregisterFigures(dicFigures, targets);
        }
        hideFigures.clear();
    }
    std::vector<engine::ui::Image*> shown;
    for (auto& [figure, full] : dicFigures)
        if (auto* f = figure.get(); f && !f->Object()->ActiveSelf()) shown.push_back(f);
    if (!shown.empty()) {
        SetFigureAlpha(0, shown);
        for (auto* f : shown)
            f->Object()->SetActive(true);
        for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
            SetFigureAlpha(s.Up(), shown);
    }
    figureCoroutine = {};
}

// Slides a figure sideways to the marker, keeping its height. ProcTalk waits until the move is
// over, unlike with a figure fade.
engine::Routine EscTalkDialog::ProcMoveChara(EscTalkData _data) {
    auto* t = talk.get();
    auto* chara = _data.chara.get();
    std::string where = t ? Where(t, talkIdx) : std::string();
    if (!chara) {
        Debug::LogWarning("figure move has no character " + where);
        co_return;
    }
    if (!_data.pos) {
        Debug::LogWarning("figure move has no position " + where);
        co_return;
    }
    engine::Ref<engine::ui::Image> figure = FigureOf(chara, _data.figureIndex, where);
    if (!figure) co_return;
    engine::Vec2 from = engine::ui::WorldPosition(figure->Object());
    engine::Vec2 to{engine::ui::WorldPosition(_data.pos.get()).x, from.y};
    double duration = _data.time, elapsed = 0;
    // The last pass runs with elapsed beyond duration, and the clamp then puts the figure exactly
    // on the target. A duration of 0 still gets its one pass, with r at 1.
    while (elapsed <= duration) {
        co_await engine::wait::NextFrame();
        elapsed += GetWorld().GetTime().deltaTime;
        // Eased in: slow at first; exactly at the target once the time is up (at once for no time).
        double r = duration > 0 ? elapsed / duration : 1;
        // Halfway through a 0.4 second move r is 0.5 and k 0.25, so a quarter of the way is
        // covered.
        float k = float(std::clamp(r * r, 0.0, 1.0));
        // Looked up again each frame, since the figure may be gone after a wait.
        if (auto* f = figure.get()) engine::ui::SetWorldPosition(f->Object(), from + (to - from) * k);
    }
    co_await engine::wait::EndOfFrame();
}

// Clears handle and flag together; a flag left true would make the next ProcChara try to stop a
// routine that is no longer there.
void EscTalkDialog::StopFigures() {
    if (figureCoroutine) StopRoutine(figureCoroutine);
    figureCoroutine = {};
    figureWaiting_ = false;
}

void EscTalkDialog::SetFigureAlpha(float _a, const std::vector<engine::ui::Image*>& _targets) {
    // The game:: prefix is needed to reach the free function, which this member of the same name
    // hides.
    game::SetFigureAlpha(dicFigures, _a, _targets);
}

void EscTalkDialog::ResetFigureAlpha(const std::vector<engine::ui::Image*>& _targets) {
    game::ResetFigureAlpha(dicFigures, _targets);
}

} // namespace game
