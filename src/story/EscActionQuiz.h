/*
 * Holds one quiz as authored data and offers each field to a visitor with a note on its use. The
 * action keeps no progress of its own: Execute passes it to the dialog, which reads the fields
 * while the quiz plays.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "escape/EscObject.h"
#include "story/EscTalkData.h"

namespace game {

// A quiz: a questioner asks over one or more lines, and the player taps one of the choices. Played by
// the room's quiz dialog; a right answer runs postAction (another quiz there follows on in the same
// window).
class EscActionQuiz : public EscAction {
  public:
    static constexpr const char* Description =
        "A quiz: a questioner's lines, then choices; a right answer runs postAction, a wrong one offers a "
        "retry after a rewarded video.";
    // Run once by the dialog's Show; a retry starts again at the opening routine and so does not
    // run it a second time.
    engine::Ref<EscAction> preAction;
    engine::Ref<EscAction> postAction;
    engine::Ref<EscCharacter> questioner;
    // An index outside the character's charaFigure costs the quiz that figure and logs a warning,
    // but the quiz still plays.
    int32_t figureIndexQ = 0;
    engine::Ref<EscCharacter> respondent;
    int32_t figureIndexR = 0;
    std::vector<std::string> question;
    std::vector<std::string> choice;
    // Refers to the order in which choice is written, not to the shuffled one on the buttons. With
    // four choices 0 to 3 are valid; any other value makes the dialog refuse the quiz.
    int32_t answer = 0;
    bool shuffle = true;

    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("preAction", preAction, engine::FieldHint{}.Note("run as the quiz starts"));
        _v("postAction", postAction,
           engine::FieldHint{}.Note("run after the right answer; another quiz here keeps the window up"));
        _v("questioner", questioner,
           engine::FieldHint{}.Note(
               "required: who asks (its name, first face icon and figure figureIndexQ, on the left)"));
        _v("figureIndexQ", figureIndexQ,
           engine::FieldHint::AtLeast(0).Note("which of the questioner's charaFigure stands"));
        _v("respondent", respondent,
           engine::FieldHint{}.Note("optional: who is asked, standing on the right"));
        _v("figureIndexR", figureIndexR,
           engine::FieldHint::AtLeast(0).Note("which of the respondent's charaFigure stands"));
        _v("question", question,
           engine::FieldHint{}.Note(
               "the questioner's lines, one per tap; the last stays up with the choices"));
        _v("choice", choice,
           engine::FieldHint{}.Note("the answers offered, one button each (the shell has four)"));
        _v("answer", answer,
           engine::FieldHint::AtLeast(0).Note("the right choice, counted from 0 in choice"));
        _v("shuffle", shuffle, engine::FieldHint{}.Note("a new order of the choices each time they show"));
    }
};

} // namespace game
