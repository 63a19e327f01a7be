/*
 * Plays a quiz as a chain of routines that share quiz, mode and index. Show stores the quiz and
 * starts OpenAnim, which brings up the characters and a line; taps run TextAnim up to the last
 * line, then OpenChoices deals out the answers. OnClickAnswer leads to OpenResult, and from there
 * to Close or to AdRetry, which starts OpenAnim again. The mode gates the taps: lines advance in
 * Question, answers count in Answer. continuousQuiz carries window, figures and music over to a
 * quiz that directly follows.
 */
#include "story/EscQuizDialog.h"

#include <algorithm>
#include <numeric>

#include "ads/AdRewardManager.h"
#include "audio/AudioManager.h"
#include "engine/core/FrameSteps.h"
#include "engine/core/Owned.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscSystem.h"
#include "frame/Debug.h"
#include "ui/DialogMessage.h"
#include "ui/UIHelpers.h"

namespace game {

namespace {
// Every graphic shown under the object (its own included).
void SetAlphaUnder(engine::SceneObject* _o, float _a) {
    if (!_o) return;
    for (auto* g : _o->GetComponentsInChildren<engine::ui::Graphic>(false))
        g->color.a = _a;
}

std::vector<engine::ui::Image*> Raw(const std::vector<engine::Ref<engine::ui::Image>>& _figures) {
    std::vector<engine::ui::Image*> out;
    for (auto& f : _figures)
        if (f) out.push_back(f.get());
    return out;
}
} // namespace

// One generator serves all quiz dialogs. It is seeded at random on first use, so orders differ
// from run to run unless SeedShuffle resets it.
std::mt19937& EscQuizDialog::Shuffler() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void EscQuizDialog::Shuffle(std::vector<int32_t>& _order) {
    // Our own walk rather than std::shuffle, whose draws differ between standard libraries: a seeded
    // run must show the same order in every build a walkthrough is played in.
    auto& g = Shuffler();
    // Walks down from the end, swapping each slot with one at or below it. For three choices, g()
    // % 3 picks the partner of slot 2, then g() % 2 that of slot 1. An order of one or none draws
    // nothing from the generator.
    for (size_t i = _order.size(); i > 1; --i)
        std::swap(_order[i - 1], _order[size_t(g() % uint32_t(i))]);
}

void EscQuizDialog::Fields(engine::FieldVisitor& _v) {
    _v("panel", panel, engine::FieldHint{}.Note("the window: shown while a quiz plays"));
    _v("bezel", bezel, engine::FieldHint{}.Note("the dimmed backdrop behind the window"));
    _v("board", board,
       engine::FieldHint{}.Note("the question board; a tap on it advances the question's lines"));
    _v("talker", talker, engine::FieldHint{}.Note("the questioner's name"));
    _v("icon", icon, engine::FieldHint{}.Note("the questioner's first face icon"));
    _v("text", text, engine::FieldHint{}.Note("the question's line"));
    _v("button", button, engine::FieldHint{}.Note("the tap area that advances the lines"));
    _v("talkerBG", talkerBG, engine::FieldHint{}.Note("the name plate behind talker"));
    _v("quizBGM", quizBGM,
       engine::FieldHint{}.Note(
           "the music while a quiz plays, a path below Sounds/BGM/; the room's comes back after"));
    _v("correctSE", correctSE, engine::FieldHint{}.Note("the effect of a right answer"));
    _v("incorrectSE", incorrectSE, engine::FieldHint{}.Note("the effect of a wrong answer"));
    _v("questionerPos", questionerPos,
       engine::FieldHint{}.Note("the marker the questioner's figure stands at (left)"));
    _v("respondentPos", respondentPos,
       engine::FieldHint{}.Note("the marker the respondent's figure stands at (right)"));
    _v("buttons", buttons,
       engine::FieldHint{}.Note("the choice buttons, in order; a quiz shows as many as it has choices"));
    _v("correctObject", correctObject,
       engine::FieldHint{}.Note("the right answer's mark (○), shown a moment"));
    _v("incorrectObject", incorrectObject,
       engine::FieldHint{}.Note("the wrong answer's mark (×), shown a moment"));
}

void EscQuizDialog::OnCreate() {
    ShowWindow(false);
    SetActiveOf(correctObject.get(), false);
    SetActiveOf(incorrectObject.get(), false);
    for (size_t i = 0; i < buttons.size(); ++i)
        if (auto* b = buttons[i].get()) {
            // The listener captures the button's slot, not a choice number; the slot is what
            // OnClickAnswer expects and OpenResult compares with answerIndex.
            b->onClick.AddListener(engine::Owned(this, [this, i] { OnClickAnswer(int(i)); }));
            b->Object()->SetActive(false);
        }
}

void EscQuizDialog::ShowWindow(bool _show) {
    if (auto* b = bezel.get()) b->Object()->SetActive(_show);
    SetActiveOf(panel.get(), _show);
}

// Drops the window at once, without the fades of CloseAnim. Clearing continuousQuiz makes the next
// quiz open afresh, with its own fade and an emptied figure registry.
void EscQuizDialog::HideNow() {
    ShowWindow(false);
    ResetFigureAlpha();
    continuousQuiz = false;
}

// Returns the reason why the quiz cannot be played, or an empty string when it can.
std::string EscQuizDialog::Unshowable(EscActionQuiz* _quiz) {
    // A quiz that could never be answered right would hold the room for ever.
    if (!_quiz->questioner) return "quiz has no questioner, passed by";
    if (_quiz->question.empty()) return "quiz has no question, passed by";
    // With three choices 0 to 2 pass. A quiz without choices fails here for any answer, since even
    // 0 is not below a size of 0.
    if (_quiz->answer < 0 || _quiz->answer >= int32_t(_quiz->choice.size()))
        return "quiz answer is not among its choices, passed by";
    return {};
}

void EscQuizDialog::PassBy(EscActionQuiz* _quiz) {
    // The quiz after a skipped one must not count as continuing a window, while postAction still
    // runs so that the story goes on.
    continuousQuiz = false;
    if (auto* a = _quiz->postAction.get()) a->Execute();
}

void EscQuizDialog::Show(EscActionQuiz* _quiz) {
    Debug::Log("quiz open [" + _quiz->Object()->Path() + "]");
    // quiz, mode and index are set before preAction runs and before OpenAnim starts, since
    // Initialize and Refresh work from them.
    quiz = _quiz;
    mode = Mode::Question;
    index = 0;
    if (auto* a = _quiz->preAction.get()) a->Execute();
    StartRoutine(OpenAnim(), "OpenAnim");
}

void EscQuizDialog::Place(engine::ui::Image* _figure, engine::SceneObject* _marker) {
    // Registering takes the figure's present alpha as its full one, so it has to happen before
    // OpenAnim begins its fades. The move itself waits in places_.
    RegisterFigure(dicFigures, _figure);
    places_.emplace_back(_figure, _marker);
}

void EscQuizDialog::Initialize() {
    auto* q = quiz.get();
    if (!q) return;
    auto* asker = q->questioner.get();
    if (auto* t = talker.get()) t->text = asker ? asker->charaName : std::string();
    // The quiz shows the questioner's first face, whatever the talks did.
    auto* face = asker && !asker->charaIcon.empty() ? asker->charaIcon.front().get() : nullptr;
    if (auto* i = icon.get()) {
        if (face) i->sprite = face->sprite;
        i->Object()->SetActive(face != nullptr);
    }
    std::string where = "[" + q->Object()->Path() + "]";
    auto* qf = FigureOf(asker, q->figureIndexQ, where);
    // Compares the figure now standing with the one this quiz wants. If a chained quiz changes the
    // questioner from A to B, A is queued to leave here and B is placed below; if A asks again,
    // neither branch runs and changeChara stays as it was.
    if (questioner && questioner.get() != qf) {
        hideFigures.emplace_back(questioner);
        Debug::LogWarning("changeChara(1)");
        changeChara = true;
        questioner = {};
    }
    if (qf && qf != questioner.get()) {
        Place(qf, questionerPos.get());
        questioner = qf;
        changeChara = true;
        Debug::LogWarning("changeChara(2)");
    }
    // A quiz without a respondent gives none here, which sends away a respondent left standing by
    // the quiz before.
    auto* rf = q->respondent ? FigureOf(q->respondent.get(), q->figureIndexR, where) : nullptr;
    if (respondent && respondent.get() != rf) {
        hideFigures.emplace_back(respondent);
        respondent = {};
        changeChara = true;
        Debug::LogWarning("changeChara(3)");
    }
    if (rf && rf != respondent.get()) {
        Place(rf, respondentPos.get());
        respondent = rf;
        changeChara = true;
        Debug::LogWarning("changeChara(4)");
    }
}

void EscQuizDialog::Refresh() {
    auto* q = quiz.get();
    if (mode != Mode::Question || !q || q->question.empty()) return;
    // Keeps index on an existing line; the check above has ruled out an empty question, so the
    // upper bound is at least 0.
    index = std::clamp(index, 0, int32_t(q->question.size()) - 1);
    if (auto* t = text.get()) t->text = q->question[size_t(index)];
    // The last line switches the mode at once, without waiting for a tap: with three lines this
    // happens at index 2, with a single line as soon as the quiz opens. The calling routine sees
    // the change and goes on to the choices.
    if (index + 1 >= int32_t(q->question.size())) mode = Mode::Answer;
}

engine::Routine EscQuizDialog::OpenAnim() {
    const auto& time = GetWorld().GetTime();
    if (!continuousQuiz) {
        if (auto* t = text.get()) t->text.clear();
        if (auto* t = talker.get()) t->text.clear();
        if (auto* i = icon.get()) i->Object()->SetActive(false);
        questioner = {};
        respondent = {};
        // Figures a quiz left up (its retry opens it afresh) go before the registry forgets them.
        ResetFigureAlpha();
        dicFigures.clear();
        hideFigures.clear();
    }
    // Emptied before Initialize, which fills it with the moves this opening needs.
    places_.clear();
    auto* room = EscSystem::instance.get();
    if (room) {
        // The room's buttons and items stay hidden through chained quizzes and retries; CloseAnim
        // brings them back when the window closes.
        room->SetButtonsActive(false);
        SetActiveOf(room->itemRoot.get(), false);
    }
    // Blocks taps during the opening, since OnClickTalk ignores a button that is not interactable.
    // It is enabled again at the end, and only if more lines are to come.
    if (auto* b = button.get()) b->SetInteractable(false);
    ShowWindow(true);
    Initialize();
    Refresh();
    // Started without waiting, so the music changes while the window fades in. A chained quiz
    // skips this and keeps the music already playing.
    if (!continuousQuiz) StartRoutine(ChangeBGM(), "ChangeBGM");
    if (!continuousQuiz || changeChara) {
        Debug::LogWarning(std::string("chara anim [") + Debug::Bool(continuousQuiz) + "] [" +
                          Debug::Bool(changeChara) + "]");
        if (!hideFigures.empty()) {
            auto targets = Raw(hideFigures);
            for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
                SetFigureAlpha(s.Down(), targets);
            for (auto* f : targets)
                f->Object()->SetActive(false);
            // Gives the full alpha back while the registry still knows it; after UnregisterFigures
            // it could no longer be restored.
            ResetFigureAlpha(targets);
            // A figure that leaves one role for the other (roles swapped in a chained quiz) stays.
            std::erase_if(targets, [&](engine::ui::Image* _f) {
                return _f == questioner.get() || _f == respondent.get();
            });
            // When A and B swap roles, both are in hideFigures and have faded out, but both were
            // just taken off targets. They stay registered, are moved below and fade in at their
            // new places. Figures left in neither role are forgotten.
            UnregisterFigures(dicFigures, targets);
            hideFigures.clear();
        }
        // Moves happen between the two fades, when the leaving figures are gone and the arriving
        // ones not yet faded in, so that no figure is seen to jump.
        for (auto& [figure, marker] : places_)
            if (figure && marker) PlaceFigure(figure.get(), marker.get());
        places_.clear();
        if (!continuousQuiz) SetAlpha(0);
        // Set to 0 before the figures are activated, or they could show at full alpha before the
        // fade. Without targets it covers all registered figures, so one that stays through a
        // change of partner fades in again too.
        SetFigureAlpha(0);
        for (auto& [figure, full] : dicFigures)
            if (figure) figure->Object()->SetActive(true);
        for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame()) {
            if (!continuousQuiz) SetAlpha(s.Up());
            SetFigureAlpha(s.Up());
        }
        // Cleared only after the figures have been dealt with, so a chained quiz with the same
        // characters skips the whole animation.
        changeChara = false;
    }
    // Refresh has already decided this: the mode is still Question if lines remain, and Answer if
    // the line on show is the last.
    if (mode == Mode::Question) {
        if (auto* b = button.get()) b->SetInteractable(true);
    } else {
        auto choices = StartRoutine(OpenChoices(), "OpenChoices");
        co_await engine::wait::Finish(choices);
    }
}

