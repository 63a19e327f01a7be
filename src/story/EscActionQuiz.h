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
    engine::Ref<EscAction> preAction;
    engine::Ref<EscAction> postAction;
    engine::Ref<EscCharacter> questioner;
    int32_t figureIndexQ = 0;
    engine::Ref<EscCharacter> respondent;
    int32_t figureIndexR = 0;
    std::vector<std::string> question;
    std::vector<std::string> choice;
    int32_t answer = 0;
    bool shuffle = true;

    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("preAction", preAction);
        _v("postAction", postAction);
        _v("questioner", questioner);
        _v("figureIndexQ", figureIndexQ, engine::FieldHint::AtLeast(0));
        _v("respondent", respondent);
        _v("figureIndexR", figureIndexR, engine::FieldHint::AtLeast(0));
        _v("question", question);
        _v("choice", choice);
        _v("answer", answer, engine::FieldHint::AtLeast(0));
        _v("shuffle", shuffle);
    }
};

} // namespace game
