#include "story/StoryTypes.h"

#include "engine/core/Content.h"
#include "story/EscActionQuiz.h"
#include "story/EscActionTalk.h"
#include "story/EscQuizDialog.h"
#include "story/EscTalkDialog.h"
#include "story/EscTalkLog.h"
#include "story/EscTalkLogDialog.h"

namespace game {

void RegisterStoryTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<EscCharacter>(
        "A character of a room: the name shown over its lines, its standing figures and its face icons.");
    r.Register<EscActionTalk>("A conversation: a script of talk entries (messages, stills, fades, waits, "
                              "music and sounds) played by the room's talk dialog.");
    r.Register<EscTalkDialog>(
        "The room's conversation window: plays a talk entry by entry, in Normal, Auto, Skip or Hide mode.");
    r.Method<EscTalkDialog>("OnClickPanel", &EscTalkDialog::OnClickPanel);
    r.Method<EscTalkDialog>("OnClickBezel", &EscTalkDialog::OnClickBezel);
    r.Method<EscTalkDialog>("OnClickHide", &EscTalkDialog::OnClickHide);
    r.Method<EscTalkDialog>("OnClickAuto", &EscTalkDialog::OnClickAuto);
    r.Method<EscTalkDialog>("OnClickSkip", &EscTalkDialog::OnClickSkip);
    r.Method<EscTalkDialog>("OnClickLog", &EscTalkDialog::OnClickLog);
    r.Method<EscTalkDialog>("OnClickSkipCancel", &EscTalkDialog::OnClickSkipCancel);
    r.Register<EscActionQuiz>("A quiz: a questioner's lines, then choices; a right answer runs postAction, a "
                              "wrong one offers a retry after a rewarded video.");
    r.Register<EscQuizDialog>("The room's quiz window: question lines one per tap, shuffled choices, the "
                              "result, and the quiz music in place of the room's.");
    r.Method<EscQuizDialog>("OnClickTalk", &EscQuizDialog::OnClickTalk);
    r.Register<EscTalkLog>("The room's talk log: sections of talks with which were read and when; saved "
                           "with the room.");
    r.Register<EscTalkLogDialog>("The backlog: the sections' titles and a section's read talks, or the "
                                 "conversation in progress up to the message on screen.");
    r.Method<EscTalkLogDialog>("Close", &EscTalkLogDialog::Close);
}

} // namespace game
