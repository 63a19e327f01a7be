#pragma once
#include <string>
#include <vector>

#include "escape/EscObject.h"

namespace game {

class EscActionMess : public EscAction {
  public:
    static constexpr const char* Description =
        "A few lines of narration shown in the room's message dialog, then a follow-up action.";
    engine::Ref<EscAction> preAction;
    engine::Ref<EscAction> postAction;
    float messageDelay = 0.1f;
    bool autoPlay = false;
    std::vector<std::string> messages;

    void Execute() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("preAction", preAction);
        _v("postAction", postAction);
        _v("messageDelay", messageDelay, engine::FieldHint::AtLeast(0));
        _v("autoPlay", autoPlay);
        _v("messages", messages);
    }
};

} // namespace game
