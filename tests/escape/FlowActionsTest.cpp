#include <gtest/gtest.h>

#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "escape/actions/EscActionDisp.h"
#include "escape/actions/EscFlowActions.h"

using namespace game;

namespace {

class Count : public EscAction {
  public:
    int runs = 0;
    void Execute() override { ++runs; }
};

const char* kRoom = R"(
- name: Room
  components: [{type: EscSystem, escapeID: "flow", autoStart: true, onStartView: "#v1"}]
  children:
    - name: V1
      components: [{type: EscActionView, id: v1}]
      children:
        - name: Seq
          components: [{type: EscActionSequence, seqActions: ["#a", "#b", "#c"]}]
        - name: Once
          components: [{type: EscActionOnce, mode: Branch, firstAction: "#a", nextAction: "#b"}]
        - name: Branch
          components: [{type: EscActionBranch, falseAction: "#a", trueAction: "#b", gimmicks: ["#lock", null]}]
        - name: Free
          components: [{type: EscActionBranch, falseAction: "#a", trueAction: "#b"}]
        - {name: Lock, components: [{type: EscGimmick, id: lock}]}
        - name: Disp
          components: [{type: EscActionDisp, mode: Branch, gimmicks: ["#lock"], trueDisplay: "Room/V1/Open", falseDisplay: "Room/V1/Shut"}]
        - {name: Open}
        - {name: Shut}
        - name: Lamp
          components: [{type: EscActionDisp, mode: Active, display: "Room/V1/Light"}]
        - {name: Light}
        - name: Flag
          components: [{type: EscActionPlayerData, fields: {key: "story-door", type: Flag, flag: true}}]
    - name: V2
      active: false
      components: [{type: EscActionView, id: v2}]
      children:
        - name: Timer
          components: [{type: EscActionTimer, onEnable: true, preAction: "#a", postAction: "#c", delayTime: 0.5}]
    - {name: A, components: [{type: Count, id: a}]}
    - {name: B, components: [{type: Count, id: b}]}
    - {name: C, components: [{type: Count, id: c}]}
- name: Cache
  components: [{type: EscSaveCache}]
)";

class FlowActions : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<test::SaveWorld>(
            kRoom, [](test::TestWorld& _tw) { _tw.content().Registry().Register<Count>("Count"); });
        for (auto& e : tw().Errors())
            ADD_FAILURE() << e.Text();
        EscSaveCache::instance->Initialize("flow", EscSystem::instance.get());
        tw().Step();
    }
    test::TestWorld& tw() { return world->tw(); }
    template <class T> T* At(const std::string& _p) { return tw().Get<T>("Room/" + _p); }
    int Runs(const char* _name) { return At<Count>(_name)->runs; }
    std::unique_ptr<test::SaveWorld> world;
};

TEST_F(FlowActions, ASequenceRunsEachActionOnceAndStops) {
    auto* seq = At<EscActionSequence>("V1/Seq");
    for (int i = 0; i < 5; ++i)
        seq->Execute();
    EXPECT_EQ(Runs("A") + Runs("B") + Runs("C"), 3);
    EXPECT_EQ(seq->GetState(), StateValue(3));
    seq->SetState(StateValue(1));
    seq->Execute();
    EXPECT_EQ(Runs("B"), 2);
    seq->SetState(StateValue("three")); // a state of the wrong kind changes nothing
    EXPECT_EQ(seq->idxSeq, 2);
    EXPECT_TRUE(tw().HasLine("state is not an integer [Room/V1/Seq]"));
}

TEST_F(FlowActions, OnceRunsItsFirstActionThenItsNextOneAlsoAfterARestore) {
    auto* once = At<EscActionOnce>("V1/Once");
    once->Execute();
    once->Execute();
    EXPECT_EQ(Runs("A"), 1);
    EXPECT_EQ(Runs("B"), 1);
    once->SetState(StateValue(true));
    once->Execute();
    EXPECT_EQ(Runs("B"), 2);
    EXPECT_TRUE(once->IsExecuted());
}

TEST_F(FlowActions, BranchesAndDisplaysFollowTheGimmicks) {
    At<EscActionBranch>("V1/Free")->Execute(); // no gimmick set: the true side
    EXPECT_EQ(Runs("B"), 1);
    At<EscActionBranch>("V1/Branch")->Execute();
    EXPECT_EQ(Runs("A"), 1);
    auto* disp = At<EscActionDisp>("V1/Disp");
    EXPECT_TRUE(tw().Find("Room/V1/Shut")->ActiveSelf());
    EXPECT_FALSE(tw().Find("Room/V1/Open")->ActiveSelf());
    At<EscGimmick>("V1/Lock")->flag = true;
    At<EscActionBranch>("V1/Branch")->Execute();
    EXPECT_EQ(Runs("B"), 2);
    disp->Execute();
    EXPECT_TRUE(tw().Find("Room/V1/Open")->ActiveSelf());
    EXPECT_FALSE(tw().Find("Room/V1/Shut")->ActiveSelf());
    EXPECT_EQ(disp->GetState(), StateValue(true));
    // An active-mode display authored visible is hidden until the action has run.
    auto* lamp = At<EscActionDisp>("V1/Lamp");
    EXPECT_FALSE(tw().Find("Room/V1/Light")->ActiveSelf());
    lamp->Execute();
    EXPECT_TRUE(tw().Find("Room/V1/Light")->ActiveSelf());
    EXPECT_EQ(lamp->GetState(), StateValue(true));
}

TEST_F(FlowActions, ATimerOnEnableRunsWhenItsViewIsShownAndEndsItsReportWhenCutOff) {
    EXPECT_EQ(Runs("A"), 0); // not while the room activated every view
    At<EscActionView>("V2")->MoveExecute();
    EXPECT_EQ(Runs("A"), 1);
    EXPECT_TRUE(EscSaveCache::instance->waitAction);
    tw().StepSeconds(0.6);
    EXPECT_EQ(Runs("C"), 1);
    EXPECT_FALSE(EscSaveCache::instance->waitAction);
    EXPECT_FALSE(At<EscActionTimer>("V2/Timer")->enable); // one shot
    // A non-once timer whose view is left mid-delay: no post action, and saves are not held.
    auto* timer = At<EscActionTimer>("V2/Timer");
    timer->once = false;
    timer->enable = true;
    timer->Execute();
    EXPECT_TRUE(EscSaveCache::instance->waitAction);
    At<EscActionView>("V1")->MoveExecute();
    tw().StepSeconds(1);
    EXPECT_EQ(Runs("C"), 1);
    EXPECT_FALSE(EscSaveCache::instance->waitAction);
}

TEST_F(FlowActions, PlayerDataWritesFlagsThatReadBackAsOne) {
    At<EscActionPlayerData>("V1/Flag")->Execute();
    EXPECT_EQ(SaveData::GetInt("story-door", 0), 1);
    EXPECT_TRUE(SaveData::GetBool("story-door"));
}

} // namespace