void EscQuizDialog::OnClickTalk() {
    auto* b = button.get();
    // TextAnim turns the button off while it swaps the lines, so a quick second tap ends here and
    // does not skip a line.
    if (mode != Mode::Question || !b || !b->interactable) return;
    ++index;
    StartRoutine(TextAnim(), "TextAnim");
}

engine::Routine EscQuizDialog::TextAnim() {
    const auto& time = GetWorld().GetTime();
    if (auto* b = button.get()) b->SetInteractable(false);
    for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
        SetTextAlpha(s.Down());
    if (auto* t = text.get()) t->text.clear();
    // The line is replaced between the fades, while the text is faded out. Refresh may also change
    // the mode, which decides below between another tap and the choices.
    Refresh();
    for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
        SetTextAlpha(s.Up());
    if (mode == Mode::Question) {
        if (auto* b = button.get()) b->SetInteractable(true);
    } else {
        auto choices = StartRoutine(OpenChoices(), "OpenChoices");
        co_await engine::wait::Finish(choices);
    }
}

engine::Routine EscQuizDialog::OpenChoices() {
    const auto& time = GetWorld().GetTime();
    auto* q = quiz.get();
    if (!q) co_return;
    SetButtonAlpha(0);
    int32_t count = int32_t(q->choice.size()), slots = int32_t(buttons.size());
    if (slots < count) Debug::LogError("too many choice.");
    // order_ maps a button's slot to a choice index. It is rebuilt each time the choices open, so
    // a retry is shuffled anew.
    order_.resize(size_t(count));
    std::iota(order_.begin(), order_.end(), 0);
    if (q->shuffle) Shuffle(order_);
    auto at = std::find(order_.begin(), order_.end(), q->answer);
    // Turns the answer from a choice index into a slot: with the order 2, 0, 3, 1 and answer 1,
    // answerIndex is 3.
    answerIndex = at == order_.end() ? -1 : int32_t(at - order_.begin());
    // Only as many choices as there are buttons are shown: the right one is always among them, or
    // no answer would ever close the quiz.
    if (answerIndex >= slots && slots > 0) {
        // Trades places with a choice that is on show. With six choices, four buttons, answer 5
        // and no shuffle, slots 5 and 3 swap and answerIndex becomes 3. A shuffled quiz draws the
        // slot instead, so that its position gives nothing away.
        int32_t into = q->shuffle ? int32_t(Shuffler()() % uint32_t(slots)) : slots - 1;
        std::swap(order_[size_t(answerIndex)], order_[size_t(into)]);
        answerIndex = into;
    }
    for (int32_t i = 0; i < slots; ++i) {
        auto* b = buttons[size_t(i)].get();
        if (!b) continue;
        bool used = i < count;
        if (used) {
            if (auto* label = b->Object()->GetComponentInChildren<engine::ui::Text>(true))
                label->text = q->choice[size_t(order_[size_t(i)])];
            // Needed on a retry, because OnClickAnswer disabled the buttons.
            b->SetInteractable(true);
        }
        // Hides surplus buttons: with three choices and four buttons the last one stays away.
        b->Object()->SetActive(used);
    }
    for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
        SetButtonAlpha(s.Up());
}

