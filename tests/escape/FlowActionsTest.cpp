/*
 * Runs the flow actions of an escape room inside one YAML room and checks what they ran, saved or
 * left reported as running. Three Count components serve as follow-ups, so the counter that rose
 * shows which path an action took. SetUp builds a new world for each test, ties the save cache to
 * the room's system and steps once; the tests then call Execute directly. Where an action takes
 * time, they advance the world past its delay and read the cache's waitAction, which is true while
 * a run is still reported.
 */
#include <gtest/gtest.h>

#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "escape/actions/EscActionDisp.h"
#include "escape/actions/EscFlowActions.h"
#include "escape/actions/EscPresentActions.h"

using namespace game;

namespace {

// A follow-up with no effect except its tally. The tally is not cleared within a test, so expected
// numbers are running totals.
class Count : public EscAction {
  public:
    int runs = 0;
    void Execute() override { ++runs; }
};

// V2 and Hidden start inactive, for the timers that depend on being shown. Branch lists a null
// beside its lock, and that empty slot must not keep it from the true side. Again holds two
// actions on one object, both 0.5 s long, so one test can treat them alike.
const char* kRoom = R"(
- name: Room
  components: [{type: EscSystem, escapeID: "flow", autoStart: true, onStartView: "#v1", blockTouch: "Room/Blocker"}]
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
    - name: Ring
      children:
        - {name: T1, components: [{type: EscToggle, id: t1, isOn: true, nextToggle: "#t2"}]}
        - {name: T2, components: [{type: EscToggle, id: t2}]}
        - {name: Reset, components: [{type: EscActionResetToggle, onToggles: ["#t2"], offToggles: ["#t1"]}]}
    - name: Again
      components:
        - {type: EscActionTimer, once: false, postAction: "#c", delayTime: 0.5}
        - {type: EscActionColor, duration: 0.5}
    - name: Busy
      components: [{type: EscActionTimer, once: false, blockTouch: true, postAction: "#c", delayTime: 0.5}]
    - {name: Blocker, active: false}
    - name: Hidden
      active: false
      components:
        - {type: EscActionTimer, preAction: "#a", postAction: "#c", delayTime: 0.5}
        - {type: EscActionFade, preAction: "#b", postAction: "#c", time: 0.5}
    - {name: A, components: [{type: Count, id: a}]}
    - {name: B, components: [{type: Count, id: b}]}
    - {name: C, components: [{type: Count, id: c}]}
- name: Cache
  components: [{type: EscSaveCache}]
)";

class FlowActions : public ::testing::Test {
  protected:
    void SetUp() override {
        // The room names the type Count, which exists only in these tests, so the callback has to
        // register it.
        world = std::make_unique<test::SaveWorld>(
            kRoom, [](test::TestWorld& _tw) { _tw.content().Registry().Register<Count>(); });
        for (auto& e : tw().Errors())
            ADD_FAILURE() << e.Text();
        EscSaveCache::instance->Initialize("flow", EscSystem::instance.get());
        tw().Step();
    }
    test::TestWorld& tw() { return world->tw(); }
    // Paths start below Room, so the Cache object, a second root, is out of reach here; tests use
    // EscSaveCache::instance for it.
    template <class T> T* At(const std::string& _p) { return tw().Get<T>("Room/" + _p); }
    int Runs(const char* _name) { return At<Count>(_name)->runs; }
    std::unique_ptr<test::SaveWorld> world;
};

TEST_F(FlowActions, ASequenceRunsEachActionOnceAndStops) {
    auto* seq = At<EscActionSequence>("V1/Seq");
    // Two runs more than the list has entries: the extra ones must neither wrap round to A nor
    // move the state past 3.
    for (int i = 0; i < 5; ++i)
        seq->Execute();
    EXPECT_EQ(Runs("A") + Runs("B") + Runs("C"), 3);
    EXPECT_EQ(seq->GetState(), StateValue(3));
    // The state is the index of the next action. With 0 for A, 1 means B, which therefore reaches
    // its second run.
    seq->Restore(StateValue(1));
    seq->Execute();
    EXPECT_EQ(Runs("B"), 2);
    seq->Restore(StateValue("three")); // a damaged state starts the list over, and says so
    EXPECT_EQ(seq->idxSeq, 0);
    EXPECT_TRUE(tw().HasLine("saved state is damaged, default 0 used. [Room/V1/Seq]: \"three\""));
}

TEST_F(FlowActions, OnceRunsItsFirstActionThenItsNextOneAlsoAfterARestore) {
    auto* once = At<EscActionOnce>("V1/Once");
    once->Execute();
    once->Execute();
    EXPECT_EQ(Runs("A"), 1);
    EXPECT_EQ(Runs("B"), 1);
    // Restoring true marks the first action as already run, so the next Execute goes to B and
    // takes it from 1 to 2.
    once->Restore(StateValue(true));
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
    // The display has not been executed yet: the closed lock alone already puts it on its false
    // side.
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
    // Showing V2 enables the timer, which runs its first action at once and C after 0.5 s, hence
    // the step of 0.6.
    At<EscActionView>("V2")->MoveExecute();
    EXPECT_EQ(Runs("A"), 1);
    EXPECT_TRUE(EscSaveCache::instance->waitAction);
    tw().StepSeconds(0.6);
    EXPECT_EQ(Runs("C"), 1);
    EXPECT_FALSE(EscSaveCache::instance->waitAction);
    EXPECT_FALSE(At<EscActionTimer>("V2/Timer")->enable); // one shot
    // A non-once timer whose view is left mid-delay: no post action, and saves are not held.
    auto* timer = At<EscActionTimer>("V2/Timer");
    // The finished one-shot has cleared its enable, so both fields are set before it is run a
    // second time.
    timer->once = false;
    timer->enable = true;
    timer->Execute();
    EXPECT_TRUE(EscSaveCache::instance->waitAction);
    // Showing V1 hides V2 before the 0.5 s are over. The full second that follows shows that C was
    // dropped and not merely late.
    At<EscActionView>("V1")->MoveExecute();
    tw().StepSeconds(1);
    EXPECT_EQ(Runs("C"), 1);
    EXPECT_FALSE(EscSaveCache::instance->waitAction);
}

