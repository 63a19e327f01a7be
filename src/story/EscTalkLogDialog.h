#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/ScrollRect.h"
#include "escape/EscDialogs.h"
#include "story/EscTalkLog.h"

namespace game {

// The backlog: the history log (the sections' titles, then a section's read talks line by line) from
// the room's log button, or the conversation in progress up to the message on screen from the talk
// window's log button.
class EscTalkLogDialog : public EscBacklogWindow {
  public:
    static constexpr const char* Description =
        "The backlog: the sections' titles and a section's read talks, or the conversation in progress up to "
        "the message on screen.";
    enum class Mode : int32_t { Title = 0, Log = 1, ActiveTalk = 2 };
    using TalkLogData = EscTalkLog::TalkLogData;

    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::ui::Image> bezel;
    engine::Ref<engine::ui::Image> board;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Button> buttonClose;
    engine::Ref<engine::ui::Button> buttonBack;
    std::vector<engine::Ref<engine::ui::Graphic>> alphaGraphics;
    engine::Ref<engine::ui::ScrollRect> scrollTitle;
    engine::Ref<engine::SceneObject> rootTitle;
    engine::Ref<engine::ui::Text> chapterTitle;
    engine::Ref<engine::SceneObject> parentTitle;
    engine::Ref<engine::SceneObject> prefabTitle;
    engine::Ref<engine::SceneObject> rootLog;
    engine::Ref<engine::SceneObject> logTitleArea;
    engine::Ref<engine::SceneObject> prefabLog;
    engine::Ref<engine::SceneObject> prefabSpace;
    engine::Ref<engine::ui::ScrollRect> scrollLog;
    engine::Ref<engine::SceneObject> logListArea;
    engine::Ref<engine::ui::Text> logTitle;
    engine::Ref<engine::ui::Text> logSub;
    engine::Ref<engine::SceneObject> parentLog;
    engine::Ref<engine::ui::ScrollRect> scrollActive;
    engine::Ref<engine::SceneObject> logActiveArea;
    engine::Ref<engine::SceneObject> parentActiveLog;

    Mode mode = Mode::Title;
    engine::Ref<EscTalkLog> talkLog;
    std::vector<const TalkLogData*> talks;
    std::vector<const TalkLogData*> lockLogs;
    std::vector<engine::Ref<engine::SceneObject>> listTitles;
    std::vector<engine::Ref<engine::SceneObject>> listLogs;
    std::vector<engine::Ref<engine::ui::Graphic>> listFadeTitle;
    std::vector<engine::Ref<engine::ui::Graphic>> listFadeLog;

    void OpenHistoryLog(EscTalkHistory* _talkLog) override;
    void OpenActiveLog(EscTalkHistory* _talkLog, int _talkIdx, int _msgIdx) override;
    void Close();
    void OnClickTitle(engine::SceneObject* _obj);
    void Refresh();

    // What the history log of a section lists (gathered, not yet made into lines): for benchmarks.
    struct Line {
        const std::string* name;
        const std::string* text;
        const engine::ui::Image* icon;
        bool gap; // a gap before this talk
    };
    std::vector<Line> GatherLogLines(int _idx) const;

    // The history's lines are made ahead of need, PoolBatch a frame while the room plays and the
    // dialog is closed, as many as the read talks could list, so that even the first opening of a long
    // history shows lines made before. Makes up to _most now; how many it made.
    size_t PoolAhead(size_t _most);
    static constexpr size_t PoolBatch = 8;

    void OnCreate() override;
    void OnEnable() override;
    void Fields(engine::FieldVisitor& _v) override;

  protected:
    const char* Kind() const override { return "backlog"; }
    void HideNow() override;

  private:
    void CreateTitleList();
    void DeleteTitleList();
    void CreateLogList(int _idx);
    void CreateActiveLogList(EscActionTalk* _activeTalkRoot, EscActionTalk* _activeTalk, int _talkIdx,
                             int _msgIdx);
    void CreateMessageList(EscActionTalk* _talk, int _limitTalkIdx = -1, int _limitMsgIdx = -1);
    void DeleteLogList();
    void InsertLogSpace();
    void SetAlpha(float _a);
    engine::Routine OpenTitleAnim();
    engine::Routine OpenLogAnim(int _idx);
    engine::Routine OpenActiveLogAnim(engine::Ref<EscActionTalk> _activeTalkRoot,
                                      engine::Ref<EscActionTalk> _activeTalk, int _talkIdx, int _msgIdx);
    engine::Routine CloseAnim();
    engine::Routine FadeIn();
    void ShowPage(Mode _mode);
    // A line or gap from its pool (made once, shown again), last under the parent.
    engine::SceneObject* Take(engine::SceneObject* _prefab, engine::SceneObject* _parent,
                              std::vector<engine::Ref<engine::SceneObject>>& _pool);
    engine::SceneObject* Make(engine::SceneObject* _prefab, engine::SceneObject* _parent);
    engine::Routine PoolAheadLoop();
    void AddLine(const std::string& _name, const std::string& _text, const engine::ui::Image* _icon);
    engine::SceneObject* LogParent() const;

    // Lines and gaps put away after a list, by the container they were made under.
    std::vector<engine::Ref<engine::SceneObject>> poolLog_, poolActiveLog_, poolSpace_, poolActiveSpace_;
    // The history's lines and gaps made so far, and what the read talks could list (counted again
    // when the number of read talks changes).
    size_t madeLines_ = 0, madeGaps_ = 0, wantLines_ = 0, wantGaps_ = 0, wantRead_ = SIZE_MAX;
    // The authored alphas of alphaGraphics, listFadeTitle and listFadeLog, place by place.
    std::vector<float> alphaFull_, titleFull_, logFull_;
};

} // namespace game

ESCAPE_ENUM_NAMES(game::EscTalkLogDialog::Mode, "Title", "Log", "ActiveTalk");
