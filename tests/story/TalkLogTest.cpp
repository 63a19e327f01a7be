#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/OptionData.h"
#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "engine/ui/ScrollRect.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "story/EscActionTalk.h"
#include "story/EscTalkDialog.h"
#include "story/EscTalkLog.h"
#include "story/EscTalkLogDialog.h"
#include "support/ShellStage.h"

using game::EscActionTalk;
using game::EscTalkLog;
using game::EscTalkLogDialog;

namespace {

// The shipped room shell with a log of three sections (the second keyed on its talk 1, the first the
// common one) and the shipped backlog.
const std::string kStage = test::ShellStage(R"(escapeID: "test", talkLog: "#log")",
                                            test::AoiStory(R"(- name: Talks
  components:
    - {type: EscActionTalk, id: a0, talks: [{chara: "#aoi", messages: ["a0-1", "a0-2"]}]}
    - {type: EscActionTalk, id: a1, talks: [{chara: "#aoi", messages: ["a1"]}]}
    - {type: EscActionTalk, id: b0, talks: [{chara: "#aoi", messages: ["b0"]}]}
    - {type: EscActionTalk, id: b1, postAction: "#chained", talks: [{chara: "#aoi", messages: ["b1"]}]}
    - {type: EscActionTalk, id: chained, talks: [{chara: "#aoi", messages: ["chained"]}]}
    - {type: EscActionTalk, id: c0, talks: [{chara: "#aoi", messages: ["c0"]}]}
    - {type: EscActionTalk, id: loose, talks: [{chara: "#aoi", messages: ["loose"]}]}
- name: Log
  components:
    - type: EscTalkLog
      id: log
      commonIdx: 0
      logData:
        - {title: "一", talkLogs: ["#a0", "#a1"]}
        - {title: "二", subTitle: "副", talkLogs: ["#b0", "#b1"], keyIndex: 1}
        - {title: "三", talkLogs: ["#c0"]}
)")) + R"(
- name: Cache
  components: [{type: EscSaveCache}]
)";

class TalkLog : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<test::SaveWorld>(kStage);
        ASSERT_TRUE((*world)->Errors().empty()) << (*world)->Errors().front().message;
        auto* room = game::EscSystem::instance.get();
        game::EscSaveCache::instance->Initialize("test", room);
        log = T().Get<EscTalkLog>("Stage/Room/Story/Log");
        dialog = T().Get<EscTalkLogDialog>("Stage/Room/TalkLogDialog");
        T().Step();
    }
    test::TestWorld& T() { return world->tw(); }
    EscActionTalk* Talk(int _i) {
        return T().Find("Stage/Room/Story/Talks")->Components().size() > size_t(_i)
                   ? dynamic_cast<EscActionTalk*>(
                         T().Find("Stage/Room/Story/Talks")->Components()[size_t(_i)].get())
                   : nullptr;
    }
    // Read as the talk window reports it.
    void Read(int _i, int64_t _at = 0) {
        log->StartTalk(Talk(_i));
        log->EndTalk(Talk(_i));
        if (_at) {
            for (auto& d : log->logData)
                for (size_t k = 0; k < d.readIndex.size(); ++k)
                    if (d.talkLogs[size_t(d.readIndex[k])].get() == Talk(_i)) d.readTime[k] = _at;
        }
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (auto& o : dialog->listLogs) {
            auto* line = o.get();
            if (line->Name().rfind("Space.", 0) == 0) {
                out.push_back("--");
                continue;
            }
            for (auto* t : line->GetComponentsInChildren<engine::ui::Text>(false))
                if (t->Object()->Name() == "Text") out.push_back(t->text);
        }
        return out;
    }
    void Settle() { T().StepSeconds(1); }

    std::unique_ptr<test::SaveWorld> world;
    EscTalkLog* log = nullptr;
    EscTalkLogDialog* dialog = nullptr;
};

} // namespace

