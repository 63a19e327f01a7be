/*
 * Makes the story's components known to the engine's content: the registry gets the types, then
 * the methods that can be reached by name, and last the content gets the checker's rules for them.
 * It holds no state of its own; everything goes into the content passed in.
 */
#include "story/StoryTypes.h"

#include "engine/core/Content.h"
#include "story/EscActionQuiz.h"
#include "story/EscActionTalk.h"
#include "story/EscQuizDialog.h"
#include "story/EscTalkDialog.h"
#include "story/EscTalkLog.h"
#include "story/EscTalkLogDialog.h"
#include "story/StoryContentRules.h"

namespace game {

void RegisterStoryTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<EscCharacter>();
    r.Register<EscActionTalk>();
    r.Register<EscTalkDialog>();
    // The name is a separate string from the member pointer, so renaming the method in C++ leaves
    // the registered name as it was.
    r.Method<EscTalkDialog>("OnClickPanel", &EscTalkDialog::OnClickPanel);
    r.Method<EscTalkDialog>("OnClickBezel", &EscTalkDialog::OnClickBezel);
    r.Method<EscTalkDialog>("OnClickHide", &EscTalkDialog::OnClickHide);
    r.Method<EscTalkDialog>("OnClickAuto", &EscTalkDialog::OnClickAuto);
    r.Method<EscTalkDialog>("OnClickSkip", &EscTalkDialog::OnClickSkip);
    r.Method<EscTalkDialog>("OnClickLog", &EscTalkDialog::OnClickLog);
    r.Method<EscTalkDialog>("OnClickSkipCancel", &EscTalkDialog::OnClickSkipCancel);
    r.Register<EscActionQuiz>();
    r.Register<EscQuizDialog>();
    r.Method<EscQuizDialog>("OnClickTalk", &EscQuizDialog::OnClickTalk);
    r.Register<EscTalkLog>();
    r.Register<EscTalkLogDialog>();
    r.Method<EscTalkLogDialog>("Close", &EscTalkLogDialog::Close);
    // Added in the same call, so whoever registers the types gets their rules without a second
    // step.
    RegisterStoryContentRules(_content);
}

} // namespace game