// A timer that times a solve's animation keeps the room from taps until its follow-up runs, and gives them
// back when it is cut off.
TEST_F(FlowActions, ATimerThatBlocksTouchHoldsTheBlockerForItsDelayOnly) {
    auto* blocker = tw().Find("Room/Blocker");
    auto* busy = At<EscActionTimer>("Busy");
    busy->Execute();
    EXPECT_TRUE(blocker->ActiveSelf());
    // 0.4 s lies inside the 0.5 s delay; the 0.2 s further down bring the total to 0.6, just past
    // it.
    tw().StepSeconds(0.4);
    EXPECT_TRUE(blocker->ActiveSelf());
    EXPECT_EQ(Runs("C"), 0);
    tw().StepSeconds(0.2);
    EXPECT_EQ(Runs("C"), 1);
    EXPECT_FALSE(blocker->ActiveSelf());
    busy->Execute();
    tw().StepSeconds(0.2);
    // No step follows, so the blocker has to be released by the deactivation itself and not on a
    // later frame.
    busy->Object()->SetActive(false);
    EXPECT_FALSE(blocker->ActiveSelf()) << "cut off, the room takes taps again";
    // A timer without it leaves the room's taps alone.
    At<EscActionTimer>("Again")->Execute();
    EXPECT_FALSE(blocker->ActiveSelf());
}

TEST_F(FlowActions, EachRunOfAnActionIsReportedUntilItEnds) {
    auto* cache = EscSaveCache::instance.get();
    // Both actions last 0.5 s. Runs start at 0 and 0.3 s: at 0.6 the first is over and the second
    // goes on until 0.8, at 0.9 both are over. A plain on/off report would already be cleared at
    // 0.6.
    for (EscAction* action :
         std::initializer_list<EscAction*>{At<EscActionTimer>("Again"), At<EscActionColor>("Again")}) {
        auto run = [action] { action->Execute(); };
        run();
        tw().StepSeconds(0.3);
        run(); // again while the first run goes on
        EscSaveCache::AutoSave();
        // Taken after the request, so the single save counted at the end is the one that was held
        // back while the runs overlapped.
        uint64_t saves = cache->SaveCount();
        tw().StepSeconds(0.3); // the first run has ended
        EXPECT_TRUE(cache->waitAction) << "the second run still counts";
        EXPECT_EQ(cache->SaveCount(), saves) << "no save in the middle of the second run";
        tw().StepSeconds(0.3);
        EXPECT_FALSE(cache->waitAction);
        EXPECT_EQ(cache->SaveCount(), saves + 1);
    }
}

// Both actions sit on an inactive object, where a wait cannot go on. Their first actions still
// run, and the report has to end without any step of time.
TEST_F(FlowActions, ATimerOrFadeExecutedWhileHiddenDoesWhatComesBeforeItsWait) {
    At<EscActionTimer>("Hidden")->Execute();
    At<EscActionFade>("Hidden")->Execute();
    EXPECT_EQ(Runs("A"), 1) << "the timer's first action";
    EXPECT_EQ(Runs("B"), 1) << "the fade's first action";
    EXPECT_FALSE(At<EscActionTimer>("Hidden")->enable) << "a one-shot is used up";
    EXPECT_FALSE(EscSaveCache::instance->waitAction) << "nothing is left reported as running";
    tw().StepSeconds(1);
    EXPECT_EQ(Runs("C"), 0) << "cut off before their delay, the follow-ups do not run";
}

TEST_F(FlowActions, AResetOfTogglesIsRecorded) {
    // T1 is authored on and T2 off, so the reset swaps them. Both new values must reach the cache
    // under the toggles' own keys, with a save marked as due.
    At<EscActionResetToggle>("Ring/Reset")->Execute();
    EXPECT_EQ(EscSaveCache::instance->dicCache["/Ring/T1/T1"], StateValue(false));
    EXPECT_EQ(EscSaveCache::instance->dicCache["/Ring/T2/T2"], StateValue(true));
    EXPECT_TRUE(EscSaveCache::instance->saveFlag);
}

TEST_F(FlowActions, PlayerDataWritesFlagsThatReadBackAsOne) {
    At<EscActionPlayerData>("V1/Flag")->Execute();
    // The flag is stored as the integer 1. The default of 0 makes a key that was not written fail
    // here.
    EXPECT_EQ(SaveData::GetInt("story-door", 0), 1);
    EXPECT_TRUE(SaveData::GetBool("story-door"));
}

} // namespace