TEST_F(TalkLog, SectionsLockInCascadeAndTheCommonOneMergesTheLockedOnesByTime) {
    // Talk indices: a0 0, a1 1, b0 2, b1 3, chained 4, c0 5.
    Read(2, 100); // section two, not its key
    Read(0, 200);
    Read(5, 50); // section three: locked behind two whatever it holds
    EXPECT_FALSE(log->logData[0].IsLock());
    EXPECT_TRUE(log->logData[1].IsLock());
    EXPECT_FALSE(log->logData[2].IsLock()) << "on its own; the list locks it behind two";

    dialog->OpenHistoryLog(log);
    Settle();
    ASSERT_EQ(dialog->listTitles.size(), 3u);
    auto title = [&](int _i, const char* _name) -> std::string {
        for (auto* t : dialog->listTitles[size_t(_i)]->GetComponentsInChildren<engine::ui::Text>(true))
            if (t->Object()->Name() == _name) return t->text;
        return "?";
    };
    EXPECT_EQ(title(0, "Title"), "一");
    EXPECT_EQ(title(1, "Title"), "") << "locked: no title";
    EXPECT_TRUE(
        T().Find("Stage/Room/TalkLogDialog/Panel/RootTitle/Scroll/Content/Title.1/Lock")->ActiveSelf());
    EXPECT_FALSE(
        T().Find("Stage/Room/TalkLogDialog/Panel/RootTitle/Scroll/Content/Title.0/Lock")->ActiveSelf());
    EXPECT_FALSE(
        T().Find("Stage/Room/TalkLogDialog/Panel/RootTitle/Scroll/Content/Title.0/Sub")->ActiveSelf());
    EXPECT_TRUE(
        T().Find("Stage/Room/TalkLogDialog/Panel/RootTitle/Scroll/Content/Title.1/Sub")->ActiveSelf());
    EXPECT_EQ(dialog->lockLogs.size(), 2u);

    // The common section: its own read talk and the locked sections', by reading time.
    ASSERT_TRUE(T().Tap("Stage/Room/TalkLogDialog/Panel/RootTitle/Scroll/Content/Title.0"));
    Settle();
    EXPECT_EQ(dialog->mode, EscTalkLogDialog::Mode::Log);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"c0", "--", "b0", "--", "a0-1", "a0-2"}));
    // Close goes back to the titles, then closes.
    dialog->Close();
    Settle();
    EXPECT_EQ(dialog->mode, EscTalkLogDialog::Mode::Title);
    dialog->Close();
    Settle();
    EXPECT_FALSE(dialog->IsShowing());
    EXPECT_TRUE(dialog->listTitles.empty());
}

TEST_F(TalkLog, ATalkIsRecordedOnceAndAChainedTalkFollowsWhetherReadOrNot) {
    Read(3, 10); // b1, the key of section two, whose post-action is "chained"
    log->EndTalk(Talk(3));
    ASSERT_EQ(log->logData[1].readIndex, std::vector<int32_t>{1});
    EXPECT_EQ(log->logData[1].readTime, std::vector<int64_t>{10}) << "the first reading's time";
    Read(6); // in no section: nothing recorded
    for (auto& d : log->logData)
        EXPECT_LE(d.readIndex.size(), 1u);

    Read(1, 5);
    dialog->OpenHistoryLog(log);
    Settle();
    ASSERT_TRUE(T().Tap("Stage/Room/TalkLogDialog/Panel/RootTitle/Scroll/Content/Title.1"));
    Settle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"b1", "--", "chained"}));
}

