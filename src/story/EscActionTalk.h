#pragma once
#include <string>
#include <vector>

#include "escape/EscObject.h"
#include "story/EscTalkData.h"

namespace game {

class EscActionTalk : public EscAction {
  public:
    static constexpr const char* Description =
        "A conversation: a script of talk entries (messages, stills, fades, waits, music and sounds) played "
        "by the room's talk dialog.";
    std::string title;
    engine::Ref<EscAction> preAction;
    // Runs once the talk has closed; another talk here chains a follow-up conversation.
    engine::Ref<EscAction> postAction;
    float talkDelay = 0.1f;
    std::vector<EscTalkData> talks;

    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("title", title);
        _v("preAction", preAction);
        _v("postAction", postAction);
        _v("talkDelay", talkDelay, engine::FieldHint::AtLeast(0));
        _v("talks", talks);
    }
};

} // namespace game
