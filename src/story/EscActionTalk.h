/*
 * Holds a conversation as data: an ordered script, a delay before its first entry, and an action
 * to run at either end. Since postAction may be another talk, conversations can be linked into a
 * chain without a type for the chain itself.
 */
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
    // A member that is not passed on here stays unknown to whatever visitor walks the action, so a
    // new field needs its line here as well.
    void Fields(engine::FieldVisitor& _v) override {
        _v("title", title, engine::FieldHint{}.Note("a label for authors and the talk list; not shown"));
        _v("preAction", preAction,
           engine::FieldHint{}.Note("run when the talk opens, before its first entry"));
        _v("postAction", postAction,
           engine::FieldHint{}.Note("run after the talk has closed; another talk here follows it (the "
                                    "backlog follows such chains)"));
        _v("talkDelay", talkDelay,
           engine::FieldHint::AtLeast(0).Note(
               "seconds between the opening of the window and the first entry"));
        _v("talks", talks, engine::FieldHint{}.Note("the script: its entries in order"));
    }
};

} // namespace game
