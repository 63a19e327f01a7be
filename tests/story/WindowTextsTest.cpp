/*
 * Loads each listed room and measures its narration, talk, quiz, log and hint texts against the
 * fields of the windows that show them. The test collects the components holding the texts from
 * the room, finds the matching text field in the same room, and lets a shared check lay each line
 * out there without opening a window. Failures are not fatal, so one run reports every line that
 * is too long.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscHint.h"
#include "escape/EscSystem.h"
#include "escape/actions/EscActionMess.h"
#include "escape/gimmicks/EscGimmick.h"
#include "story/EscActionQuiz.h"
#include "story/EscActionTalk.h"
#include "story/EscTalkLog.h"
#include "support/TestWorld.h"

namespace {

// The lines the shipped rooms set into the shared windows at run time (the checker sees only the texts
// written in place): each one laid out in the window's own field, at its font, must fit it, or the
// player reads half a line.
class WindowTexts : public ::testing::TestWithParam<const char*> {
  protected:
    // The room path is pasted into the stage as a template under a 1920 x 1080 canvas. The step
    // afterwards lets the layout run, since the fields' sizes are read from it.
    void SetUp() override {
        tw.Load(std::string(R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler, referenceResolution: [1920, 1080]}]
  children:
    - template: )") +
                GetParam() + "\n");
        ASSERT_TRUE(tw.Errors().empty()) << tw.Errors().front().Text();
        tw.Step();
    }
    // A missing field is reported here and returned as null, which ExpectFits then skips, so the
    // other windows are still checked.
    engine::ui::Text* Field(const std::string& _path) {
        auto* t = tw.Get<engine::ui::Text>("Stage/Room/" + _path);
        EXPECT_NE(t, nullptr) << _path;
        return t;
    }
    // Where the line does not fit, what it takes against what the field holds.
    void ExpectFits(engine::ui::Text* _field, const std::string& _line, const std::string& _what) {
        if (!_field) return;
        const engine::Vec2 box = engine::ui::PlacementOf(_field->Object()).size;
        // The estimate reads the text from the field itself, so the line is put in for the
        // measurement and the old text restored right after.
        const std::string kept = _field->text;
        _field->text = _line;
        const auto layout = engine::ui::EstimateTextLayout(*_field, box.x);
        _field->text = kept;
        // Half a unit of slack keeps rounding from failing a line that just fits.
        EXPECT_LE(layout.height, box.y + 0.5f)
            << _what << " \"" << _line << "\" takes " << layout.lines.size() << " lines (" << layout.height
            << " units) in a field " << box.x << " x " << box.y << " at fontSize " << _field->fontSize;
        // A wrapping field turns excess width into more lines, which the height check catches;
        // without wrapping a long line runs out sideways, so its width has to be checked as well.
        if (!_field->wrap) {
            EXPECT_LE(layout.width, box.x + 0.5f) << _what << " \"" << _line << "\"";
        }
    }
    template <class T> std::vector<T*> All() {
        return tw.Find("Stage/Room")->GetComponentsInChildren<T>(true);
    }
    test::TestWorld tw;
};

TEST_P(WindowTexts, EveryLineFitsTheWindowThatShowsIt) {
    auto* narration = Field("MessDialog/Panel/Board/Text");
    for (auto* mess : All<game::EscActionMess>())
        for (auto& m : mess->messages)
            ExpectFits(narration, m, mess->Object()->Name() + "'s narration");

    auto* talk = Field("TalkDialog/Panel/Board/Text");
    auto* logLine = Field("TalkLogDialog/Prefabs/LogLine/Text");
    for (auto* t : All<game::EscActionTalk>())
        for (auto& entry : t->talks)
            for (auto& m : entry.messages) {
                // The same message appears in the talk window and again in the backlog, whose
                // field has its own size and font, so it must fit both.
                ExpectFits(talk, m, t->Object()->Name() + "'s line");
                ExpectFits(logLine, m, t->Object()->Name() + "'s line in the log");
            }

    auto* question = Field("QuizDialog/Panel/Board/Text");
    // The first choice's label stands in for all of them: every choice is measured against it.
    auto* choice = Field("QuizDialog/Panel/Choices/Choice0/Label");
    for (auto* q : All<game::EscActionQuiz>()) {
        for (auto& m : q->question)
            ExpectFits(question, m, q->Object()->Name() + "'s question");
        for (auto& c : q->choice)
            ExpectFits(choice, c, q->Object()->Name() + "'s choice");
    }

    auto* sectionTitle = Field("TalkLogDialog/Prefabs/TitleItem/Title");
    auto* sectionSub = Field("TalkLogDialog/Prefabs/TitleItem/Sub/SubTitle");
    // A section's title and subtitle show twice, in the list of sections and at the head of the
    // opened one, each in a field of its own.
    auto* openTitle = Field("TalkLogDialog/Panel/RootLog/TitleArea/Title");
    auto* openSub = Field("TalkLogDialog/Panel/RootLog/TitleArea/Sub/Text");
    for (auto* log : All<game::EscTalkLog>())
        for (auto& d : log->logData) {
            ExpectFits(sectionTitle, d.title, "the log section title");
            ExpectFits(openTitle, d.title, "the log section title");
            ExpectFits(sectionSub, d.subTitle, "the log section's subtitle");
            ExpectFits(openSub, d.subTitle, "the log section's subtitle");
        }

    // A hint of more lines than the window keeps in its field scrolls, and the scroll area grows with it.
    auto* dialog = tw.Get<game::EscHintAdDialog>("Stage/Room/HintDialog");
    // Fatal, because the line limit is read through this pointer below.
    ASSERT_NE(dialog, nullptr);
    auto* hint = Field("HintDialog/Panel/Text");
    // Lines are counted by their breaks, plus one: with a limit of 3, a hint with two breaks is
    // measured and one with three is left to scroll. Wrapping is not counted, so a short hint that
    // wraps too far still fails.
    for (auto* h : All<game::EscHintAd>())
        for (auto& m : h->messages)
            if (std::count(m.begin(), m.end(), '\n') + 1 <= dialog->limitLine)
                ExpectFits(hint, m, h->Object()->Name() + "'s hint");
}

INSTANTIATE_TEST_SUITE_P(ShippedRooms, WindowTexts,
                         ::testing::Values("Rooms/Opening.yaml", "Rooms/Chapter1.yaml", "Rooms/Bonus1.yaml",
                                           "Rooms/Chapter2.yaml", "Rooms/Chapter3.yaml", "Rooms/Ending.yaml",
                                           "Rooms/TestRoom.yaml"),
                         [](const auto& _info) {
                             std::string name = _info.param;
                             // gtest allows only letters, digits and underscores in these names,
                             // so the slash and dot must go. Six characters lead and five trail:
                             // "Rooms/Opening.yaml" has 18, and 18 - 11 = 7 leaves "Opening". A
                             // path of another shape would be cut wrongly.
                             name = name.substr(6, name.size() - 11); // Rooms/X.yaml -> X
                             return name;
                         });

} // namespace
