/*
 * Checks that a callback wrapped with an owner calls through while the owner lives and does
 * nothing afterwards. The owner may be an object or a single component.
 */
#include "engine/core/Owned.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {

class Answerer : public engine::Component {
  public:
    int* answers = nullptr;
    // Yes adds 1 and no adds 100, so the sum tells which answers arrived.
    void OnAnswer(bool _yes) { *answers += _yes ? 1 : 100; }
};

class OwnedCallback : public ::testing::Test {
  protected:
    void SetUp() override {
        obj = tw->CreateObject("Scene");
        a = obj->AddComponent<Answerer>();
        a->answers = &answers;
    }
    test::TestWorld tw;
    int answers = 0;
    engine::SceneObject* obj = nullptr;
    Answerer* a = nullptr;
};

TEST_F(OwnedCallback, CallsThroughWhileTheOwnerLivesAndNothingOnceItIsDestroyed) {
    std::function<void(bool)> cb = engine::Owned(a, [c = a](bool _yes) { c->OnAnswer(_yes); });
    std::function<int()> value = engine::Owned(obj, [] { return 7; });
    cb(true);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(value(), 7);

    tw->Destroy(obj);
    tw.Step(); // frees the object: calling into it now would read freed memory
    // A call that got through would make the sum 101. The dropped call with a result gives 0
    // instead of 7.
    cb(false);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(value(), 0);
#if ESCAPE_DEVELOPMENT
    EXPECT_TRUE(tw.HasLine("callback dropped: its owner [Scene] is destroyed"));
#endif
}

TEST_F(OwnedCallback, ADestroyedComponentDropsItsCallbackWhileItsObjectLivesOn) {
    auto cb = engine::Owned(a, [c = a](bool _yes) { c->OnAnswer(_yes); });
    tw->Destroy(a);
    tw.Step();
    cb(true);
    EXPECT_EQ(answers, 0);
    // A null owner counts as one that is already gone.
    auto none = engine::Owned(static_cast<Answerer*>(nullptr), [this] { ++answers; });
    none();
    EXPECT_EQ(answers, 0);
}

} // namespace