void EscQuizDialog::OnClickAnswer(int _index) {
    if (mode != Mode::Answer || _index < 0 || _index >= int(buttons.size())) return;
    // Leaving Answer mode first makes a second tap fail the check above, so one showing of the
    // choices gives one result.
    mode = Mode::Result;
    for (auto& b : buttons)
        if (b) b->SetInteractable(false);
    StartRoutine(OpenResult(_index), "OpenResult");
}

engine::Routine EscQuizDialog::OpenResult(int _index) {
    const auto& time = GetWorld().GetTime();
    for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
        SetButtonAlpha(s.Down());
    for (auto& b : buttons)
        if (b) b->Object()->SetActive(false);
    SetResultAlpha(0);
    // Both sides are slots, not choice indices, so the shuffle needs no undoing here.
    bool right = answerIndex == _index;
    SetActiveOf(correctObject.get(), right);
    SetActiveOf(incorrectObject.get(), !right);
    // Repeated after the activation, because SetAlphaUnder covers graphics that are shown and the
    // first call may have passed over the mark that has just appeared.
    SetResultAlpha(0);
    const std::string& se = right ? correctSE : incorrectSE;
    if (!se.empty()) AudioManager::PlaySE(se, 1);
    for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
        SetResultAlpha(s.Up());
    co_await engine::wait::Seconds(2);
    for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame())
        SetResultAlpha(s.Down());
    SetActiveOf(correctObject.get(), false);
    SetActiveOf(incorrectObject.get(), false);
    if (right) {
        Close();
    } else {
        // Retry mode ignores taps on the lines and on the answers while the messages and the video
        // are up.
        mode = Mode::Retry;
        StartRoutine(AdRetry(), "AdRetry");
    }
}

