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

// The room's quiz window: this one shows nothing (no action opens it).
class EscQuizDialog : public EscQuizWindow {
  protected:
    const char* Kind() const override { return "quiz"; }
    void Show(EscActionQuiz* _quiz) override { (void)_quiz; }
    void PassBy(EscActionQuiz* _quiz) override { (void)_quiz; }
};

} // namespace game