TEST_F(TalkLog, TheActiveLogEndsAtTheMessageOnScreen) {
    // A chain: b1 then chained; the window shows chained's only message. And a talk of b0's at entry
    // 0 message 0 shows just that.
    log->StartTalk(Talk(3));
    log->StartTalk(Talk(4));
    dialog->OpenActiveLog(log, 0, 0);
    Settle();
    EXPECT_EQ(dialog->mode, EscTalkLogDialog::Mode::ActiveTalk);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"b1", "--", "chained"}));
    dialog->Close();
    Settle();
    log->StartTalk(Talk(0));
    dialog->OpenActiveLog(log, 0, 0);
    Settle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a0-1"}));
    dialog->Close();
    Settle();
    // A talk in no section: the last sectioned chain still shows.
    log->StartTalk(Talk(6));
    dialog->OpenActiveLog(log, 0, 0);
    Settle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a0-1", "a0-2"}));
}

TEST_F(TalkLog, RestoredStatesAreMendedWhereTheyCannotBeRight) {
    struct Case {
        const char* saved;
        std::vector<int32_t> index;
        size_t times;
        const char* line;
    } cases[] = {
        {R"({"log_0": [1, 0], "logtime_0": [5, 6]})", {1, 0}, 2, nullptr},
        {R"({"log_0": [1]})", {1}, 1, "no data logtime"},
        {R"({"log_0": [0, 9, 0], "logtime_0": [5, 6, 7]})", {0}, 1, "do not match"},
        {R"({"log_0": [0, 1], "logtime_0": [5]})", {0, 1}, 2, "do not match"},
        {R"([1, 2])", {}, 0, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.saved);
        T().ClearLines();
        log->Restore(*game::Json::Parse(c.saved));
        EXPECT_EQ(log->logData[0].readIndex, c.index);
        EXPECT_EQ(log->logData[0].readTime.size(), c.times);
        if (c.line) {
            EXPECT_TRUE(T().HasLine(c.line));
        }
    }
    // And written back in the shape it was read.
    Read(0, 0);
    auto state = log->GetState();
    EXPECT_TRUE(state.contains("log_0") && state.contains("logtime_2"));
}

// With "skip only what has been read" on, Skip passes a talk the log has seen to its end and nothing
// else: on a talk not read (or one of no section) its button is off and a press does nothing, and a
// skip carried on into a chained talk not read stops there. Off, Skip passes every talk.
TEST_F(TalkLog, SkipOnlyWhatHasBeenReadStopsAtTalksNotRead) {
    auto* talk = T().Get<game::EscTalkDialog>("Stage/Room/TalkDialog");
    auto* skipButton = talk->buttonSkip.get();
    ASSERT_NE(skipButton, nullptr);
    auto up = [&] { return T().StepUntil([&] { return talk->isTalk && talk->Interactable(); }, 5); };
    auto finish = [&] {
        T().StepUntil(
            [&] {
                if (talk->Interactable() && !talk->isSkip()) talk->OnClickPanel();
                return !talk->IsShowing();
            },
            30);
    };
    // Talk indices: a0 0, a1 1, b0 2, b1 3, chained 4, c0 5, loose 6.
    struct Case {
        bool readOnly;
        std::vector<int> read;
        int played;
        bool skips;
    } cases[] = {
        {false, {}, 1, true},  {true, {}, 1, false},  {true, {1}, 1, true},
        {true, {6}, 6, false}, {true, {4}, 1, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "read only " << c.readOnly << ", talk " << c.played);
        for (auto& d : log->logData) {
            d.readIndex.clear();
            d.readTime.clear();
        }
        for (int r : c.read)
            Read(r);
        game::OptionData::SetSkipReadOnly(c.readOnly);
        talk->Open(Talk(c.played));
        ASSERT_TRUE(up());
        EXPECT_EQ(skipButton->interactable, c.skips);
        talk->OnClickSkip();
        EXPECT_EQ(talk->isSkip(), c.skips);
        finish();
        EXPECT_TRUE(log->IsRead(Talk(c.played)) || c.played == 6);
    }

    // b1 read, the talk it chains to not: the skip ends as the chained talk opens.
    for (auto& d : log->logData) {
        d.readIndex.clear();
        d.readTime.clear();
    }
    Read(3);
    talk->Open(Talk(3));
    ASSERT_TRUE(up());
    talk->OnClickSkip();
    ASSERT_TRUE(talk->isSkip());
    ASSERT_TRUE(T().StepUntil([&] { return talk->talk.get() == Talk(4); }, 10));
    EXPECT_FALSE(talk->isSkip());
    ASSERT_TRUE(up());
    EXPECT_FALSE(skipButton->interactable);
    EXPECT_EQ(talk->text->text, "chained") << "the unread talk waits on its first message";
    finish();
    game::OptionData::SetSkipReadOnly(false);
}