bool EscQuizDialog::AskOK(const std::string& _title, const std::string& _message,
                          const std::string& _button) {
    // Cleared before the window opens, so that an earlier close does not satisfy the caller's
    // wait. When this returns false no callback will come, and the caller must not wait.
    okClosed_ = false;
    auto* room = EscSystem::instance.get();
    auto* ok = room ? room->GetDialogOK() : GeneralRoot::systemDialogOk();
    if (!ok) {
        Debug::LogWarning("quiz has no OK dialog to ask with [" + _message + "]");
        return false;
    }
    auto closed = engine::Owned(this, [this] { okClosed_ = true; });
    // Without a button label the plain message form is used, and _title is ignored.
    if (_button.empty())
        ok->Open(_message, closed);
    else
        ok->Open(_title, _message, _button, closed);
    return true;
}

engine::Routine EscQuizDialog::AdRetry() {
    for (;;) {
        if (AskOK("", RewardPlayMsg, RewardPlayButton))
            co_await engine::wait::Until([this] { return okClosed_; });
        // Reset before the call, so that an answer given while PlayAd is still running is not
        // wiped out afterwards.
        adAnswered_ = false;
        AdRewardManager::PlayAd(engine::Owned(this, [this](bool _watched) {
            adResult_ = _watched;
            adAnswered_ = true;
        }));
        co_await engine::wait::Until([this] { return adAnswered_; });
        if (adResult_) break;
        // Closed before its end: the retry is offered again. No video at all (none prepared, none
        // shown, no service): the player is told, and the retry is granted rather than the room held.
        if (AdRewardManager::LastPlayStarted()) continue;
        if (AskOK("", RewardPlayError, "")) co_await engine::wait::Until([this] { return okClosed_; });
        break;
    }
    mode = Mode::Question;
    StartRoutine(OpenAnim(), "OpenAnim");
}

