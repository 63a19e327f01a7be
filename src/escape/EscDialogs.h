#pragma once
// The dialogs the room opens, as the room sees them; story/ builds them.
#include "escape/EscModalDialog.h"
#include "escape/EscObject.h"

namespace game {

class EscActionTalk;
class EscActionQuiz;

// The room's conversation window: plays talk actions one at a time.
class EscTalkWindow : public EscActionDialog<EscActionTalk> {};

// The room's quiz window: plays quiz actions one at a time.
class EscQuizWindow : public EscActionDialog<EscActionQuiz> {};

// The room's record of its talks, saved with the room: told of every talk as it starts and ends.
class EscTalkHistory : public EscObject {
  public:
    virtual void StartTalk(EscActionTalk* _talk) = 0;
    virtual void EndTalk(EscActionTalk* _talk) = 0;
    // Whether the talk was played to its end before (a talk the history does not keep: no).
    virtual bool IsRead(const EscActionTalk* _talk) const = 0;
};

// The room's backlog: the talks of a history, from its start (the room's log button) or up to the
// message on screen (the talk window's log button).
class EscBacklogWindow : public EscModalDialog {
  public:
    virtual void OpenHistoryLog(EscTalkHistory* _log) = 0;
    virtual void OpenActiveLog(EscTalkHistory* _log, int _talkIdx, int _msgIdx) = 0;
};

} // namespace game
