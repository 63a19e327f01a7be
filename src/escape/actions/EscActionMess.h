/*
 * Holds what one run of narration needs: its pages, the delay and paging settings, and the actions
 * before and after it.
 */
#pragma once
#include <string>
#include <vector>

#include "escape/EscObject.h"

namespace game {

// Keeps no mark of having been shown; to narrate only once, make it the onceAction of an
// EscActionOnce.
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
        _v("preAction", preAction, engine::FieldHint{}.Note("run as the window opens"));
        _v("postAction", postAction, engine::FieldHint{}.Note("run after the window has closed"));
        // Zero is within the bound, so the first page may follow with no delay.
        _v("messageDelay", messageDelay,
           engine::FieldHint::AtLeast(0).Note("seconds between the opening and the first page's fade-in"));
        _v("autoPlay", autoPlay, engine::FieldHint{}.Note("the pages turn by themselves; taps are ignored"));
        _v("messages", messages, engine::FieldHint{}.Note("the pages, one per tap"));
    }
};

} // namespace game