void EscQuizDialog::Close() {
    StartRoutine(CloseAnim(), "CloseAnim");
}

engine::Routine EscQuizDialog::CloseAnim() {
    const auto& time = GetWorld().GetTime();
    if (auto* b = button.get()) b->SetInteractable(false);
    auto* q = quiz.get();
    // The type of postAction decides. Only a quiz placed there directly counts as a continuation;
    // with an action of another kind in between, the window closes and opens again.
    continuousQuiz = q && dynamic_cast<EscActionQuiz*>(q->postAction.get()) != nullptr;
    if (!continuousQuiz) {
        // Runs alongside the fade below, so the music leaves together with the window.
        StartRoutine(ResetBGM(), "ResetBGM");
        // The figures go with the window rather than vanish after it.
        for (engine::FrameSteps s(time, 10); s.Next(); co_await engine::wait::NextFrame()) {
            SetAlpha(s.Down());
            SetFigureAlpha(s.Down());
        }
        co_await engine::wait::Seconds(0.5);
        // Comes after the fade and hides the figures as it restores their alpha, so they are at
        // full strength when next used and do not flash up now.
        ResetFigureAlpha();
        ShowWindow(false);
        if (auto* room = EscSystem::instance.get()) {
            SetActiveOf(room->itemRoot.get(), true);
            room->SetButtonsActive(true);
        }
    }
    if (q) Debug::Log("quiz end [" + q->Object()->Path() + "]");
    // Unlike a talk, the quiz stops running before what follows it runs.
    Closed(q, FollowUp::AfterRunning);
    co_await engine::wait::NextFrame();
}

