// The frame loop a frame per call, as a browser drives it: each call one frame, the run's end said once,
// the host's pauses heard.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>

#include "app/RunLoop.h"
#include "engine/platform/TempDir.h"
#include "support/TestWorld.h"

namespace {

// A front end whose events the test gives, counting the waits it is asked for.
class HostBackend : public engine::Backend {
  public:
    explicit HostBackend(bool _fixed) : fixed_(_fixed) {}
    bool FixedStep() const override { return fixed_; }
    // Each reading moves the clock on by 1/60 s, so game time depends on how often it is asked for
    // and not on the machine's speed. The method is const, hence the mutable now_.
    double Now() const override { return now_ += 1.0 / 60; }
    // Hands over at most one event per poll, oldest first; with an empty queue it leaves _out as
    // it was.
    void PollEvents(std::vector<engine::InputEvent>& _out) override {
        if (events.empty()) return;
        _out.push_back(events.front());
        events.pop_front();
    }
    bool WantsFrame() const override { return !fixed_; }
    void Present(const engine::DrawList&) override { ++presented; }
    bool Screenshot(const engine::DrawList&, const std::string&) override { return true; }
    void WaitFrame(double, int) override { ++waits; }

    std::deque<engine::InputEvent> events;
    int presented = 0, waits = 0;

  private:
    bool fixed_;
    mutable double now_ = 0;
};

engine::InputEvent Event(engine::InputEvent::Type _type) {
    engine::InputEvent e;
    e.type = _type;
    return e;
}

} // namespace

TEST(FrameRunner, EachCallIsOneFrameAndTheRunEndsOnceAtItsLength) {
    test::TestWorld world;
    test::LogCapture log;
    app::Options o;
    o.frames = 3;
    // Ten seconds lie far beyond three frames, so this screenshot is still waiting when the run
    // ends; that is what Finish has to report.
    o.screenshots = {{10.0, "late.png"}};
    HostBackend backend(true);
    app::FrameRunner runner(o, world.world(), backend, nullptr, std::chrono::steady_clock::now());
    EXPECT_TRUE(runner.RunFrame());
    EXPECT_TRUE(runner.RunFrame());
    // The call that reaches the length still runs its frame and returns false: the count below is
    // 3, not 2.
    EXPECT_FALSE(runner.RunFrame()) << "the third frame is the last";
    EXPECT_EQ(world->GetTime().frameCount, 3u);
    EXPECT_EQ(backend.waits, 3);
    EXPECT_FALSE(runner.RunFrame());
    EXPECT_EQ(world->GetTime().frameCount, 3u) << "a call after the end runs no frame";

    EXPECT_EQ(runner.Finish(), 3) << "a screenshot was not taken";
    // Asking again gives the same code, and the single log line below shows that the second call
    // does not repeat the message.
    EXPECT_EQ(runner.Finish(), 3);
    EXPECT_EQ(log.Count("screenshot not taken, the run ended first: late.png"), 1u);
}

TEST(FrameRunner, AWindowRunsUntilItsQuitAndHearsThePausesOfItsHost) {
    test::TestWorld world;
    app::Options o;
    HostBackend backend(false);
    app::FrameRunner runner(o, world.world(), backend, nullptr, std::chrono::steady_clock::now());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(runner.RunFrame());
    EXPECT_EQ(backend.presented, 5);

    // The page goes to the background and comes back: game time stands still in between.
    backend.events.push_back(Event(engine::InputEvent::Type::Pause));
    ASSERT_TRUE(runner.RunFrame());
    EXPECT_TRUE(world->GetTime().paused);
    // Read once the pause has taken hold, so the next frame can be compared for exact equality: a
    // paused frame adds nothing at all.
    double stopped = world->GetTime().time;
    ASSERT_TRUE(runner.RunFrame());
    EXPECT_EQ(world->GetTime().time, stopped);
    backend.events.push_back(Event(engine::InputEvent::Type::Resume));
    ASSERT_TRUE(runner.RunFrame());
    EXPECT_FALSE(world->GetTime().paused);
    EXPECT_GT(world->GetTime().time, stopped);

    // Unlike a run that ends at its length, a quit gives no last frame, so the count taken here
    // has to stay the same.
    uint64_t frames = world->GetTime().frameCount;
    backend.events.push_back(Event(engine::InputEvent::Type::Quit));
    EXPECT_FALSE(runner.RunFrame());
    EXPECT_EQ(world->GetTime().frameCount, frames) << "the quit ends the run before its frame";
    EXPECT_FALSE(runner.RunFrame());
    EXPECT_EQ(runner.Finish(), 0);
}
