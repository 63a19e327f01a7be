/*
 * Keeps which talks were read in each section, saves that with the room and answers queries for
 * the backlog. StartTalk notes the talk now playing and its section; EndTalk records the talk
 * there and saves. readIndex and readTime are parallel lists: entry k of one belongs to entry k of
 * the other, and EndTalk and Mend keep them the same length. activeTalkLog points into logData, so
 * logData must not be resized while that pointer is in use.
 */
#include "story/EscTalkLog.h"

#include <algorithm>

#include "frame/Debug.h"
#include "frame/GameTime.h"
#include "story/EscActionTalk.h"

namespace game {

EscTalkLog::LogSort::LogSort(int64_t _time, EscActionTalk* _talk) : time(_time), talk(_talk) {}

// With keyIndex 2, a readIndex of {0, 1} leaves the section locked and {0, 2} opens it; with
// keyIndex -1 either would open it.
bool EscTalkLog::TalkLogData::IsLock() const {
    if (keyIndex < 0) return readIndex.empty();
    return std::find(readIndex.begin(), readIndex.end(), keyIndex) == readIndex.end();
}

int32_t EscTalkLog::TalkLogData::IndexOf(const EscActionTalk* _talk) const {
    // An emptied slot in talkLogs also yields null, so a null talk would otherwise match it and
    // count as a member.
    if (!_talk) return -1;
    for (size_t i = 0; i < talkLogs.size(); ++i)
        if (talkLogs[i].get() == _talk) return int32_t(i);
    return -1;
}

bool EscTalkLog::TalkLogData::IsExist(const EscActionTalk* _talk) const {
    return IndexOf(_talk) >= 0;
}

bool EscTalkLog::TalkLogData::EndTalk(const EscActionTalk* _talk) {
    int32_t i = IndexOf(_talk);
    if (i < 0) return false;
    // A talk ended again adds nothing, so its first time stands; index and time are pushed
    // together to keep the lists paired.
    if (std::find(readIndex.begin(), readIndex.end(), i) == readIndex.end()) {
        readIndex.push_back(i);
        readTime.push_back(GameTime::UnixTime());
    }
    return true;
}

std::vector<EscActionTalk*> EscTalkLog::TalkLogData::GetReadData() const {
    std::vector<EscActionTalk*> out;
    for (int32_t i : readIndex)
        if (i >= 0 && i < int32_t(talkLogs.size()))
            if (auto* t = talkLogs[size_t(i)].get()) out.push_back(t);
    return out;
}

std::vector<EscTalkLog::LogSort> EscTalkLog::TalkLogData::GetLogSort() const {
    std::vector<LogSort> out;
    // Stops at the shorter of the two lists, so a read without a time is left out, as is a slot
    // whose talk is gone.
    for (size_t k = 0; k < readIndex.size() && k < readTime.size(); ++k) {
        int32_t i = readIndex[k];
        if (i >= 0 && i < int32_t(talkLogs.size()) && talkLogs[size_t(i)])
            out.emplace_back(readTime[k], talkLogs[size_t(i)].get());
    }
    return out;
}

void EscTalkLog::OnCreate() {
    if (commonIdx < -1 || commonIdx >= int32_t(logData.size())) {
        Debug::LogWarning("talk log common section " + std::to_string(commonIdx) + " is not one of its " +
                          std::to_string(logData.size()) + " sections [" + Object()->Path() + "]");
        commonIdx = -1;
    }
    for (size_t i = 0; i < logData.size(); ++i) {
        auto& d = logData[i];
        // With 4 talks the last valid key is 3, so a key of 4 becomes -1. Values below -1 pass,
        // since IsLock treats all negatives alike.
        if (d.keyIndex >= int32_t(d.talkLogs.size())) {
            // A key talk the section lacks could never be read: any read talk unlocks it instead.
            Debug::LogWarning("talk log section " + std::to_string(i) + " key talk " +
                              std::to_string(d.keyIndex) + " is not one of its talks [" + Object()->Path() +
                              "]");
            d.keyIndex = -1;
        }
    }
}

EscTalkLog::TalkLogData* EscTalkLog::SectionOf(const EscActionTalk* _talk) {
    for (auto& d : logData)
        if (d.IsExist(_talk)) return &d;
    return nullptr;
}

const EscTalkLog::TalkLogData* EscTalkLog::SectionOf(const EscActionTalk* _talk) const {
    for (auto& d : logData)
        if (d.IsExist(_talk)) return &d;
    return nullptr;
}

void EscTalkLog::StartTalk(EscActionTalk* _talk) {
    if (auto* d = SectionOf(_talk)) {
        activeTalkLog = d;
        activeTalkRoot = _talk;
    }
    // Set also for a talk in no section, while the section and root then stay as the last
    // sectioned talk left them.
    activeTalk = _talk;
}

void EscTalkLog::EndTalk(EscActionTalk* _talk) {
    auto* d = SectionOf(_talk);
    if (!d) return;
    d->EndTalk(_talk);
    // Saved at every end, a talk read before as well.
    SaveState();
}

bool EscTalkLog::IsCommonData(const TalkLogData* _logData) const {
    return commonIdx >= 0 && commonIdx < int32_t(logData.size()) && _logData == &logData[size_t(commonIdx)];
}

std::vector<EscActionTalk*>
EscTalkLog::GetCommonReadData(const TalkLogData& _common,
                              const std::vector<const TalkLogData*>& _locks) const {
    auto all = _common.GetLogSort();
    for (auto* l : _locks) {
        if (!l) continue;
        auto more = l->GetLogSort();
        all.insert(all.end(), more.begin(), more.end());
    }
    // Stable, so equal times keep their order, the common section first: common reads at 100 and
    // 300 with locked ones at 100 and 200 give common 100, locked 100, locked 200, common 300.
    std::stable_sort(all.begin(), all.end(),
                     [](const LogSort& _a, const LogSort& _b) { return _a.time < _b.time; });
    std::vector<EscActionTalk*> out;
    for (auto& s : all)
        if (auto* t = s.talk.get()) out.push_back(t);
    return out;
}

void EscTalkLog::GetActiveLogData(const TalkLogData*& _activeTalkLog, EscActionTalk*& _activeTalkRoot,
                                  EscActionTalk*& _activeTalk) const {
    _activeTalkLog = activeTalkLog;
    _activeTalkRoot = activeTalkRoot.get();
    _activeTalk = activeTalk.get();
}

bool EscTalkLog::IsRead(const EscActionTalk* _talk) const {
    auto* d = SectionOf(_talk);
    if (!d) return false;
    int32_t i = d->IndexOf(_talk);
    return std::find(d->readIndex.begin(), d->readIndex.end(), i) != d->readIndex.end();
}

void EscTalkLog::State(StateVisitor& _s) {
    _s.Records(logData.size(), [&](StateVisitor& _r, size_t _i) {
        // Described once as a pattern, also for a log without sections.
        TalkLogData pattern;
        auto& d = _i < logData.size() ? logData[_i] : pattern;
        // Asked before the fields are read: data without times skips the read below, and Mend must
        // know to fill them in.
        bool hadTimes = _r.Has("logtime");
        _r.Indices("log", d.readIndex, int32_t(d.talkLogs.size()));
        if (!_r.Reading() || hadTimes) _r.Integers("logtime", d.readTime, 0, INT64_MAX);
        if (_r.Reading()) Mend(d, _i, hadTimes);
    });
}

void EscTalkLog::Mend(TalkLogData& _d, size_t _i, bool _hadTimes) {
    std::string where = " [" + Object()->Path() + " section " + std::to_string(_i) + "]";
    if (!_hadTimes) {
        // Times kept from before would pair with no read talk.
        if (_d.readIndex.empty()) {
            _d.readTime.clear();
            return;
        }
        Debug::LogWarning("no data logtime");
        _d.readTime.assign(_d.readIndex.size(), GameTime::UnixTime());
        return;
    }
    // Pairs go by position: with 3 reads, 5 times are cut to the first 3, while 2 times gain a
    // third set to now.
    if (_d.readTime.size() == _d.readIndex.size()) return;
    Debug::LogWarning("talk log read times (" + std::to_string(_d.readTime.size()) +
                      ") do not match its read talks (" + std::to_string(_d.readIndex.size()) + "), mended" +
                      where);
    if (_d.readTime.size() > _d.readIndex.size())
        _d.readTime.resize(_d.readIndex.size());
    else
        _d.readTime.resize(_d.readIndex.size(), GameTime::UnixTime());
}

} // namespace game