engine::Routine EscQuizDialog::ChangeBGM() {
    if (quizBGM.empty()) co_return;
    // A quiz may open while the last one is still handing the music back; left running, that
    // routine would stop BGM1 and could restart the room's music under this quiz.
    StopRoutine("ResetBGM");
    // Noted once per stretch of quiz music. A retry comes through here again, when BGM0 has
    // already been stopped, and asking then would lose the fact that it had been playing.
    if (!quizMusic_) {
        auto* room = AudioManager::GetBGMAudioSource("BGM0");
        roomMusicWasPlaying_ = room && room->IsPlaying();
        quizMusic_ = true;
    }
    AudioManager::StopBGM("BGM0", FadeTime);
    co_await engine::wait::Seconds(FadeTime);
    // The fixed wait may end before the fade does, so the fade itself is checked before BGM1
    // starts.
    co_await engine::wait::While([] { return AudioManager::IsFading("BGM0"); });
    co_await engine::wait::EndOfFrame();
    AudioManager::PlayBGM("BGM1", quizBGM, true, 1, FadeTime, true);
}

engine::Routine EscQuizDialog::ResetBGM() {
    if (quizBGM.empty()) co_return;
    StopRoutine("ChangeBGM");
    // Kept in a local because the members are cleared at once, ready for the next quiz, while the
    // answer is needed only after the waits below.
    bool restart = roomMusicWasPlaying_;
    quizMusic_ = false;
    roomMusicWasPlaying_ = false;
    AudioManager::StopBGM("BGM1", FadeTime);
    co_await engine::wait::Seconds(FadeTime);
    co_await engine::wait::While([] { return AudioManager::IsFading("BGM1"); });
    co_await engine::wait::EndOfFrame();
    co_await engine::wait::Seconds(0.1);
    // The room music comes back from its beginning, but only if there was room music to come back.
    if (restart) AudioManager::RestartBGM("BGM0", 1, 0);
}

void EscQuizDialog::SetAlpha(float _a) {
    // The backdrop and the board keep part of their transparency even when fully shown: at _a = 1
    // they reach 0.3 and 0.8, halfway 0.15 and 0.4. The fade therefore sets their final look,
    // whatever alpha they were authored with.
    SetAlphaOf(bezel.get(), 0.3f * _a);
    SetAlphaOf(board.get(), 0.8f * _a);
    SetAlphaOf(text.get(), _a);
    SetAlphaOf(talker.get(), _a);
    SetAlphaOf(icon.get(), _a);
    SetAlphaOf(talkerBG.get(), _a);
}

void EscQuizDialog::SetTextAlpha(float _a) {
    SetAlphaOf(text.get(), _a);
}

void EscQuizDialog::SetFigureAlpha(float _a, const std::vector<engine::ui::Image*>& _targets) {
    game::SetFigureAlpha(dicFigures, _a, _targets);
}

void EscQuizDialog::ResetFigureAlpha(const std::vector<engine::ui::Image*>& _targets) {
    game::ResetFigureAlpha(dicFigures, _targets);
}

void EscQuizDialog::SetButtonAlpha(float _a) {
    // Sets the same alpha on a button's image and label alike, replacing the alpha they had rather
    // than scaling it as the figures' fade does.
    for (auto& b : buttons)
        if (b) SetAlphaUnder(b->Object(), _a);
}

void EscQuizDialog::SetResultAlpha(float _a) {
    SetAlphaUnder(correctObject.get(), _a);
    SetAlphaUnder(incorrectObject.get(), _a);
}

} // namespace game
