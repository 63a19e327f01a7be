#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "escape/EscDialogs.h"

namespace game {

class EscActionTalk;

// The room's talk log: its sections, each with the talks that belong to it and which of them were
// read, and when. Saved with the room; the backlog shows it.
class EscTalkLog : public EscTalkHistory {
  public:
    static constexpr const char* Description =
        "The room's talk log: sections of talks with which were read and when; saved with the room.";
    // When a talk was read, for merging sections by reading time.
    struct LogSort {
        int64_t time = 0;
        engine::Ref<EscActionTalk> talk;
        LogSort() = default;
        LogSort(int64_t _time, EscActionTalk* _talk);
    };

    // A section: its title, its talks (a talk's place here is its index) and the read talks, in the
    // order they were read, each with its Unix time.
    struct TalkLogData {
        std::string title;
        std::string subTitle;
        std::vector<engine::Ref<EscActionTalk>> talkLogs;
        int32_t keyIndex = -1;
        std::vector<int32_t> readIndex;
        std::vector<int64_t> readTime;

        // Locked until its key talk is read (keyIndex -1: until any talk of it is read).
        bool IsLock() const;
        bool IsExistReadLog() const { return !readIndex.empty(); }
        bool IsExist(const EscActionTalk* _talk) const;
        // Records the talk as read (once, with the time of its first reading); false when it is not
        // one of this section's.
        bool EndTalk(const EscActionTalk* _talk);
        // The read talks in reading order.
        std::vector<EscActionTalk*> GetReadData() const;
        std::vector<LogSort> GetLogSort() const;
        int32_t IndexOf(const EscActionTalk* _talk) const;

        void Fields(engine::FieldVisitor& _v) {
            _v("title", title, engine::FieldHint{}.Note("the section's name in the backlog"));
            _v("subTitle", subTitle, engine::FieldHint{}.Note("a second line under the title"));
            _v("talkLogs", talkLogs,
               engine::FieldHint{}.Note("the talks this section records once each is read to its end"));
            _v("keyIndex", keyIndex,
               engine::FieldHint::AtLeast(-1).Note(
                   "the talk (index in talkLogs) whose reading unlocks the section; -1: any of them"));
        }
    };

    int32_t commonIdx = -1;
    std::vector<TalkLogData> logData;
    // The section of the conversation in progress (none before a sectioned talk), the talk at which it
    // entered the log, and the talk playing now.
    const TalkLogData* activeTalkLog = nullptr;
    engine::Ref<EscActionTalk> activeTalkRoot;
    engine::Ref<EscActionTalk> activeTalk;

    void StartTalk(EscActionTalk* _talk) override;
    void EndTalk(EscActionTalk* _talk) override;
    bool IsCommonData(const TalkLogData* _logData) const;
    std::vector<TalkLogData>& GetLogData() { return logData; }
    // The common section's read talks and those of the locked sections, by reading time.
    std::vector<EscActionTalk*> GetCommonReadData(const TalkLogData& _common,
                                                  const std::vector<const TalkLogData*>& _locks) const;
    void GetActiveLogData(const TalkLogData*& _activeTalkLog, EscActionTalk*& _activeTalkRoot,
                          EscActionTalk*& _activeTalk) const;
    // Whether the talk is recorded as read in the first section that holds it (false for a talk that
    // belongs to none).
    bool IsRead(const EscActionTalk* _talk) const override;

    void State(StateVisitor& _s) override;
    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("commonIdx", commonIdx,
           engine::FieldHint::AtLeast(-1).Note(
               "the section (index in logData) that also lists the locked sections' read talks; -1 none"));
        _v("logData", logData,
           engine::FieldHint{}.Note(
               "the backlog's sections, in story order (a locked one locks those after it)"));
    }

  private:
    TalkLogData* SectionOf(const EscActionTalk* _talk);
    const TalkLogData* SectionOf(const EscActionTalk* _talk) const;
    // Restored read lists the content cannot hold (indices it lacks, repeats, a time list of another
    // length) are put right, with a log line.
    void Mend(TalkLogData& _section, size_t _i, bool _hadTimes);
};

} // namespace game
