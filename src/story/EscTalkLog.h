#pragma once
#include "escape/EscDialogs.h"

namespace game {

// The room's talk log: saved with the room; this one records nothing.
class EscTalkLog : public EscTalkHistory {
  public:
    void StartTalk(EscActionTalk* _talk) override { (void)_talk; }
    void EndTalk(EscActionTalk* _talk) override { (void)_talk; }
};

// The conversation backlog: this one opens nothing.
class EscTalkLogDialog : public EscBacklogWindow {
  public:
    void OpenHistoryLog(EscTalkHistory* _log) override { (void)_log; }
    void OpenActiveLog(EscTalkHistory* _log, int _talkIdx, int _msgIdx) override {
        (void)_log;
        (void)_talkIdx;
        (void)_msgIdx;
    }
};

} // namespace game
