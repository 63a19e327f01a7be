/*
 * Checks the developer tools: object paths, the debug slider, the talk list export, the command
 * line options, the save data panel, the banner dialog and the work scene's switches. Small
 * component tests load an object tree from inline YAML into a TestWorld, call the handlers
 * directly and read the resulting fields. The export tests write a list into a temporary directory
 * and compare it with the fixtures. The Panel tests load the real boot scene and restart it within
 * one test, so what survives must have gone through the files on disk. The data directory, the
 * current PreferenceStore and the quit request are process-wide, so the fixture that touches them
 * has to put them back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Options.h"
#include "data/MD5.h"
#include "data/SaveData.h"
#include "devtools/DebugRoot.h"
#include "devtools/DebugSlider.h"
#include "devtools/DialogDebugBanner.h"
#include "devtools/EscWork.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/TempDir.h"
#include "frame/SceneSequence.h"
#include "frame/SystemRoot.h"
#include "frame/UIForeground.h"
#include "story/EscTalkList.h"
#include "support/TestWorld.h"

using game::DebugRoot;
using game::SaveData;

namespace {

// Reads in binary so comparisons are byte for byte, line endings included. A file that cannot be
// opened gives an empty string rather than a failure, so a caller that needs the file to exist has
// to check for that.
std::string ReadAll(const std::string& _file) {
    std::ifstream in(_file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DebugRootPath, NamesTheAncestorsOutermostFirst) {
    test::TestWorld tw;
    auto* a = tw.LoadOne("object: {name: A, children: [{name: B, children: [{name: C}]}]}");
    ASSERT_TRUE(a);
    // FindPath starts below the object it is called on ("B/C" from A), while GetPath includes the
    // root's own name. A lookup that fails would hand GetPath a null and get "", so it cannot pass
    // for one of the named paths.
    struct Case {
        const engine::SceneObject* obj;
        const char* path;
    } cases[] = {{a->FindPath("B/C"), "A/B/C"}, {a->FindChild("B"), "A/B"}, {a, "A"}, {nullptr, ""}};
    for (auto& c : cases)
        EXPECT_EQ(DebugRoot::GetPath(c.obj), c.path);
}

// Ties are judged on the decimal value, not on the float's exact bits: 0.35f is stored slightly
// below 0.35 and still counts as a tie, going to the even 0.4, while 0.45f goes down to 0.4. A
// small negative that rounds to zero loses its sign, so -0.04 reads "0.0".
TEST(DebugSliderRound, TiesGoToTheEvenDecimalAndTheLabelHasExactlyRoundDecimals) {
    struct Case {
        float value;
        int round;
        const char* text;
    } cases[] = {
        {0.25f, 1, "0.2"},  {0.75f, 1, "0.8"},   {0.35f, 1, "0.4"},   {0.45f, 1, "0.4"},   {0.26f, 1, "0.3"},
        {1, 2, "1.00"},     {0.125f, 2, "0.12"}, {0.135f, 2, "0.14"}, {-0.25f, 1, "-0.2"}, {-0.04f, 1, "0.0"},
        {9.95f, 1, "10.0"}, {2.5f, 0, "2"},      {3.5f, 0, "4"},      {0.5f, 3, "0.500"},
    };
    for (auto& c : cases) {
        std::string text;
        float v = game::DebugSlider::RoundDecimal(c.value, c.round, &text);
        EXPECT_EQ(text, c.text) << c.value << " at " << c.round;
        // The returned number has to agree with the label, so the expected text is parsed back
        // instead of keeping a second column of values.
        EXPECT_FLOAT_EQ(v, std::stof(c.text)) << c.value;
    }
}

// The YAML names no parts for the DebugSlider, so they have to be found by the child names Slider,
// Value and DefaultButton/Text. Renaming one of these children breaks the lookup.
TEST(DebugSliderParts, UnsetPartsAreTheNamedChildrenAndTheSliderTakesTheRange) {
    test::TestWorld tw;
    auto* root = tw.LoadOne(R"(object:
  name: S
  components:
    - {type: Canvas}
    - {type: DebugSlider, round: 2, minValue: -1, maxValue: 3, defaultValue: 0.125}
  children:
    - {name: Slider, rect: {sizeDelta: [400, 40]}, components: [{type: Image}, {type: Slider}]}
    - {name: Value, components: [{type: Text}]}
    - {name: DefaultButton, children: [{name: Text, components: [{type: Text}]}]}
)");
    ASSERT_TRUE(root);
    auto* s = root->GetComponent<game::DebugSlider>();
    ASSERT_TRUE(s->slider && s->sliderText && s->defaultText);
    EXPECT_EQ(s->slider->minValue, -1);
    EXPECT_EQ(s->slider->maxValue, 3);
    // The default 0.125 at two decimals is a tie between 0.12 and 0.13 and goes to the even 0.12,
    // on both labels.
    EXPECT_EQ(s->sliderText->text, "0.12");
    EXPECT_EQ(s->defaultText->text, "0.12");
    // The slider itself takes the rounded value, not just the label: 2.346 becomes 2.35, which
    // lies inside the range of -1 to 3.
    s->SetValue(2.346f);
    EXPECT_FLOAT_EQ(s->slider->value, 2.35f);
    EXPECT_EQ(s->sliderText->text, "2.35");
    // Moved by the player, the label follows.
    s->slider->SetValue(1.0f);
    EXPECT_EQ(s->sliderText->text, "1.00");
    s->SetDefaultValue();
    EXPECT_EQ(s->sliderText->text, "0.12");
}

// Quotes inside the message are doubled before the outer pair counts, so a message that starts
// with a quote starts with three. Line feeds and carriage returns become the two characters \n and
// \r, but a tab stays a tab, protected by the quotes although tabs also separate the list's
// columns.
TEST(TalkList, AQuoteIsDoubledAndLineBreaksAreWrittenSoEachMessageIsOneLine) {
    struct Case {
        const char* message;
        const char* quoted;
    } cases[] = {
        {"はい", "\"はい\""},
        {"\"順に\"って", "\"\"\"順に\"\"って\""},
        {"一行目\n二行目", "\"一行目\\n二行目\""},
        {"a\r\nb\tc", "\"a\\r\\nb\tc\""},
    };
    for (auto& c : cases)
        EXPECT_EQ(game::EscTalkList::Quote(c.message), c.quoted);
}

TEST(TalkList, TheTestRoomsTalksAreListedInOrderAsItsScriptHasThem) {
    test::TempDir dir;
    test::TestWorld tw;
    std::string message;
    const std::string file = dir / "test.txt";
    ASSERT_TRUE(game::EscWork::ExportTalkList(tw.world(), "Rooms/TestRoom.yaml", file, message)) << message;
    std::string expected = ReadAll(std::string(ESCAPE_TEST_FIXTURES) + "/talklist/test.txt");
    std::string got = ReadAll(file);
    std::istringstream e(expected), g(got);
    std::string el, gl;
    int line = 0;
    // Compared line by line so a failure names the line that differs. A list that is too short
    // stops at the first missing line, and one that is too long is caught after the loop.
    while (std::getline(e, el)) {
        ++line;
        ASSERT_TRUE(std::getline(g, gl)) << "line " << line << " missing";
        EXPECT_EQ(gl, el) << "line " << line;
    }
    // A room whose talks change on purpose: check the new list by eye, then
    // escape-game --export-talks Rooms/TestRoom.yaml tests/fixtures/talklist/test.txt
    EXPECT_FALSE(std::getline(g, gl)) << "an extra line: " << gl;
    // Guards the fixture itself: if the room's script lost this message, the comparison above
    // would still pass but no longer cover the escaping.
    EXPECT_NE(got.find("\\n\"\"順に\"\""), std::string::npos) << "the fixture holds a line feed and a quote";
    // Speakers by the table, a line without one as 8, a name not in it as 0.
    auto* room = tw.LoadOne(R"(object:
  name: R
  children:
    - {name: Ren, components: [{type: EscCharacter, id: ren, charaName: "レン"}]}
    - {name: Who, components: [{type: EscCharacter, id: who, charaName: "だれか"}]}
    - name: T
      components:
        - type: EscActionTalk
          talks:
            - {mode: Talk, chara: "#ren", face: Sad4, messages: ["a"]}
            - {mode: Talk, messages: ["b"]}
            - {mode: Talk, chara: "#who", messages: ["c", "d"]}
            - {mode: Wait, time: 1}
            - {mode: TalkEnd}
)");
    // The columns are the quoted message, the speaker's name, the speaker's number and the face
    // number. The number counts from 1 in the table given here, so レン is 2. Sad4 gives face 4 and
    // a talk without a face gives 1. A talk with two messages gives two lines, and Wait and
    // TalkEnd give none.
    auto lines = game::EscTalkList::Lines(*room, {"アオイ", "レン"});
    std::vector<std::string> want = {"\"a\"\tレン\t2\t4", "\"b\"\t\t8\t1", "\"c\"\tだれか\t0\t1",
                                     "\"d\"\tだれか\t0\t1"};
    EXPECT_EQ(lines, want);
}

// The chapters' talks as a careful reader proof-read them: a changed line fails here until the new list
// has been read again and written over the reviewed one.
TEST(TalkList, TheChaptersTalksAreTheProofReadOnes) {
    test::TempDir dir;
    test::TestWorld tw;
    for (int n = 1; n <= 3; ++n) {
        std::string room = "Rooms/Chapter" + std::to_string(n) + ".yaml";
        std::string reviewed = "talklist/Vesk.Chapter" + std::to_string(n) + ".txt";
        SCOPED_TRACE(room);
        std::string message;
        const std::string file = dir / ("chapter" + std::to_string(n) + ".txt");
        ASSERT_TRUE(game::EscWork::ExportTalkList(tw.world(), room, file, message)) << message;
        // The whole file is compared at once, so a change in a speaker, a face or the order of
        // lines fails just as a changed word does.
        EXPECT_EQ(ReadAll(file), ReadAll(std::string(ESCAPE_TEST_FIXTURES) + "/" + reviewed))
            << "proof-read the new list, then: escape-game --export-talks " << room << " tests/fixtures/"
            << reviewed;
    }
}

TEST(DeveloperOptions, AReleaseBuildNeitherListsNorTakesThem) {
    // The kind of build is passed as an argument to HelpText and ParseOptions, so both kinds are
    // checked whatever build the tests run in.
    for (bool development : {true, false}) {
        SCOPED_TRACE(development ? "development" : "release");
        std::string help = app::HelpText(development);
        for (const char* option : {"--delete-save-data", "--banner", "--export-talks"})
            EXPECT_EQ(help.find(option) != std::string::npos, development) << option;
        struct Case {
            std::vector<const char*> args;
        } cases[] = {
            {{"--delete-save-data"}}, {{"--banner", "on"}}, {{"--export-talks", "Rooms/A.yaml", "a.txt"}}};
        for (auto& c : cases) {
            // The first entry stands for the program name, as in a real argv. The casts are there
            // because the parser takes char* entries while the cases hold literals.
            std::vector<char*> argv = {const_cast<char*>("escape-game")};
            for (auto* a : c.args)
                argv.push_back(const_cast<char*>(a));
            app::Options o;
            std::string error;
            bool ok = app::ParseOptions(int(argv.size()), argv.data(), o, error, development);
            EXPECT_EQ(ok, development) << c.args[0] << ": " << error;
            if (!development) {
                // In a release the refusal has the same wording as for an option that does not
                // exist.
                EXPECT_EQ(error, std::string("unknown option ") + c.args[0]);
            }
        }
    }
    app::Options o;
    std::string error;
    char* bad[] = {const_cast<char*>("escape-game"), const_cast<char*>("--banner"),
                   const_cast<char*>("maybe")};
    // A development build takes --banner but still checks its value: "on" passes above, "maybe" is
    // refused.
    EXPECT_FALSE(app::ParseOptions(3, bad, o, error, true));
}

// The shipped boot scene with the developer panel, over a data directory of its own.
class Panel : public ::testing::Test {
  protected:
    // The directory has to be set before Boot, since the store and the key file are looked up
    // under it.
    void SetUp() override { engine::platform::SetDataDirectory(dir.path()); }
    // The world is destroyed before the store its components use is closed, and the directory is
    // released after both. The quit request is cleared because it outlives the world: left set, it
    // would make a later test see a quit nobody asked for.
    void TearDown() override {
        tw.reset();
        engine::platform::PreferenceStore::CloseCurrent();
        engine::platform::SetDataDirectory({});
        engine::platform::Device::ResetQuit();
    }
    // Starts a new run on the same directory: the old world and store go first, so the new run
    // reads what was flushed to disk. Install comes before LoadScene so that the switches are in
    // place when the boot scene starts. A failed ASSERT here leaves Boot but not the test that
    // called it.
    void Boot(game::DebugStartSwitches _switches) {
        tw.reset();
        engine::platform::PreferenceStore::CloseCurrent();
        tw = std::make_unique<test::TestWorld>();
        DebugRoot::Install(tw->world(), _switches);
        tw->LoadScene("Initialize");
        ASSERT_TRUE(tw->StepUntil([&] { return Settled("Title"); }, 20));
    }
    // The scene's name alone is not enough, as a change or a fade may still be running when it is
    // already the active one.
    bool Settled(const std::string& _scene) {
        return tw->world().ActiveSceneName() == _scene && !game::SceneSequence::sceneChanging() &&
               !game::UIForeground::isFade();
    }
    // The key file is named by the MD5 of PasswordFile, so the path is worked out through the
    // game's own calls and follows the current data directory.
    std::string KeyFile() {
        return game::SystemRoot::GetLocalSavePath(game::MD5::GetHash(SaveData::PasswordFile));
    }
    std::vector<std::string> StoredKeys() { return engine::platform::PreferenceStore::Current()->Keys(); }

    test::TempDir dir;
    std::unique_ptr<test::TestWorld> tw;
};

TEST_F(Panel, DeleteSaveDataStartsEveryRunWithAnEmptyStoreAndKeepsTheKeyFile) {
    Boot({});
    EXPECT_TRUE(DebugRoot::IsDebug());
    SaveData::SetString("ClearEscapes", "Vesk.Opening");
    SaveData::SetString("SaveOption", "{\"bgm\":3}");
    engine::platform::PreferenceStore::Current()->Flush();
    const std::string keyFile = ReadAll(KeyFile());
    // Without this, a missing key file would read as empty both times and the comparisons in the
    // loop would pass.
    ASSERT_FALSE(keyFile.empty());
    // Two runs show that the switch acts at each start and not just the first.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Boot({.deleteSaveData = true, .banner = std::nullopt});
        EXPECT_FALSE(SaveData::ExistKey("ClearEscapes"));
        // The options were read from the emptied store: what they write back is the defaults.
        EXPECT_EQ(SaveData::GetString("SaveOption").find("\"bgm\":3"), std::string::npos);
        EXPECT_EQ(ReadAll(KeyFile()), keyFile);
        // Refills the store so that the second run has something to delete and the last boot,
        // without the switch, has something to keep.
        SaveData::SetString("ClearEscapes", "Vesk.Opening");
        engine::platform::PreferenceStore::Current()->Flush();
    }
    Boot({});
    EXPECT_TRUE(SaveData::ExistKey("ClearEscapes")) << "without the switch the store is kept";
}

TEST_F(Panel, TheButtonsShowOnTheTitleAndAtHomeOnly) {
    Boot({});
    auto* root = DebugRoot::Instance();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->debugButtonTitle->Object()->ActiveSelf());
    EXPECT_FALSE(root->debugButtonHome->Object()->ActiveSelf());
    game::SceneSequence::ChangeSceneForce("Profile");
    ASSERT_TRUE(tw->StepUntil([&] { return Settled("Profile"); }, 15));
    // Profile is neither the title nor home, so both buttons have to be off once the change has
    // settled.
    EXPECT_FALSE(root->debugButtonTitle->Object()->ActiveSelf());
    EXPECT_FALSE(root->debugButtonHome->Object()->ActiveSelf());
    root->HideDebug();
    EXPECT_FALSE(root->safePanel->ActiveSelf());
}

TEST_F(Panel, TheDeleteCommandClearsInOneCommitAndNothingWrittenLaterComesBack) {
    Boot({});
    SaveData::SetString("ClearEscapes", "Vesk.Opening");
    // Puts the key on disk first, so its absence after the restart proves that the delete reached
    // the file.
    engine::platform::PreferenceStore::Current()->Flush();
    auto* root = DebugRoot::Instance();
    root->OnClickDeleteSaveData();
    tw->StepSeconds(0.5);
    auto* yesNo = game::GeneralRoot::systemDialogYesNo();
    ASSERT_TRUE(yesNo->isOpen());
    EXPECT_EQ(yesNo->message->text, DebugRoot::ConfirmDelete);
    yesNo->OnClickYes();
    auto* ok = game::GeneralRoot::systemDialogOk();
    ASSERT_TRUE(tw->StepUntil([&] { return ok->isOpen(); }, 2));
    EXPECT_EQ(ok->message->text, DebugRoot::DeletedNotice);
    // Written after the delete (an options dialog closing): kept in memory only.
    SaveData::SetString("ClearEscapes", "Vesk.Opening,Vesk.Chapter1");
    engine::platform::PreferenceStore::Current()->Flush();
    // The quit waits for the player to close the notice; asking for it earlier would end the game
    // before the notice could be read.
    EXPECT_FALSE(engine::platform::Device::QuitRequested());
    ok->OnClickOK();
    ASSERT_TRUE(tw->StepUntil([] { return engine::platform::Device::QuitRequested(); }, 2));
    const std::string keyFile = ReadAll(KeyFile());
    // The restart drops what was held in memory, so a late write that had slipped through to disk
    // would show up here.
    Boot({});
    EXPECT_FALSE(SaveData::ExistKey("ClearEscapes"));
    EXPECT_EQ(ReadAll(KeyFile()), keyFile);
}

TEST(DialogDebugBannerInputs, HeightMovesThePlaceholdersTopEdgeAndCancelPutsItBack) {
    test::TestWorld tw;
    auto* root = tw.LoadOne(R"(object:
  name: D
  components:
    - {type: Canvas}
    - {type: CanvasScaler, referenceResolution: [1920, 1080]}
    - {type: DialogDebugBanner, panel: "D/Panel", bannerArea: "D/Area", inputPosX: "D/Panel/X", inputPosY: "D/Panel/Y", textInfo: "D/Panel/Info"}
  children:
    - {name: Area, rect: {anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 100]}}
    - name: Panel
      children:
        - {name: X, components: [{type: InputField}]}
        - {name: Y, components: [{type: InputField}]}
        - {name: Info, components: [{type: Text}]}
)");
    auto* d = root->GetComponent<game::DialogDebugBanner>();
    auto* area = root->FindChild("Area")->Rect();
    d->OnClickOpen();
    EXPECT_TRUE(d->initialize);
    EXPECT_NE(d->textInfo->text.find("VirtualScreen H["), std::string::npos);
    EXPECT_NE(d->textInfo->text.find("\nRatio2["), std::string::npos);
    float cached = d->cacheHeight;
    // The area hangs from the top with its lower edge at -100, so an input of 40 makes it 140 high
    // and -12.5 makes it 87.5. Text that is no number, empty text and a number too large for a
    // float leave the last good height, hence -12.5 in the last three rows.
    struct Case {
        const char* input;
        float top;
    } cases[] = {{"40", 40}, {"-12.5", -12.5f}, {"abc", -12.5f}, {"", -12.5f}, {"1e999", -12.5f}};
    for (auto& c : cases) {
        d->OnValueChanged(c.input);
        EXPECT_FLOAT_EQ(area->offsetMax().y, c.top) << c.input;
        EXPECT_FLOAT_EQ(area->offsetMin().y, -100) << "the lower edge stays";
    }
    d->OnClickCancel();
    EXPECT_FLOAT_EQ(area->offsetMax().y, cached);
    // The position inputs move it when both are numbers.
    d->inputPosX->SetText("30");
    d->inputPosY->SetText("x");
    d->OnValueChangedPos();
    // One bad input holds back both axes: X is a valid 30 here but stays unapplied until Y is a
    // number too.
    EXPECT_FLOAT_EQ(area->anchoredPosition.x, 0);
    d->inputPosY->SetText("-20");
    d->OnValueChangedPos();
    EXPECT_EQ(area->anchoredPosition, (engine::Vec2{30, -20}));
}

TEST(EscWorkSwitches, TheNotchAndTheBannerPlaceholderSwitchBothWays) {
    test::TestWorld tw;
    auto* root = tw.LoadOne(R"(object:
  name: W
  components:
    - {type: Canvas}
    - {type: CanvasScaler, referenceResolution: [1920, 1080]}
    - {type: EscWork, escSystem: "W/Room", bannerArea: "W/Banner"}
  children:
    - {name: Banner, active: false, rect: {sizeDelta: [10, 10]}}
    - name: Room
      rect: {stretch: true}
      components: [{type: EscSystem, escapeID: "work", panelUI: "W/Room/UI"}]
      children:
        - {name: UI, rect: {stretch: true}}
)");
    tw.Step();
    auto* work = root->GetComponent<game::EscWork>();
    auto* ui = root->FindPath("Room/UI")->Rect();
    // The three steps go on, off, on, so a switch that failed to restore the zero offsets or
    // worked just once would show. With the UI stretched over the room, the offsets inset it by
    // 132 at the left and right and by 63 at the bottom.
    struct Step {
        engine::Vec2 min, max;
    } steps[] = {{{132, 63}, {-132, 0}}, {{0, 0}, {0, 0}}, {{132, 63}, {-132, 0}}};
    for (auto& s : steps) {
        work->SwitchSafeArea();
        EXPECT_EQ(ui->offsetMin(), s.min);
        EXPECT_EQ(ui->offsetMax(), s.max);
    }
    auto* banner = root->FindChild("Banner");
    // The placeholder starts inactive at 10 by 10, so the size and position checked below must
    // come from the switch.
    work->SwitchBanner();
    EXPECT_TRUE(banner->ActiveSelf());
    EXPECT_EQ(banner->Rect()->sizeDelta, (engine::Vec2{640, 100}));
    // Half the reference height less half the banner's height: 540 - 50 = 490, which brings the
    // banner's top edge level with the top of the screen.
    EXPECT_FLOAT_EQ(banner->Rect()->anchoredPosition.y, 1080 * 0.5f - 50);
    work->SwitchBanner();
    EXPECT_FALSE(banner->ActiveSelf());
}

} // namespace
