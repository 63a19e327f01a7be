// What the checker asks of the story: the faults the talk, quiz and log windows pass by at run time
// (with a log line) are found before anyone plays them.
#include "story/StoryContentRules.h"

#include <string>

#include "engine/core/Content.h"
#include "story/EscActionQuiz.h"
#include "story/EscActionTalk.h"
#include "story/EscQuizDialog.h"
#include "story/EscTalkLog.h"

namespace game {

namespace {

// Messages fall back to the scene object's name when the character has no display name, so a
// report still says which character is meant.
std::string NameOf(const EscCharacter& _chara) {
    return _chara.charaName.empty() ? _chara.Object()->Name() : _chara.charaName;
}

// "" when the character has the figure; else what is wrong, for a message.
std::string MissingFigure(const EscCharacter& _chara, int32_t _index) {
    // The size is made signed so that a negative index counts as below it and gives "". An
    // unsigned comparison would turn -1 into a huge number and report it. With 3 figures, index 2
    // passes and index 3 gives "figure 3 is beyond [name]'s 3 figures".
    int32_t count = int32_t(_chara.charaFigure.size());
    if (_index < count) return {};
    return "figure " + std::to_string(_index) + " is beyond [" + NameOf(_chara) + "]'s " +
           std::to_string(count) + " figure" + (count == 1 ? "" : "s");
}

// One pass over the entries in order. What came earlier matters only for the rule on SetChara
// runs, and entries of modes not tested here pass without a report.
void CheckTalk(EscActionTalk& _talk, engine::ContentCheck& _check) {
    using M = EscTalkData::Mode;
    // Counts the SetChara runs that start before the first Talk entry; later runs are not counted.
    int runs = 0;
    bool talked = false;
    for (size_t i = 0; i < _talk.talks.size(); ++i) {
        const auto& e = _talk.talks[i];
        std::string at = "talks[" + std::to_string(i) + "]";
        // Never set back to false: after the first message any number of SetChara runs is
        // accepted.
        if (e.mode == M::Talk) talked = true;
        if (e.mode == M::SetChara) {
            // A run starts at the first entry or after an entry of another mode. In SetChara,
            // SetChara, MoveChara, SetChara, Talk the runs start at 0 and 3, so the report names
            // talks[3].
            bool runStarts = i == 0 || _talk.talks[i - 1].mode != M::SetChara;
            // The increment comes last in the condition, so it happens only for a run start before
            // any message. Testing for exactly 2 gives one report per talk: a third run makes the
            // count 3 and adds none.
            if (runStarts && !talked && ++runs == 2)
                _check.Report(_talk, "talks",
                              at + ": a second run of SetChara entries before the first message: its "
                                   "figures come in with the window, together with the first run's (what "
                                   "stands between the runs shows nothing yet): put them in one run");
            // The marker is asked for only when the figure exists and is to be displayed; an entry
            // that hides a figure may leave pos empty.
            if (auto* c = e.chara.get()) {
                if (auto why = MissingFigure(*c, e.figureIndex); !why.empty())
                    _check.Report(_talk, "talks", at + ".figureIndex: " + why + ": nothing is shown");
                else if (e.display && !e.pos)
                    _check.Report(_talk, "talks",
                                  at +
                                      ": a shown figure needs pos, the marker it stands at: it is passed by");
            }
        } else if (e.mode == M::MoveChara) {
            // The character and the marker are tested separately, so an entry that lacks both gets
            // two reports.
            if (!e.chara)
                _check.Report(_talk, "talks",
                              at + ": MoveChara needs chara, whose figure moves: it is passed by");
            else if (auto why = MissingFigure(*e.chara, e.figureIndex); !why.empty())
                _check.Report(_talk, "talks", at + ".figureIndex: " + why + ": nothing moves");
            if (!e.pos)
                _check.Report(_talk, "talks",
                              at + ": MoveChara needs pos, the marker it moves to: it is passed by");
        }
    }
}

// The checks don't stop at the first fault: one quiz can get several reports in a single run.
void CheckQuiz(EscActionQuiz& _quiz, engine::ContentCheck& _check) {
    if (!_quiz.questioner)
        _check.Report(_quiz, "questioner", "a quiz needs its questioner: without one it is passed by");
    else if (auto why = MissingFigure(*_quiz.questioner, _quiz.figureIndexQ); !why.empty())
        _check.Report(_quiz, "figureIndexQ", "the questioner's " + why + ": none is shown");
    // Unlike the questioner, the respondent may be left out; the figure index is looked at only
    // when there is one.
    if (_quiz.respondent)
        if (auto why = MissingFigure(*_quiz.respondent, _quiz.figureIndexR); !why.empty())
            _check.Report(_quiz, "figureIndexR", "the respondent's " + why + ": none is shown");
    if (_quiz.question.empty())
        _check.Report(_quiz, "question", "a quiz needs its question lines: without them it is passed by");
    int32_t choices = int32_t(_quiz.choice.size());
    // With 3 choices, answers 0 to 2 pass and 3 is reported.
    if (_quiz.answer >= choices)
        _check.Report(_quiz, "answer",
                      "answer " + std::to_string(_quiz.answer) + " is not among the " +
                          std::to_string(choices) + " choices (0 to " + std::to_string(choices - 1) +
                          "): the quiz is passed by");
    // The room's quiz window: as many choices show as it has buttons.
    _check.ForEach<EscQuizDialog>([&](EscQuizDialog& _dialog) {
        // Only the places of the list that hold a button count, so an empty place doesn't hide a
        // shortage: 4 choices against 4 places with one empty is reported as 4 against 3.
        int32_t buttons = 0;
        for (auto& b : _dialog.buttons)
            buttons += b ? 1 : 0;
        if (choices > buttons)
            _check.Report(_quiz, "choice",
                          std::to_string(choices) + " choices, more than the quiz window's " +
                              std::to_string(buttons) + " buttons: the rest are never shown");
    });
}

void CheckLog(EscTalkLog& _log, engine::ContentCheck& _check) {
    int32_t sections = int32_t(_log.logData.size());
    // The size is signed here too, so -1 passes in a log of any length. With 4 sections, 3 is the
    // last index accepted and 4 is reported.
    if (_log.commonIdx >= sections)
        _check.Report(_log, "commonIdx",
                      "commonIdx " + std::to_string(_log.commonIdx) + " is not a section (the log has " +
                          std::to_string(sections) + "; -1 for none): no section is the common one");
    for (int32_t i = 0; i < sections; ++i) {
        const auto& d = _log.logData[size_t(i)];
        int32_t talks = int32_t(d.talkLogs.size());
        // The same bound within one section: a section without talks accepts -1 but not 0.
        if (d.keyIndex >= talks)
            _check.Report(_log, "logData",
                          "logData[" + std::to_string(i) + "].keyIndex " + std::to_string(d.keyIndex) +
                              " is not a talk of the section (it has " + std::to_string(talks) +
                              "; -1 for any): it opens with any talk read");
    }
}

} // namespace

// Each rule pairs a component type with its check, and the type must be the one the check takes as
// its first argument. A check written above does nothing until it is added here.
void RegisterStoryContentRules(engine::Content& _content) {
    _content.AddRule<EscActionTalk>("talk figures", CheckTalk);
    _content.AddRule<EscActionQuiz>("quizzes", CheckQuiz);
    _content.AddRule<EscTalkLog>("talk log sections", CheckLog);
}

} // namespace game
