#include "story/StoryTypes.h"

#include "engine/core/Content.h"
#include "story/EscActionTalk.h"
#include "story/EscTalkDialog.h"

namespace game {

void RegisterStoryTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<EscCharacter>("EscCharacter");
    r.Register<EscActionTalk>("EscActionTalk");
    r.Register<EscTalkDialog>("EscTalkDialog");
    r.Method<EscTalkDialog>("OnClickPanel", &EscTalkDialog::OnClickPanel);
    r.Method<EscTalkDialog>("OnClickBezel", &EscTalkDialog::OnClickBezel);
    r.Method<EscTalkDialog>("OnClickHide", &EscTalkDialog::OnClickHide);
    r.Method<EscTalkDialog>("OnClickAuto", &EscTalkDialog::OnClickAuto);
    r.Method<EscTalkDialog>("OnClickSkip", &EscTalkDialog::OnClickSkip);
    r.Method<EscTalkDialog>("OnClickLog", &EscTalkDialog::OnClickLog);
    r.Method<EscTalkDialog>("OnClickSkipCancel", &EscTalkDialog::OnClickSkipCancel);
}

} // namespace game
