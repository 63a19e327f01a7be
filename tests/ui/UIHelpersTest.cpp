/*
 * Checks UI helpers that draw a number with pictures, show one object out of a list, blink targets
 * and follow a toggle. The number tests share a fixture with three digit slots and read the result
 * back from the sprites of the active slots. The other tests build small scenes of their own and
 * look at which objects are active. Several expectations come straight after a call with no frame
 * stepped, so those changes must take effect inside the call.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "ui/UIHelpers.h"

using game::UIImageValue;

namespace {

// Three digit slots of width 10 under a canvas, with digit pictures named by their digit.
class ImageValue : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string yaml = R"(
- name: C
  components: [{type: Canvas}]
  children:
    - name: Num
      rect: {sizeDelta: [0, 0]}
      components:
        - type: UIImageValue
          minValue: -99
          images: ["C/Num/D0", "C/Num/D1", "C/Num/D2"]
          commas: ["C/Num/Comma"]
      children:
)";
        // D0 is the ones slot and D2 the hundreds.
        for (int i = 0; i < 3; ++i)
            yaml += "        - {name: D" + std::to_string(i) +
                    ", rect: {sizeDelta: [10, 20]}, components: [{type: Image}]}\n";
        yaml += "        - {name: Comma, rect: {sizeDelta: [4, 20]}, components: [{type: Image}]}\n";
        tw.Load(yaml);
        ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
        v = tw.Get<UIImageValue>("C/Num");
        // Each digit's picture is named by the digit itself, so joined sprite names read as the
        // number drawn.
        for (int d = 0; d < 10; ++d)
            v->spriteNumbers[d] = std::to_string(d);
        // Whole strings, not literals: GCC 12 at -O3 warns falsely (-Wrestrict) on assigning a short literal.
        v->spriteMinus = std::string("-");
        v->spritePlus = std::string("+");
        v->spritePlusMinus = "±";
    }
    // The shown slots, most significant first, as their pictures.
    std::string Shown() {
        // Slot 0 holds the lowest digit, so the walk runs from 2 down to 0 and skips hidden slots.
        std::string s;
        for (int i = 2; i >= 0; --i) {
            auto* img = v->images[i].get();
            if (img->Object()->ActiveSelf()) s += img->sprite;
        }
        return s;
    }
    test::TestWorld tw;
    UIImageValue* v = nullptr;
};

TEST_F(ImageValue, DrawsDigitsSignsAndClampsByItsSettings) {
    struct Case {
        int value;
        bool zeroSuppress, showPlus, showPlusMinus;
        int maxValue;
        const char* shown;
        int shownValue;
    } cases[] = {
        {5, true, false, false, 999, "005", 5},
        {5, false, false, false, 999, "5", 5},
        {1500, true, false, false, 999, "999", 999},
        {-3, false, false, false, 999, "-3", -3},   // a free slot takes the sign
        {-42, true, false, false, 999, "-42", -42}, // no free slot: the sign replaces the top digit
        {7, false, true, false, 999, "+7", 7},
        {0, false, false, true, 999, "±0", 0},
        {12, false, false, false, 9, "9", 9},
    };
    // The settings are assigned before SetValue, which draws with them. In these rows zeroSuppress
    // set to true keeps the leading zeros: 5 shows as 005, and as 5 when false. For 1500 the limit
    // gives 999 in value(), while rawValue still holds 1500.
    for (auto& c : cases) {
        v->zeroSuppress = c.zeroSuppress;
        v->showPlus = c.showPlus;
        v->showPlusMinus = c.showPlusMinus;
        v->maxValue = c.maxValue;
        v->SetValue(c.value);
        EXPECT_EQ(Shown(), c.shown) << c.value;
        EXPECT_EQ(v->value(), c.shownValue) << c.value;
        EXPECT_EQ(v->rawValue, c.value);
    }
    // The -99 from the YAML let the negative rows through; with a minimum of 0, -3 becomes 0.
    v->minValue = 0;
    v->SetValue(-3);
    EXPECT_EQ(v->value(), 0);
}

TEST_F(ImageValue, SeparatorsAndRightAlignment) {
    v->zeroSuppress = false;
    v->showComma = true;
    v->SetValue(123);
    EXPECT_FALSE(tw.Find("C/Num/Comma")->ActiveSelf()); // n = 3: no separator
    v->align = UIImageValue::Align::Right;
    v->spacing = 2;
    v->SetValue(42);
    // Right alignment places the ones slot's centre half its width from the edge, at -5. The tens
    // slot lies one width and one spacing further left: -5 - 10 - 2 = -17.
    EXPECT_FLOAT_EQ(v->images[0]->Object()->Rect()->anchoredPosition.x, -5);
    EXPECT_FLOAT_EQ(v->images[1]->Object()->Rect()->anchoredPosition.x, -17);
    v->setSizeDelta = true;
    v->SetValue(42);
    // Two shown digits of 10 and one spacing of 2 make 22; the height is that of a slot.
    EXPECT_EQ(tw.Find("C/Num")->Rect()->sizeDelta, (engine::Vec2{22, 20}));
}

TEST(UIGameObjectList, ShowsOneEntryAndIgnoresWhatItDoesNotHave) {
    test::TestWorld tw;
    tw.Load(R"(
- name: L
  components:
    - type: UIGameObjectList
      gameObjects: [{key: a, gameObject: "L/A"}, {key: b, gameObject: "L/B"}, {key: none}]
  children: [{name: A}, {name: B}]
)");
    auto* l = tw.Get<game::UIGameObjectList>("L");
    l->Change("b");
    EXPECT_EQ(l->currentKey(), "b");
    EXPECT_FALSE(tw.Find("L/A")->ActiveSelf());
    EXPECT_TRUE(tw.Find("L/B")->ActiveSelf());
    // Neither the key zzz nor index 5 exists in this list of three, so the selection stays on b at
    // index 1.
    l->Change("zzz");
    l->Change(5);
    EXPECT_EQ(l->currentIndex(), 1);
    EXPECT_TRUE(l->IsDisplay("b"));
    EXPECT_FALSE(l->IsDisplay(2));
    // The key a is already taken, so Add refuses it and returns false.
    EXPECT_FALSE(l->Add("a", nullptr));
    EXPECT_TRUE(l->Remove("a"));
    EXPECT_EQ(l->Get("b"), tw.Find("L/B"));
    l->SetEnabled(false);
    // While the list is disabled, Change leaves the index at 1.
    l->Change(0);
    EXPECT_EQ(l->currentIndex(), 1);
}

TEST(UIBlinker, ShowsForShowTimeAndHidesForHideTime) {
    test::TestWorld tw;
    tw.Load(R"(
- name: B
  components: [{type: UIBlinker, showTime: 1, hideTime: 0.3, targets: ["T"]}]
- {name: T, active: false}
)");
    auto* t = tw.Find("T");
    // T is inactive in the YAML, so being shown here is the blinker's doing, before any frame has
    // run.
    EXPECT_TRUE(t->ActiveSelf()); // starts shown
    // At 60 frames a second, showTime 1 lasts 60 frames and hideTime 0.3 lasts 18. Stepping 59 + 1
    // and then 17 + 1 checks both sides of each switch.
    tw.Step(59);
    EXPECT_TRUE(t->ActiveSelf());
    tw.Step(1);
    EXPECT_FALSE(t->ActiveSelf());
    tw.Step(17);
    EXPECT_FALSE(t->ActiveSelf());
    tw.Step(1);
    EXPECT_TRUE(t->ActiveSelf());
}

TEST(UIToggleActive, AppliesTheInitialStateAndFollowsChanges) {
    test::TestWorld tw;
    tw.Load(R"(
- name: T
  components:
    - {type: Toggle, isOn: true}
    - {type: UIToggleActive, toggle: "T", onActives: ["On"], offActives: ["Off"]}
- {name: On, active: false}
- {name: Off}
)");
    // On and Off start in the opposite states in the YAML, so this passes only if the toggle's
    // initial value is applied on load.
    EXPECT_TRUE(tw.Find("On")->ActiveSelf());
    EXPECT_FALSE(tw.Find("Off")->ActiveSelf());
    tw.Get<engine::ui::Toggle>("T")->SetIsOn(false);
    EXPECT_FALSE(tw.Find("On")->ActiveSelf());
    EXPECT_TRUE(tw.Find("Off")->ActiveSelf());
}

} // namespace
