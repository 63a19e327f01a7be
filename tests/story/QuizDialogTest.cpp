/*
 * Plays small quizzes in a test room through the shipped quiz dialog: lines, choices, right and
 * wrong answers, the retry by video, chained quizzes, music and broken data. The stage is one YAML
 * text whose Story objects carry the quizzes; each leads, directly or through a second quiz, to a
 * RecordAction whose entries show when the quiz has let go. Boot builds a new world and ties the
 * room to the save cache, Open starts a quiz, and Until steps frames until the dialog reaches the
 * state a test waits for. The video mode, the shuffle seed and the mixer are set through static
 * calls and are not part of a world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/RecordAction.h"
#include "support/ShellStage.h"

#include "ads/AdRewardManager.h"
#include "audio/AudioManager.h"
#include "data/SaveWorld.h"
#include "engine/ads/AdRewardStandIn.h"
#include "engine/ads/AdService.h"
#include "engine/audio/Mixer.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "story/EscActionQuiz.h"
#include "story/EscQuizDialog.h"
#include "ui/DialogMessage.h"

using engine::ads::AdMode;
using engine::ads::AdSettings;
using game::EscActionQuiz;
using game::EscQuizDialog;
using test::RecordAction;
using Mode = EscQuizDialog::Mode;

namespace {

// The shipped room shell with two characters (Aoi with figures A and B, Ren with C) and a few quizzes,
// beside the general dialogs, the rewarded video and the music slots the boot scene holds.
const std::string kStage = test::ShellStage(R"(escapeID: "quiz")", R"(
"QuizDialog": {EscQuizDialog: {quizBGM: "01-Home", correctSE: "Pi", incorrectSE: "Bu"}}
"TalkDialog/Charas":
  children:
    - {name: A, active: false, rect: {anchorMin: [0.5, 0], anchorMax: [0.5, 0], pivot: [0.5, 0], sizeDelta: [300, 700]}, components: [{type: Image, id: figA}]}
    - {name: B, active: false, rect: {anchorMin: [0.5, 0], anchorMax: [0.5, 0], pivot: [0.5, 0], sizeDelta: [300, 700]}, components: [{type: Image, id: figB}]}
    - {name: C, active: false, rect: {anchorMin: [0.5, 0], anchorMax: [0.5, 0], pivot: [0.5, 0], sizeDelta: [300, 700]}, components: [{type: Image, id: figC}]}
"Story":
  children:
    - name: Aoi
      components: [{type: EscCharacter, id: aoi, charaName: "アオイ", charaFigure: ["#figA", "#figB"], charaIcon: ["#aoiFace", "#aoiSmile"]}]
      children:
        - {name: Face, active: false, components: [{type: Image, id: aoiFace, sprite: Images/TestRoom/aoi_face.svg}]}
        - {name: Smile, active: false, components: [{type: Image, id: aoiSmile, sprite: Images/TestRoom/aoi_smile.svg}]}
    - name: Ren
      components: [{type: EscCharacter, id: ren, charaName: "レン", charaFigure: ["#figC"]}]
    - name: Post
      components: [{type: RecordAction, id: post}]
    - name: One
      components:
        - {type: EscActionQuiz, postAction: "#post", questioner: "#aoi", question: ["どれ？"], choice: ["甲", "乙", "丙", "丁"], answer: 2}
    - name: Three
      components:
        - {type: EscActionQuiz, postAction: "#post", questioner: "#aoi", respondent: "#ren", question: ["一行目", "二行目", "どれ？"], choice: ["甲", "乙", "丙"], answer: 1, shuffle: false}
    - name: First
      components:
        - {type: EscActionQuiz, postAction: "#second", questioner: "#aoi", respondent: "#ren", question: ["前半"], choice: ["正", "誤"], answer: 0}
    - name: Second
      components:
        - {type: EscActionQuiz, id: second, postAction: "#post", questioner: "#ren", respondent: "#aoi", question: ["後半"], choice: ["正", "誤"], answer: 0}
    - name: Many
      components:
        - {type: EscActionQuiz, postAction: "#post", questioner: "#aoi", question: ["多い"], choice: ["1", "2", "3", "4", "5", "6"], answer: 5}
    - name: NoAnswer
      components:
        - {type: EscActionQuiz, postAction: "#post", questioner: "#aoi", question: ["壊れ"], choice: ["1"], answer: 3}
    - name: NoQuestioner
      components:
        - {type: EscActionQuiz, postAction: "#post", question: ["壊れ"], choice: ["1"], answer: 0}
)") + R"(
- template: Templates/SystemDialogs.yaml
- template: Templates/AdReward.yaml
- name: System
  children:
    - name: Sounds
      components: [{type: AudioManager}]
      children:
        - name: SE
          children:
            - {name: SE_Pi, components: [{type: AudioSource, clip: Sounds/SE/Pi}]}
            - {name: SE_Bu, components: [{type: AudioSource, clip: Sounds/SE/Bu}]}
        - name: BGM
          children:
            - {name: M_BGM0, components: [{type: AudioSource, loop: true}]}
            - {name: M_BGM1, components: [{type: AudioSource, loop: true}]}
        - name: Instance
- name: Cache
  components: [{type: EscSaveCache}]
)";

// Holds one running stage at a time. Boot may be called again within a test for a fresh one, which
// replaces cache, dialog and post; pointers a test took from the old world are then dead.
class Quiz : public ::testing::Test {
  protected:
    void SetUp() override { Boot(); }
    // The video mode and the mixer are shared by the whole program, so a test that ends in a
    // failing mode or with music on must not pass that to the next one.
    void TearDown() override {
        AdSettings::SetMode(AdMode::Complete);
        engine::audio::Mixer::Current().StopAll();
    }
    void Boot(AdMode _ads = AdMode::Complete) {
        // Set before the world is built, so that the video service comes up in this mode.
        AdSettings::SetMode(_ads);
        // The old world is destroyed first. Without this, make_unique would finish the new world
        // while the old one still lived, and both would claim the same static instances.
        world.reset();
        // The stage names RecordAction, a type of the tests, so the type has to be registered
        // before the text is loaded.
        world = std::make_unique<test::SaveWorld>(kStage, [](test::TestWorld& _tw) {
            _tw.content().Registry().Register<RecordAction>("RecordAction");
        });
        ASSERT_TRUE((*world)->Errors().empty()) << (*world)->Errors().front().message;
        auto* room = game::EscSystem::instance.get();
        ASSERT_NE(room, nullptr);
        cache = game::EscSaveCache::instance.get();
        // Ties the cache to this room; its listAction then holds the actions that are running,
        // which the tests below count.
        cache->Initialize("quiz", room);
        game::AdRewardManager::Initialize();
        dialog = (*world)->Get<EscQuizDialog>("Stage/Room/QuizDialog");
        post = (*world)->Get<RecordAction>("Stage/Room/Story/Post");
        W().Step();
    }
    engine::World& W() { return world->tw().world(); }
    test::TestWorld& T() { return world->tw(); }
    EscActionQuiz* Q(const std::string& _name) { return T().Get<EscActionQuiz>("Stage/Room/Story/" + _name); }
    // The board takes a tap only while its button is interactable, so this tells that a line is
    // finished and waiting.
    bool Ready() { return dialog->button->interactable; }
    // The first button stands for all of them. An alpha of exactly 1 means its fade-in is over, so
    // a tap sent now is not too early.
    bool ChoicesUp() {
        auto* b = dialog->buttons[0].get();
        return dialog->mode == Mode::Answer && b->Object()->ActiveInHierarchy() && b->interactable &&
               dialog->buttons[0]->Object()->GetComponent<engine::ui::Image>()->color.a == 1;
    }
    template <class F> int Until(F&& _f, int _frames = 1200) { return T().FramesUntil(_f, _frames); }
    // Stops at whichever comes first: a quiz with several lines waits for a tap after its first
    // one, while a quiz with a single line goes on to its choices by itself.
    void Open(const std::string& _name) {
        Q(_name)->Execute();
        Until([&] { return Ready() || ChoicesUp(); });
    }
    void TapBoard() { ASSERT_TRUE(T().Tap("Stage/Room/QuizDialog/Panel/Board")); }
    // The texts come in button order. Choose uses a position in this list as a button index, which
    // holds as long as the shown buttons are the first ones.
    std::vector<std::string> ShownChoices() {
        std::vector<std::string> out;
        for (auto& b : dialog->buttons)
            if (b->Object()->ActiveSelf())
                out.push_back(b->Object()->GetComponentInChildren<engine::ui::Text>(true)->text);
        return out;
    }
    // Taps the shown choice with this text.
    void Choose(const std::string& _text) {
        // Choosing by text keeps a test independent of the shuffle, which may put the same choice
        // on any button.
        auto shown = ShownChoices();
        auto at = std::find(shown.begin(), shown.end(), _text);
        ASSERT_NE(at, shown.end()) << _text;
        ASSERT_TRUE(T().Tap(dialog->buttons[size_t(at - shown.begin())]->Object()));
    }
    bool Shows(const char* _path) { return T().Find(_path)->ActiveInHierarchy(); }
    game::DialogMessageOK* OK() { return game::GeneralRoot::systemDialogOk(); }
    bool OKShown() { return OK()->panel && OK()->panel->ActiveInHierarchy() && OK()->buttonOK->interactable; }
    // Waits for the button to become interactable, not just for the panel, since a tap during the
    // opening would have no effect.
    void TapOK() {
        Until([&] { return OKShown(); });
        ASSERT_TRUE(T().Tap(OK()->buttonOK->Object()));
    }

    std::unique_ptr<test::SaveWorld> world;
    game::EscSaveCache* cache = nullptr;
    EscQuizDialog* dialog = nullptr;
    RecordAction* post = nullptr;
};

} // namespace

TEST_F(Quiz, TheLinesComeOnePerTapAndThenTheChoices) {
    struct Case {
        const char* quiz;
        // The taps needed before the choices are one fewer than the lines: Three has three lines
        // and needs two taps, One has a single line and needs none.
        int taps;
        std::vector<std::string> choices; // in authored order
    } cases[] = {{"One", 0, {"甲", "乙", "丙", "丁"}}, {"Three", 2, {"甲", "乙", "丙"}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.quiz);
        Boot();
        Open(c.quiz);
        EXPECT_EQ(dialog->talker->text, "アオイ");
        EXPECT_EQ(dialog->icon->sprite, "Images/TestRoom/aoi_face.svg") << "always the first face";
        EXPECT_FALSE(Shows("Stage/Room/UI/MenuButton")) << "the room's buttons hide";
        int taps = 0;
        // Counts the taps actually needed instead of sending a fixed number, so an extra or a
        // missing stop shows up in the comparison below.
        while (!ChoicesUp()) {
            ASSERT_TRUE(Ready());
            EXPECT_EQ(dialog->mode, Mode::Question);
            TapBoard();
            ++taps;
            Until([&] { return Ready() || ChoicesUp(); });
        }
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(dialog->text->text, "どれ？");
        auto shown = ShownChoices();
        // Compared without regard to order, because One is shuffled; multisets also catch a choice
        // shown twice.
        EXPECT_EQ(std::multiset<std::string>(shown.begin(), shown.end()),
                  std::multiset<std::string>(c.choices.begin(), c.choices.end()));
        // Buttons beyond the choices are put away.
        EXPECT_EQ(shown.size(), c.choices.size());
        // answerIndex counts buttons as shown, while the quiz's own answer counts choices as
        // authored; both must lead to the same text.
        EXPECT_EQ(shown[size_t(dialog->answerIndex)], c.choices[size_t(Q(c.quiz)->answer)]);
    }
}

TEST_F(Quiz, ChoicesStandInOrderWithoutShuffleAndInASeededOrderWithIt) {
    Open("Three");
    TapBoard();
    Until([&] { return Ready(); });
    TapBoard();
    Until([&] { return ChoicesUp(); });
    EXPECT_EQ(ShownChoices(), (std::vector<std::string>{"甲", "乙", "丙"}));
    EXPECT_EQ(dialog->answerIndex, 1);

    std::set<std::vector<int32_t>> orders;
    // Seed 1 comes first and again last, so that its order can be compared after other seeds have
    // been used in between.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 1u}) {
        Boot();
        // The seed goes in after Boot and before Open, as the order is drawn when the quiz opens.
        EscQuizDialog::SeedShuffle(seed);
        Open("One");
        orders.insert(dialog->ShownOrder());
        if (seed == 1) {
            // Static so that it outlives the pass: the first pass with seed 1 fills it and the
            // last one compares against it.
            static std::vector<int32_t> first;
            if (first.empty())
                first = dialog->ShownOrder();
            else
                EXPECT_EQ(dialog->ShownOrder(), first) << "the same seed, the same order";
        }
        // ShownOrder gives the authored index of the choice on each button, so the entry at
        // answerIndex has to be the authored answer, 2.
        EXPECT_EQ(dialog->ShownOrder()[size_t(dialog->answerIndex)], 2);
    }
    // Five different seeds give at most five orders; at least three are asked for, which leaves
    // room for seeds that happen to agree.
    EXPECT_GT(orders.size(), 2u) << "shuffled";

    // A seed's orders do not depend on the standard library: a script written against one build
    // taps the right answers in every build (the browser's too).
    Boot();
    EscQuizDialog::SeedShuffle(1);
    Open("One");
    // The buttons read 丁, 甲, 丙, 乙 from first to last, so the right choice, authored index 2,
    // stands on the third button. Changing how the shuffle draws breaks this line and any script
    // that taps by position under a seed.
    EXPECT_EQ(dialog->ShownOrder(), (std::vector<int32_t>{3, 0, 2, 1}));
}

TEST_F(Quiz, ARightAnswerClosesThenRunsWhatFollowsOutsideTheRunningActions) {
    Open("One");
    // The open quiz is the one running action; the count has to fall to zero before the
    // post-action runs.
    ASSERT_EQ(cache->listAction.size(), 1u);
    Choose("丙");
    Until([&] { return Shows("Stage/Room/QuizDialog/Panel/Correct"); });
    EXPECT_FALSE(Shows("Stage/Room/QuizDialog/Panel/Incorrect"));
    double shown = W().GetTime().time;
    Until([&] { return !Shows("Stage/Room/QuizDialog/Panel/Correct"); });
    // The whole time the mark's object is active: 2 s plus 22 sixtieths, about 2.37 s, within 0.05
    // s.
    EXPECT_NEAR(W().GetTime().time - shown, 2 + 11 / 60.0 + 11 / 60.0, 0.05) << "the mark stays 2 s";
    Until([&] { return !post->frames.empty(); });
    ASSERT_EQ(post->frames.size(), 1u);
    // The number was recorded while the post-action ran, so it shows the order of events and not
    // just the state after both.
    EXPECT_EQ(post->runningActions, 0u) << "the quiz stopped running before its post-action";
    EXPECT_FALSE(Shows("Stage/Room/QuizDialog/Panel"));
    EXPECT_TRUE(Shows("Stage/Room/UI/MenuButton"));
}

TEST_F(Quiz, AWrongAnswerOffersARetryByVideo) {
    struct Case {
        AdMode ads;
        bool closeEarly;   // the player closes the video before its end
        bool failureShown; // the notice that no video could be shown
    } cases[] = {
        {AdMode::Complete, false, false}, {AdMode::Fail, false, true},     {AdMode::None, false, true},
        {AdMode::PlayFail, false, true},  {AdMode::Complete, true, false},
    };
    // Every case ends the same way, back at the choices: after a watched video, after one closed
    // early and then watched, and after the notice that none could be shown.
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.ads) << (c.closeEarly ? " closed early" : ""));
        Boot(c.ads);
        W().StepSeconds(0.5); // a video is prepared
        Open("One");
        Choose("甲");
        Until([&] { return Shows("Stage/Room/QuizDialog/Panel/Incorrect"); });
        Until([&] { return dialog->mode == Mode::Retry; });
        Until([&] { return OKShown(); });
        EXPECT_EQ(OK()->message->text, EscQuizDialog::RewardPlayMsg);
        EXPECT_EQ(OK()->buttonText->text, EscQuizDialog::RewardPlayButton);
        TapOK();
        auto* video = T()->FindComponent<engine::ads::AdRewardStandIn>(true);
        // Closing early earns no reward, so the dialog returns to the same offer instead of
        // reopening the quiz or showing the error.
        if (c.closeEarly) {
            Until([&] { return video->IsShown(); });
            W().StepSeconds(1);
            ASSERT_TRUE(T().Tap("/AdReward/Overlay/Close"));
            // Offered again; this time watched to the end.
            Until([&] { return OKShown(); });
            EXPECT_EQ(OK()->message->text, EscQuizDialog::RewardPlayMsg);
            TapOK();
        }
        // A player who cannot be shown a video is not locked out: once the notice is confirmed,
        // the quiz opens again just as it does after a reward.
        if (c.failureShown) {
            Until([&] { return OKShown(); });
            EXPECT_EQ(OK()->message->text, EscQuizDialog::RewardPlayError);
            TapOK();
        } else {
            Until([&] { return video->IsShown(); });
            // Waits up to 480 frames for the quiz to leave its retry mode, which happens while the
            // video still covers it.
            Until([&] { return dialog->mode == Mode::Question || dialog->mode == Mode::Answer; }, 60 * 8);
            // The reward is in; the player closes the video over the quiz.
            ASSERT_TRUE(T().Tap("/AdReward/Overlay/Close"));
        }
        // The quiz again, at its last line, with the choices open at once.
        Until([&] { return ChoicesUp(); });
        EXPECT_EQ(dialog->text->text, "どれ？");
        // The wrong answer must not have run what follows the quiz; only the right one given next
        // does, and once.
        EXPECT_TRUE(post->frames.empty());
        Choose("丙");
        Until([&] { return !post->frames.empty(); });
        EXPECT_EQ(post->frames.size(), 1u);
    }
}

TEST_F(Quiz, AChainedQuizKeepsTheWindowAndSwappedFiguresBoth) {
    Open("First");
    auto* a = T().Get<engine::ui::Image>("Stage/Room/TalkDialog/Charas/A");
    auto* c = T().Get<engine::ui::Image>("Stage/Room/TalkDialog/Charas/C");
    // Positions are compared in world space, because the figures and the marks they stand on hang
    // under different parents.
    auto x = [](engine::ui::Image* _f) { return engine::ui::WorldPosition(_f->Object()).x; };
    auto markX = [&](const char* _m) {
        return engine::ui::WorldPosition(T().Find(std::string("Stage/Room/QuizDialog/Panel/") + _m)).x;
    };
    EXPECT_TRUE(a->Object()->ActiveSelf());
    EXPECT_TRUE(c->Object()->ActiveSelf());
    EXPECT_FLOAT_EQ(x(a), markX("QuestionerPos"));
    EXPECT_FLOAT_EQ(x(c), markX("RespondentPos"));
    Choose("正");
    // The hand-over: the window never closes.
    bool windowStayed = true;
    // Stepped by hand instead of with Until, so that the panel is checked on every frame; even one
    // frame without it would clear windowStayed. The time limit ends the loop if the second quiz
    // never comes.
    while (!(dialog->quiz.get() == Q("Second") && ChoicesUp())) {
        windowStayed = windowStayed && Shows("Stage/Room/QuizDialog/Panel");
        W().Step();
        if (W().GetTime().time > 60) break;
    }
    EXPECT_TRUE(windowStayed);
    EXPECT_EQ(dialog->talker->text, "レン");
    EXPECT_TRUE(a->Object()->ActiveSelf()) << "both figures stay";
    EXPECT_TRUE(c->Object()->ActiveSelf());
    EXPECT_FLOAT_EQ(a->color.a, 1);
    EXPECT_FLOAT_EQ(c->color.a, 1);
    // Ren now asks and Aoi answers, so each figure has to stand on the mark the other one held in
    // the first quiz.
    EXPECT_FLOAT_EQ(x(c), markX("QuestionerPos"));
    EXPECT_FLOAT_EQ(x(a), markX("RespondentPos"));
    // Still one action: the first quiz has left the list and the second has taken its place, so
    // the room stays held by one quiz at a time.
    EXPECT_EQ(cache->listAction.size(), 1u);
    Choose("正");
    Until([&] { return !post->frames.empty(); });
    // No quiz follows the second one, so this time closing puts both figures away.
    EXPECT_FALSE(a->Object()->ActiveSelf());
    EXPECT_FALSE(c->Object()->ActiveSelf());
}

TEST_F(Quiz, TheQuizMusicStandsInForTheRoomsAndTheRoomsComesBackOnlyIfItPlayed) {
    for (bool roomMusic : {true, false}) {
        SCOPED_TRACE(roomMusic ? "room music" : "silent room");
        Boot();
        if (roomMusic) game::AudioManager::PlayBGM("BGM0", "98-Acoustic");
        auto* bgm0 = game::AudioManager::GetBGMAudioSource("BGM0");
        auto* bgm1 = game::AudioManager::GetBGMAudioSource("BGM1");
        Open("One");
        // Gives the change of music time to finish, so that the slots are read at rest and not in
        // the middle of a fade.
        W().StepSeconds(2);
        EXPECT_FALSE(bgm0->IsPlaying());
        EXPECT_TRUE(bgm1->IsPlaying());
        Choose("丙");
        Until([&] { return !post->frames.empty(); });
        W().StepSeconds(2);
        EXPECT_FALSE(bgm1->IsPlaying());
        // The room's slot plays again only if it was playing before the quiz; a silent room has to
        // stay silent.
        EXPECT_EQ(bgm0->IsPlaying(), roomMusic);
    }
}

TEST_F(Quiz, BrokenQuizzesAreLoggedAndNeverHoldTheRoom) {
    Open("Many");
    EXPECT_TRUE(T().HasLine("too many choice."));
    // Six choices are cut to four. The answer is index 5, beyond the first four, so keeping just
    // those would leave no right button to tap.
    EXPECT_EQ(ShownChoices().size(), 4u);
    EXPECT_EQ(ShownChoices()[size_t(dialog->answerIndex)], "6") << "the right one is always shown";
    Choose("6");
    Until([&] { return !post->frames.empty(); });

    for (const char* broken : {"NoAnswer", "NoQuestioner"}) {
        SCOPED_TRACE(broken);
        // Emptied so that the count below belongs to this quiz and not to the one before.
        post->frames.clear();
        Q(broken)->Execute();
        // There is no step between Execute and this check, so a broken quiz has to pass on within
        // the call itself, without opening the panel or staying among the running actions.
        EXPECT_EQ(post->frames.size(), 1u) << "passed by to what follows";
        EXPECT_FALSE(Shows("Stage/Room/QuizDialog/Panel"));
        EXPECT_TRUE(cache->listAction.empty());
    }
    // NoAnswer names answer 3 with a single choice, whose only valid index is 0. Each fault has
    // its own log line, so the author can tell which one stopped the quiz.
    EXPECT_TRUE(T().HasLine("quiz answer is not among its choices"));
    EXPECT_TRUE(T().HasLine("quiz has no questioner"));
}
