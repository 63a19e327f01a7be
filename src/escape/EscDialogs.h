#pragma once
// Placeholders of the room's dialogs until their own code lands; the room only holds references.
#include "escape/EscMessDialog.h"
#include "escape/EscObject.h"
#include "shell/DialogMessage.h"

namespace game {

class EscActionTalk;
class EscTalkDialog;

class EscQuizDialog : public engine::Component {};

// The room's talk log: saved with the room; records talks as they start and end.
class EscTalkLog : public EscObject {
  public:
    virtual void StartTalk(EscActionTalk* _talk) { (void)_talk; }
    virtual void EndTalk(EscActionTalk* _talk) { (void)_talk; }
};

class EscTalkLogDialog : public engine::Component {
  public:
    virtual void OpenHistoryLog(EscTalkLog* _log) { (void)_log; }
    virtual void OpenActiveLog(EscTalkLog* _log, int _talkIdx, int _msgIdx) {
        (void)_log;
        (void)_talkIdx;
        (void)_msgIdx;
    }
};

} // namespace game
