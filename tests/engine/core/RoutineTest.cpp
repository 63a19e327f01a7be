/*
 * Runs coroutines on a component in a world stepped by hand and checks when they resume and how
 * they end. StartRoutine runs a body up to its first unfinished wait, and Step() then moves it on
 * frame by frame. Guards living in the coroutine frames show that stopping a routine destroys its
 * locals. Timings are counted in frames at 60 per second, so exact frame numbers can be expected.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using engine::Routine;
namespace w = engine::wait;

namespace {

class Host : public engine::Component {};

// Counts its own destruction. Held as a local of a routine, it shows that the routine's frame was
// unwound, whichever way it ended.
struct Guard {
    int* released;
    ~Guard() { ++*released; }
};

class Routines : public ::testing::Test {
  protected:
    void SetUp() override {
        obj = tw->CreateObject("Host");
        host = obj->AddComponent<Host>();
    }
    uint64_t Frame() { return tw->GetTime().frameCount; }
    test::TestWorld tw;
    engine::SceneObject* obj = nullptr;
    Host* host = nullptr;
};

TEST_F(Routines, RunAtOnceToTheFirstWaitThenResumeEachKindOnTime) {
    std::vector<std::string> log;
    // The lambda is kept in a named variable because a coroutine reads captures from the closure,
    // not from its own frame. Calling a temporary lambda would leave them dangling after the first
    // wait.
    auto body = [&]() -> Routine {
        log.push_back("start@" + std::to_string(Frame()));
        co_await w::NextFrame();
        log.push_back("frame@" + std::to_string(Frame()));
        co_await w::Seconds(0.5); // 30 frames at 60
        log.push_back("seconds@" + std::to_string(Frame()));
        co_await w::EndOfFrame();
        log.push_back("eof@" + std::to_string(Frame()));
    };
    tw.Step(); // frame 1
    host->StartRoutine(body());
    EXPECT_EQ(log, (std::vector<std::string>{"start@1"}));
    tw.Step(40);
    // The next frame after 1 is 2, and half a second adds 30 frames, giving 32. The end of frame
    // 32 still belongs to that frame.
    EXPECT_EQ(log, (std::vector<std::string>{"start@1", "frame@2", "seconds@32", "eof@32"}));
}

TEST_F(Routines, ConditionWaitsGoOnAtOnceWhenAlreadyReleased) {
    bool busy = false;
    int steps = 0;
    auto body = [&]() -> Routine {
        co_await w::While([&] { return busy; });
        ++steps;
        busy = true;
        co_await w::While([&] { return busy; });
        ++steps;
    };
    host->StartRoutine(body());
    // The first wait finds busy false and passes within StartRoutine. The body then sets busy
    // itself, so the second wait holds until the test clears it.
    EXPECT_EQ(steps, 1);
    tw.Step(3);
    EXPECT_EQ(steps, 1);
    busy = false;
    tw.Step();
    EXPECT_EQ(steps, 2);
}

TEST_F(Routines, StopByNameByHandleAndByDeactivationUnwindsGuards) {
    int released = 0, finished = 0;
    auto body = [&]() -> Routine {
        Guard g{&released};
        co_await w::Seconds(10);
        ++finished;
    };
    host->StartRoutine(body(), "Anim");
    host->StartRoutine(body(), "Anim");
    auto other = host->StartRoutine(body(), "Other");
    // A name may be shared, and stopping by name ends each routine that bears it: both "Anim"
    // routines go, "Other" stays.
    host->StopRoutine("Anim");
    EXPECT_EQ(released, 2);
    EXPECT_TRUE(other.IsRunning());
    host->StopRoutine(other);
    EXPECT_EQ(released, 3);
    auto third = host->StartRoutine(body(), "X");
    obj->SetActive(false);
    EXPECT_FALSE(third.IsRunning());
    EXPECT_EQ(released, 4);
    obj->SetActive(true);
    host->StartRoutine(body(), "Y");
    tw->Destroy(obj);
    EXPECT_EQ(released, 5);
    // Eleven seconds outlast the ten-second wait, so a routine that was not really stopped would
    // show up in finished.
    tw.StepSeconds(11);
    EXPECT_EQ(finished, 0);
}

TEST_F(Routines, ARoutineMayStopItselfAndWaitForAnother) {
    int released = 0;
    bool after = false;
    auto inner = [&]() -> Routine { co_await w::Seconds(0.1); };
    auto self = [&]() -> Routine {
        Guard g{&released};
        host->StopRoutine("Self");
        co_await w::NextFrame();
        after = true;
    };
    host->StartRoutine(self(), "Self");
    // The guard is released by the time StartRoutine returns, so a routine that stops itself is
    // unwound and not left suspended at its wait.
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(after);

    bool joined = false;
    auto outer = [&]() -> Routine {
        auto h = host->StartRoutine(inner());
        co_await w::Finish(h);
        joined = true;
    };
    host->StartRoutine(outer());
    // The inner wait of 0.1 s is about six frames. The outer routine must still be waiting after
    // six and be through after two more.
    tw.Step(6);
    EXPECT_FALSE(joined);
    tw.Step(2);
    EXPECT_TRUE(joined);
}

TEST_F(Routines, GameTimeStopsWhilePausedAndFixedStepsAreExact) {
    int done = 0;
    auto body = [&]() -> Routine {
        co_await w::Seconds(1.0);
        ++done;
    };
    host->StartRoutine(body());
    tw.Step(30);
    tw->SetPaused(true);
    tw.Step(100);
    EXPECT_EQ(done, 0);
    EXPECT_FLOAT_EQ(tw->GetTime().deltaTime, 0);
    tw->SetPaused(false);
    // With the 30 frames before the pause this makes 59, one short of a second. The 100 paused
    // frames count for nothing, and the next step completes the 60.
    tw.Step(29);
    EXPECT_EQ(done, 0);
    tw.Step(1);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(tw->GetTime().time, 60.0 / 60.0);
}

TEST_F(Routines, AnExceptionEndsOnlyItsRoutine) {
    auto body = [&]() -> Routine {
        co_await w::NextFrame();
        throw std::runtime_error("boom");
    };
    auto h = host->StartRoutine(body(), "Bad");
    tw.Step(2);
    EXPECT_FALSE(h.IsRunning());
    // The log line is matched in two pieces, leaving out the text that stands between them.
    EXPECT_TRUE(tw.HasLine("routine [Bad] on ["));
    EXPECT_TRUE(tw.HasLine(" on Host] stopped by an exception: boom"));
}

} // namespace