// The switch is kept under its own key, beside the options record, and read back at the next start.
TEST(SkipReadOnly, TheSwitchIsKeptUnderItsOwnKey) {
    test::SaveWorld world;
    EXPECT_FALSE(game::OptionData::IsSkipReadOnly()) << "off at first";
    game::OptionData::SaveOption();
    EXPECT_FALSE(game::SaveData::ExistKey("SkipReadOnly")) << "nothing written while it is untouched";
    std::string options = game::SaveData::GetString("SaveOption", "");
    game::OptionData::SetSkipReadOnly(true);
    game::OptionData::SaveOption();
    EXPECT_EQ(game::SaveData::GetString("SaveOption", ""), options);
    world.Restart();
    EXPECT_TRUE(game::OptionData::IsSkipReadOnly());
    game::OptionData::SetSkipReadOnly(false);
    game::OptionData::SaveOption();
    world.Restart();
    EXPECT_FALSE(game::OptionData::IsSkipReadOnly());
}

// On a desktop the wheel turned up over a talk opens its backlog (the talk window's ログ), and over the
// backlog it scrolls the lines instead of opening anything again.
TEST_F(TalkLog, TheWheelUpOverATalkOpensItsBacklogWhichItThenScrolls) {
    auto* talk = T().Get<game::EscTalkDialog>("Stage/Room/TalkDialog");
    talk->Open(Talk(0));
    ASSERT_TRUE(T().StepUntil([&] { return talk->isTalk && talk->Interactable(); }, 5));
    engine::Vec2 middle = engine::ui::PlacementOf(T().Find("Stage")).ScreenRect().center();
    auto* logButton = T().Wheel(middle, 1);
    ASSERT_NE(logButton, nullptr);
    EXPECT_EQ(logButton->Name(), "Log");
    Settle();
    EXPECT_EQ(dialog->mode, EscTalkLogDialog::Mode::ActiveTalk);
    EXPECT_TRUE(dialog->IsShowing());
    auto* scrolled = T().Wheel(engine::ui::PlacementOf(dialog->panel.get()).ScreenRect().center(), 1);
    ASSERT_NE(scrolled, nullptr);
    EXPECT_NE(scrolled->GetComponent<engine::ui::ScrollRect>(), nullptr) << scrolled->Path();
}

// While the room plays, the history's lines are made ahead of need a few a frame: opening a section
// then makes none, and a talk read later is made ahead in its turn.
TEST_F(TalkLog, TheHistorysLinesAreMadeAheadWhileTheRoomPlays) {
    auto* lines = T().Find("Stage/Room/TalkLogDialog/Panel/RootLog/ListArea/Content");
    ASSERT_NE(lines, nullptr);
    Read(0); // two messages
    Read(1);
    T().StepSeconds(1);
    size_t made = lines->ChildCount();
    EXPECT_GE(made, 3u) << "a0's two lines and a1's one";
    dialog->OpenHistoryLog(log);
    Settle();
    ASSERT_TRUE(T().Tap("Stage/Room/TalkLogDialog/Panel/RootTitle/Scroll/Content/Title.0"));
    Settle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a0-1", "a0-2", "--", "a1"}));
    EXPECT_EQ(lines->ChildCount(), made) << "the opening made no line of its own";
    dialog->Close();
    Settle();
    dialog->Close();
    Settle();
    Read(3); // b1 and the talk it chains to
    T().StepSeconds(1);
    EXPECT_GT(lines->ChildCount(), made);
}
