/*
 * Exercises the content loader, which turns YAML text into scene objects, and the checker, which
 * reports mistakes in content files without a game running. Most tests follow one path: YAML goes
 * in as inline text or as files in a temporary folder, a TestWorld builds or checks it, and the
 * test compares the resulting objects or the exact error texts. Widget is the probe component
 * whose fields cover the value shapes the loader reads, so it has to be registered before YAML
 * that names it is loaded. Tests on the shared fixture world get that from SetUp, while tests that
 * make a world over their own folder register it themselves. Line numbers in the expected errors
 * are counted from the YAML literals, so adding or removing a line in a literal shifts them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/AssetFile.h"
#include "engine/core/Content.h"
#include "support/TestWorld.h"

using engine::Ref;
using engine::SceneObject;

namespace {

// Holds plain values, an enum, a colour, single and listed references, a list of structs, an event
// and hinted fields, so one component can show how each shape loads. The defaults matter: a
// template whose Widget sets no number is judged with 0, which the rule test relies on.
class Widget : public engine::Component {
  public:
    enum class Kind { Plain, Fancy };
    // An element of a list field. It has its own non-virtual Fields and is not a component, so a
    // mistake inside it is reported through the owner with its index, as in
    // A.Widget.parts[0].cuont.
    struct Part {
        std::string label;
        int count = 0;
        void Fields(engine::FieldVisitor& _v) {
            _v("label", label);
            _v("count", count);
        }
    };
    int number = 0;
    float ratio = 0;
    bool flag = false;
    std::string text;
    Kind kind = Kind::Plain;
    engine::Color tint;
    Ref<Widget> peer;
    Ref<SceneObject> target;
    std::vector<Ref<Widget>> peers;
    std::vector<Part> parts;
    engine::Event onTap;
    int ranged = 0;
    double low = 0, high = 1;
    std::string sound;
    std::vector<std::string> pictures;
    // Counts calls to Tapped, which lets tests tell which instance an event reached, for example a
    // copy and not its original.
    int taps = 0;
    void Tapped() { ++taps; }
    // The strings given here are the keys looked for in the YAML and the last part of the field
    // path in errors. Renaming one breaks the literals and the expected texts that use it, and
    // also the suggestions: nmuber is expected to propose number.
    void Fields(engine::FieldVisitor& _v) override {
        _v("number", number);
        _v("ratio", ratio);
        _v("flag", flag);
        _v("text", text);
        _v("kind", kind);
        _v("tint", tint);
        _v("peer", peer);
        _v("target", target);
        _v("peers", peers);
        _v("parts", parts);
        _v("onTap", onTap);
        // The hint narrows the accepted values: 11 is refused with "an integer from 0 to 10",
        // while the unhinted number above is bounded only by the limits of int.
        _v("ranged", ranged, engine::FieldHint::Range(0, 10));
        _v("low", low);
        _v("high", high);
        _v.Order("low", low, "high", high);
        _v("sound", sound, engine::FieldHint::Names("sound"));
        // Visited as asset paths and not as plain strings, so each entry is checked on its own and
        // reported with its index. The test on links expects an error at pictures[0] while the
        // other two entries pass.
        _v.Asset("pictures", pictures);
    }
};

} // namespace

// Stands at global scope, which is why the unnamed namespace is closed before it and opened again
// after it. The names follow the order of the enumerators, and the error for a wrong kind lists
// them in this order: "one of Plain, Fancy".
ESCAPE_ENUM_NAMES(Widget::Kind, "Plain", "Fancy");

namespace {

// GoogleTest makes a new fixture object for each test, so tw and its registry start fresh and
// errors or objects from one test can't reach the next.
class ContentTest : public ::testing::Test {
  protected:
    // Runs before each test body, so the type is known before the first Load. The method is
    // registered under a string because YAML events name it as text, as in "#w.Tapped"; without
    // this entry the onTap fields in the tests below could not be wired.
    void SetUp() override {
        auto& r = tw.content().Registry();
        r.Register<Widget>();
        r.Method<Widget>("Tapped", &Widget::Tapped);
    }
    test::TestWorld tw;
};

// A content folder of its own, written file by file, removed at the end.
class TempContent {
  public:
    // The process id keeps test processes running side by side apart, and the counter keeps
    // folders within one process apart. A test holding two of these at once, such as dir and
    // outside, gets names ending in -1 and -2 if they are the first two made.
    TempContent() {
        static int n = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("escape-content-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        std::filesystem::create_directories(dir_);
    }
    ~TempContent() {
        // With an error code, remove_all reports a failed removal through ec and does not throw a
        // filesystem error, which would end the program if it left a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Makes the parent folders first because a stream can't create them. The stream is a
    // temporary, so the file is flushed and closed when the statement ends and can be read right
    // after. Binary mode keeps the byte count equal to the string's size, which the size limit
    // test compares.
    void Write(const std::string& _relative, const std::string& _text) const {
        auto f = dir_ / _relative;
        std::filesystem::create_directories(f.parent_path());
        std::ofstream(f, std::ios::binary) << _text;
    }
    std::string Root() const { return dir_.string(); }
    std::filesystem::path Path(const std::string& _relative) const { return dir_ / _relative; }

  private:
    std::filesystem::path dir_;
};

TEST_F(ContentTest, FieldsOfEveryKindLoadWithReferencesByIdAndPath) {
    // The id other is defined on the child, after the root has already used it, so references can
    // only be settled once the tree is built. A path is accepted where a Widget is wanted too:
    // "Root/Child" in peers leads to the Widget on that object.
    auto* root = tw.LoadOne(R"(
- name: Root
  components:
    - type: Widget
      id: w
      number: 42
      ratio: 0.25
      flag: true
      text: "引き出し"
      kind: Fancy
      tint: "#ff000080"
      peer: "#other"
      target: "Root/Child"
      peers: ["#other", "Root/Child"]
      parts: [{label: a, count: 1}, {label: b, count: 2}]
      onTap: [{target: "#other", method: Tapped}, "#w.Tapped"]
  children:
    - name: Child
      components: [{type: Widget, id: other}]
)");
    ASSERT_NE(root, nullptr);
    // Adds one failure for each error, so a broken load shows its whole list of messages and not
    // just a wrong count.
    for (auto& e : tw.Errors())
        ADD_FAILURE() << e.Text();
    auto* w = root->GetComponent<Widget>();
    auto* other = root->FindChild("Child")->GetComponent<Widget>();
    EXPECT_EQ(w->number, 42);
    EXPECT_FLOAT_EQ(w->ratio, 0.25f);
    EXPECT_TRUE(w->flag);
    EXPECT_EQ(w->text, "引き出し");
    EXPECT_EQ(w->kind, Widget::Kind::Fancy);
    // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(w->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(w->peer.get(), other);
    EXPECT_EQ(w->target.get(), other->Object());
    ASSERT_EQ(w->peers.size(), 2u);
    EXPECT_EQ(w->peers[1].get(), other);
    ASSERT_EQ(w->parts.size(), 2u);
    EXPECT_EQ(w->parts[1].label, "b");
    // The event holds two calls in its two written forms, a map with target and method, and the
    // short text "#w.Tapped". One Invoke must run both, so each Widget ends with one tap.
    w->onTap.Invoke();
    EXPECT_EQ(other->taps, 1);
    EXPECT_EQ(w->taps, 1);
}

TEST_F(ContentTest, EachErrorNamesFileLineAndFieldAndTheRestStillLoads) {
    struct Case {
        const char* yaml;
        int line;
        const char* field;
        const char* message;
    } cases[] = {
        {"- name: A\n  components:\n    - type: Nope\n", 3, "A.type", "unknown component type [Nope]"},
        {"- name: A\n  components:\n    - type: Widget\n      numbr: 3\n", 4, "A.Widget.numbr",
         "unknown field"},
        {"- name: A\n  components:\n    - type: Widget\n      number: many\n", 4, "A.Widget.number",
         "wrong value"},
        {"- name: A\n  components:\n    - type: Widget\n      peer: \"#ghost\"\n", 4, "A.Widget.peer",
         "dangling reference [#ghost]"},
        {"- name: A\n  components:\n    - type: Widget\n      kind: Odd\n", 4, "A.Widget.kind",
         "one of Plain, Fancy"},
        {"- name: A\n  components:\n    - type: Widget\n      parts: [{label: x, cuont: 1}]\n", 4,
         "A.Widget.parts[0].cuont", "unknown field"},
        {"- name: A\n  components:\n    - type: Image\n      sprite: Images/none.png\n", 4, "A.Image.sprite",
         "missing asset [Images/none.png]"},
        // Field hints: ranges, enumeration values, finite numbers, ordered pairs.
        {"- name: A\n  components:\n    - {type: EscArticle, mode: 50}\n", 3, "A.EscArticle.mode",
         "wrong value [50], expected one of Action, Branch"},
        {"- name: A\n  components:\n    - type: EscActionTalk\n      talks: [{mode: Talk, face: 77}]\n", 4,
         "A.EscActionTalk.talks[0].face", "wrong value [77], expected one of Normal1"},
        {"- name: A\n  components:\n    - type: EscActionTalk\n      talks: [{mode: Talkk}]\n", 4,
         "A.EscActionTalk.talks[0].mode", "(did you mean [Talk]?)"},
        {"- name: A\n  components:\n    - type: UIBlinker\n      showTime: .nan\n", 4, "A.UIBlinker.showTime",
         "wrong value [.nan], expected a finite number of at least 0"},
        {"- name: A\n  components:\n    - {type: Widget, ratio: -.inf}\n", 3, "A.Widget.ratio",
         "expected a finite number"},
        {"- name: A\n  components:\n    - {type: Widget, ranged: 11}\n", 3, "A.Widget.ranged",
         "wrong value [11], expected an integer from 0 to 10"},
        {"- name: A\n  components:\n    - {type: Widget, number: 1e30}\n", 3, "A.Widget.number",
         "expected an integer from -2147483648 to 2147483647"},
        {"- name: A\n  components:\n    - {type: EscActionTimer, delayTime: -1}\n", 3,
         "A.EscActionTimer.delayTime", "of at least 0"},
        {"- name: A\n  components:\n    - type: Slider\n      minValue: 5\n      maxValue: 1\n", 5,
         "A.Slider.maxValue", "minValue (5) is above maxValue (1)"},
        {"- name: A\n  components:\n    - {type: Widget, tint: [1, .nan, 0]}\n", 3, "A.Widget.tint",
         "expected a list of finite numbers"},
        // Errors at the line of the key that is wrong, not the object's.
        {"- name: A\n  active: true\n  position: [1, 2]\n  scale: [1, nope]\n", 4, "A.scale",
         "two or three finite numbers"},
        {"- name: A\n  position: [1, 2]\n  layer: 99\n", 3, "A.layer", "an integer from 0 to 31"},
        {"- name: A\n  layer: 1\n  active: sometimes\n", 3, "A.active", "a boolean"},
        {"- name: A\n  position:\n    - 1\n    - .inf\n", 2, "A.position", "finite numbers"},
        {"- name: A\n  rect: {size: [1, 2], sizeDelta: [3, 4]}\n", 2, "A.rect.sizeDelta", "not both"},
        // Siblings that would share a save key, both lines named.
        {"- name: Room\n  components: [{type: EscSystem}]\n  children:\n    - {name: V}\n    - {name: V}\n",
         5, "Room/V", "would share a save key (the other at line 4)"},
        // What the YAML reader would pass over silently.
        {"- name: A\n  name: B\n", 2, "name", "key given twice (first at line 1)"},
        {"- name: A\n  components: [{type: Text, text: \"\xff\xfe\"}]\n", 2, "", "not valid UTF-8"},
        {"- name: A\n---\n- name: B\n", 3, "", "a second YAML document"},
        {"- name: A\n,\n", 2, "", "a second YAML document"},
        // Lists of pictures are checked like single ones.
        {"- name: A\n  components:\n    - type: UIImageValue\n      spriteNumbers: "
         "[Images/TestRoom/coin.svg, "
         "Images/TestRoom/coinn.svg]\n",
         4, "A.UIImageValue.spriteNumbers[1]",
         "missing asset [Images/TestRoom/coinn.svg] (did you mean [Images/TestRoom/coin.svg]?)"},
        // The closest name for a typo.
        {"- name: A\n  components:\n    - type: EscArticel\n", 3, "A.type", "(did you mean [EscArticle]?)"},
        {"- name: A\n  components:\n    - type: Widget\n      nmuber: 3\n", 4, "A.Widget.nmuber",
         "unknown field (did you mean [number]?)"},
        {"- name: A\n  components: [{type: Widget, id: other}, {type: Widget, peer: \"#othr\"}]\n", 2,
         "A.Widget.peer", "dangling reference [#othr] (did you mean [#other]?)"},
        {"- name: A\n  chlidren: []\n", 2, "A.chlidren", "(did you mean [children]?)"},
        // Key names as the engine reads them: any case, "Enter" too; a typo is caught where it stands.
        {"- name: A\n  components:\n    - type: Button\n      keys:\n        - space\n        - Enter\n"
         "        - Retrun\n",
         7, "A.Button.keys[2]", "unknown key [Retrun] (did you mean [Return]?)"},
    };
    for (auto& c : cases) {
        // The world is shared by the cases, so errors left from the previous one would spoil the
        // count of exactly one below.
        tw.content().ClearErrors();
        auto* o = tw.LoadOne(c.yaml);
        // One mistake must give one error, with no follow-up errors caused by it. The printed text
        // tests for an empty list first, because the count may be wrong by being zero and there
        // would be no first error to show.
        ASSERT_EQ(tw.Errors().size(), 1u) << c.yaml << (tw.Errors().empty() ? "" : tw.Errors()[0].Text());
        auto& e = tw.Errors().front();
        // Text loaded without a file is reported under the name "inline".
        EXPECT_EQ(e.file, "inline");
        EXPECT_EQ(e.line, c.line) << e.Text();
        EXPECT_EQ(e.field, c.field) << e.Text();
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.Text();
        // An error drops only the part it concerns. This holds for each row, including the ones
        // with a second YAML document or with bytes that aren't UTF-8.
        EXPECT_NE(o, nullptr) << "the object is still built";
        // Removes the object so that the A of one case isn't still in the world when the next A is
        // loaded.
        if (o) tw->Destroy(o);
    }
    // The YAML reader's own document loop never ended on a stray comma.
    for (const char* stray : {",\n", "  ,\n", ",,\n"}) {
        // Unlike the cases above, these texts contain no object, so the result is null. Two commas
        // in a row still count as a single error.
        tw.content().ClearErrors();
        EXPECT_EQ(tw.LoadOne(stray), nullptr);
        ASSERT_EQ(tw.Errors().size(), 1u) << stray;
        EXPECT_NE(tw.Errors()[0].message.find("a stray ','"), std::string::npos) << tw.Errors()[0].Text();
    }
}

TEST_F(ContentTest, TemplatesIncludeWithOverridesAndCheckFindsEveryBrokenFile) {
    namespace fs = std::filesystem;
    // Has no counter at its end, so it can't coincide with a TempContent folder of the same
    // process, whose name continues with a dash and a number.
    fs::path dir = fs::temp_directory_path() / ("escape-content-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Templates");
    fs::create_directories(dir / "Scenes");
    // The peer "#lid" points from the root to a child inside the same template. It must still hold
    // after the including scene has renamed the root and changed fields on both objects.
    std::ofstream(dir / "Templates/Box.yaml") << R"(object:
  name: Box
  components: [{type: Widget, number: 1, peer: "#lid"}]
  children:
    - {name: Lid, components: [{type: Widget, id: lid, number: 2}]}
)";
    // Override keys are paths below the template's root, and the empty key is the root itself.
    // Within an entry, a component's type leads to its fields, while active belongs to the object.
    // Children listed beside the overrides are added to the included root.
    std::ofstream(dir / "Scenes/Good.yaml") << R"(objects:
  - template: Templates/Box.yaml
    name: BigBox
    overrides:
      "": {Widget: {number: 10}}
      Lid: {active: false, Widget: {text: shut}}
    children: [{name: Extra}]
)";
    std::ofstream(dir / "Scenes/Bad.yaml")
        << "objects:\n  - name: A\n    components: [{type: Missing}]\n"
        << "  - template: Templates/None.yaml\n"
        << "  - {template: Templates/Box.yaml, overrides: {Lid: [1, 2]}}\n";
    // Makes a world rooted at the folder just written. Its content has its own registry, so what
    // SetUp registered in tw doesn't count here.
    test::TestWorld local(dir.string());
    local.content().Registry().Register<Widget>();
    local.LoadScene("Good");
    auto* box = local.Find("BigBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetComponent<Widget>()->number, 10);
    auto* lid = box->FindChild("Lid");
    EXPECT_FALSE(lid->ActiveSelf());
    EXPECT_EQ(lid->GetComponent<Widget>()->text, "shut");
    EXPECT_EQ(box->GetComponent<Widget>()->peer.get(), lid->GetComponent<Widget>());
    EXPECT_NE(box->FindChild("Extra"), nullptr);

    // Checks the whole folder, including Good.yaml and Box.yaml. Exactly three errors means those
    // two add none, and the errors arrive in the order of the lines in Bad.yaml.
    auto errors = local.content().Check(dir.string());
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].file, "Scenes/Bad.yaml");
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_NE(errors[1].message.find("Templates/None.yaml"), std::string::npos);
    // Changes that are not a map were once read as one and stopped the program.
    EXPECT_NE(errors[2].message.find("expected a map of changes"), std::string::npos);
    fs::remove_all(dir);
}

TEST_F(ContentTest, CopiesRetargetInsideReferencesAndKeepOutsideOnes) {
    // Src refers inward to its child through peer and onTap, and outward to another root through
    // target. The child also refers outward, so both directions are tested below the copied root
    // as well.
    tw.Load(R"(
- name: Outside
  components: [{type: Widget, id: out}]
- name: Src
  components: [{type: Widget, peer: "#inner", target: "Outside", onTap: ["#inner.Tapped"]}]
  children:
    - {name: Inner, components: [{type: Widget, id: inner, peer: "#out"}]}
)");
    auto* src = tw.Find("Src");
    auto* copy = tw->Instantiate(*src);
    ASSERT_NE(copy, nullptr);
    auto* cw = copy->GetComponent<Widget>();
    auto* cinner = copy->FindChild("Inner")->GetComponent<Widget>();
    // References into the copied tree must move to the copy. Left on the original, a change made
    // through the copy would act on the source object.
    EXPECT_EQ(cw->peer.get(), cinner);
    EXPECT_EQ(cw->target.get(), tw.Find("Outside"));
    EXPECT_EQ(cinner->peer.get(), tw.Find("Outside")->GetComponent<Widget>());
    // Event targets are moved like references: the copy's event taps the copied child once, and
    // the original child stays at 0.
    cw->onTap.Invoke();
    EXPECT_EQ(cinner->taps, 1);
    EXPECT_EQ(src->FindChild("Inner")->GetComponent<Widget>()->taps, 0);
}

TEST_F(ContentTest, TemplatePathsAreRelativeToTheirRootAndOldRootLedPathsStillResolve) {
    TempContent dir;
    // Uses three ways to write a path: from below the root ("UI/Back"), led by the root's name
    // ("Shell/UI/Menu"), and with a leading slash as well. The last two name a root that the scene
    // below renames to MyRoom.
    dir.Write("Templates/Shell.yaml", R"(object:
  name: Shell
  components: [{type: Widget, id: shell, target: "UI/Back", peer: "Shell/UI/Menu", peers: ["UI/Back", "/Shell/UI/Menu"]}]
  children:
    - name: UI
      rect: stretch
      children:
        - {name: Back, rect: {size: [120, 80], center: [-400, 0]}, components: [{type: Widget, id: back}]}
        - {name: Menu, rect: {stretch: true, offsetMin: [10, 20], offsetMax: [-10, -20]}, components: [{type: Widget}]}
)");
    // Renamed where it is included: paths inside it still find their targets; the override's
    // references read inside the template first, then in the including file.
    dir.Write("Scenes/Room.yaml", R"(objects:
  - template: Templates/Shell.yaml
    name: MyRoom
    overrides:
      "": {Widget: {peer: "#back", target: "Views/Wall"}}
      UI/Back: {Widget: {peer: "#wall"}}
    children:
      - name: Views
        children: [{name: Wall, components: [{type: Widget, id: wall}]}]
)");
    test::TestWorld local(dir.Root());
    local.content().Registry().Register<Widget>();
    local.LoadScene("Room");
    for (auto& e : local.Errors())
        ADD_FAILURE() << e.Text();
    auto* room = local.Find("MyRoom");
    ASSERT_NE(room, nullptr);
    auto* w = room->GetComponent<Widget>();
    auto* back = room->FindPath("UI/Back");
    auto* menu = room->FindPath("UI/Menu");
    // "Views/Wall" is not in the template, so the lookup goes on to the including file, which adds
    // it. "#back" on the next line is found in the template and needs no second step.
    EXPECT_EQ(w->target.get(), room->FindPath("Views/Wall"));
    EXPECT_EQ(w->peer.get(), back->GetComponent<Widget>());
    // The scene doesn't override peers, so these two still come from the template and show its own
    // paths working under the new root name, even the one that begins with Shell.
    ASSERT_EQ(w->peers.size(), 2u);
    EXPECT_EQ(w->peers[0].get(), back->GetComponent<Widget>());
    EXPECT_EQ(w->peers[1].get(), menu->GetComponent<Widget>());
    EXPECT_EQ(back->GetComponent<Widget>()->peer.get(), room->FindPath("Views/Wall")->GetComponent<Widget>());

    // The short form "stretch" means anchors from (0, 0) to (1, 1) with no size difference, so the
    // rect fills its parent.
    auto* ui = room->FindChild("UI")->Rect();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->anchorMin.x, 0);
    EXPECT_EQ(ui->anchorMax.y, 1);
    EXPECT_EQ(ui->sizeDelta.x, 0);
    // Size with center anchors the rect at the middle of its parent: both anchors become 0.5, the
    // size goes to sizeDelta and the center to anchoredPosition.
    auto* b = back->Rect();
    EXPECT_EQ(b->anchorMin.x, 0.5f);
    EXPECT_EQ(b->anchorMax.y, 0.5f);
    EXPECT_EQ(b->sizeDelta.x, 120);
    EXPECT_EQ(b->anchoredPosition.x, -400);
    // Stretch combined with offsets keeps the full anchors and insets the edges, here 10 at the
    // left and right and 20 at the top and bottom. The upper offsets are negative because they are
    // measured from the far corner.
    auto* m = menu->Rect();
    EXPECT_EQ(m->anchorMax.x, 1);
    EXPECT_EQ(m->offsetMin().y, 20);
    EXPECT_EQ(m->offsetMax().x, -10);
}

TEST_F(ContentTest, AnOverrideAddsChildrenInsideTheTemplateWrittenAndWiredInTheIncludingFile) {
    TempContent dir;
    dir.Write("Templates/Shell.yaml", R"(object:
  name: Shell
  components: [{type: Widget, id: shell}]
  children:
    - {name: Views}
    - name: Bar
      children: [{name: Frame, components: [{type: Widget, id: frame}]}]
    - {name: Top, components: [{type: Widget}]}
)");
    dir.Write("Scenes/Room.yaml", R"(objects:
  - template: Templates/Shell.yaml
    name: Room
    overrides:
      "": {Widget: {target: "#wall"}}
      Views:
        children: [{name: Wall, components: [{type: Widget, id: wall, target: "Room/Bar/Coin", peer: "#frame"}]}]
      Bar:
        active: false
        children: [{name: Coin, id: coin, components: [{type: Widget, peer: "#wall"}]}]
      Top: {children: {name: NotAList}}
)");
    test::TestWorld local(dir.Root());
    local.content().Registry().Register<Widget>();
    local.LoadScene("Room");
    auto* room = local.Find("Room");
    ASSERT_NE(room, nullptr);
    // Added where the override points, after what the template has there, so drawing order holds.
    ASSERT_EQ(room->Children().size(), 3u);
    EXPECT_EQ(room->Children()[0]->Name(), "Views");
    auto* wall = room->FindPath("Views/Wall");
    auto* coin = room->FindPath("Bar/Coin");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(coin, nullptr);
    // Frame comes from the template and Coin from the override, so Coin must be last under Bar.
    EXPECT_EQ(room->FindChild("Bar")->Children().back(), coin);
    EXPECT_FALSE(room->FindChild("Bar")->ActiveSelf());
    // References read in the including file (its ids, its paths) and inside the
    // template for the override's own fields.
    EXPECT_EQ(room->GetComponent<Widget>()->target.get(), wall);
    // The path starts with Room, the name given in the including file, and passes through the
    // template's Bar to an object that another override adds.
    EXPECT_EQ(wall->GetComponent<Widget>()->target.get(), coin);
    EXPECT_EQ(wall->GetComponent<Widget>()->peer.get(), nullptr); // the template's ids stay its own
    EXPECT_EQ(coin->GetComponent<Widget>()->peer.get(), wall->GetComponent<Widget>());
    ASSERT_EQ(local.Errors().size(), 2u);
    EXPECT_EQ(local.Errors()[0].Text(), "Scenes/Room.yaml:11: Top.children: expected a list");
    EXPECT_EQ(local.Errors()[1].Text(), "Scenes/Room.yaml:7: Wall.Widget.peer: dangling reference [#frame]");
}

TEST_F(ContentTest, GameRulesReportAtTheLineOfTheFieldAndTemplatesAreJudgedWhereIncluded) {
    TempContent dir;
    dir.Write("Templates/Part.yaml", "object:\n  name: Part\n  components:\n    - type: Widget\n");
    dir.Write("Scenes/Uses.yaml", R"(objects:
  - template: Templates/Part.yaml
    overrides: {"": {Widget: {number: 3}}}
  - name: Other
    components:
      - type: Widget
        text: x
        number: 5
)");
    test::TestWorld local(dir.Root());
    auto& c = local.content();
    c.Registry().Register<Widget>();
    // A rule with a type gets each Widget of the file being judged. The remainder is used as a
    // truth value, so negative odd numbers count too. Report takes the field's name and finds the
    // line where that field was written, which for an override is in the including file.
    c.AddRule<Widget>("odd numbers", [](Widget& _w, engine::ContentCheck& _check) {
        if (_w.number % 2) _check.Report(_w, "number", "odd");
    });
    // A rule without a type gets the check itself, once for the file. It throws for one file only,
    // to show when the template is judged by itself and that an exception from a rule becomes an
    // error.
    c.AddRule("throws", [](engine::ContentCheck& _check) {
        if (_check.File() == "Templates/Part.yaml") throw std::runtime_error("boom");
    });
    // The whole folder gives only the two odd numbers. The throwing rule stays silent, because in
    // this run the template is judged inside Uses.yaml and not under its own name.
    auto errors = c.Check(dir.Root());
    ASSERT_EQ(errors.size(), 2u);
    // The template alone has number 0; where it is included the override makes it odd.
    EXPECT_EQ(errors[0].Text(), "Scenes/Uses.yaml:3: Part.Widget.number: odd");
    EXPECT_EQ(errors[1].Text(), "Scenes/Uses.yaml:8: Other.Widget.number: odd");
    // Checked alone, a template is judged by itself.
    errors = c.Check("Templates/Part.yaml");
    // Only the throwing rule reports here. The template sets no number, and its default of 0 is
    // even.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("rule [throws] failed: boom"), std::string::npos);
}

TEST_F(ContentTest, AnyShapeOfYamlGivesAnErrorAtItsLineNeverAnException) {
    TempContent dir;
    // Gives the override cases below a real template with a child DialogOK, so they fail on the
    // shape of the changes and not on a file or path that can't be found.
    dir.Write("Templates/Dialog.yaml", "object:\n  name: Dialog\n  children: [{name: DialogOK}]\n");
    test::TestWorld local(dir.Root());
    local.content().Registry().Register<Widget>();
    // The text is searched in the whole printed error and only the first error is looked at, so a
    // case may cause more than one. The rows put numbers, lists and maps where another shape is
    // expected, down to keys that are themselves lists.
    struct Case {
        const char* yaml;
        int line;
        const char* text;
    } cases[] = {
        {"- template: Templates/Dialog.yaml\n  overrides: {\"DialogOK\": 5}\n", 2,
         "expected a map of changes"},
        {"- template: Templates/Dialog.yaml\n  overrides:\n    \"\": [1, 2]\n", 3,
         "expected a map of changes"},
        {"- template: Templates/Dialog.yaml\n  overrides: [1]\n", 2, "expected a map from paths"},
        {"- template: Templates/Dialog.yaml\n  overrides: {DialogOK: {Widget: 3}}\n", 2, "no component"},
        {"- template: [a]\n", 1, "expected a template's path"},
        {"- template: {a: 1}\n", 1, "expected a template's path"},
        {"- name: [a, b]\n", 1, "expected a text"},
        {"- name: A\n  components: [{type: [Widget]}]\n", 2, "a component needs a type"},
        {"- name: A\n  components: [5]\n", 2, "a component needs a type"},
        {"- name: A\n  components: {type: Widget}\n", 2, "expected a list"},
        {"- name: A\n  components: [{type: Widget, fields: 7}]\n", 2, "expected a map of fields"},
        {"- name: A\n  components: [{type: Widget, parts: 7}]\n", 2, "expected a list"},
        {"- name: A\n  components: [{type: Widget, parts: [5]}]\n", 2, "expected a map of fields"},
        {"- name: A\n  components: [{type: Widget, tint: {r: [1]}}]\n", 2, "wrong value"},
        {"- name: A\n  components: [{type: Widget, onTap: [{target: [1], method: {}}]}]\n", 2,
         "expected {target"},
        {"- name: A\n  components: [{type: Widget, id: [x]}]\n", 2, "expected a name"},
        {"- name: A\n  children: {name: B}\n", 2, "expected a list"},
        {"- name: A\n  rect: 5\n", 2, "expected \"stretch\" or a map"},
        {"- name: A\n  rect: {anchorMin: {x: {}}}\n", 2, "wrong value"},
        {"- name: A\n  position: {x: 1}\n", 2, "two or three finite numbers"},
        {"- 5\n", 1, "expected an object"},
        {"objects: 5\n", 1, "expected \"objects\""},
        {"{[1, 2]: 3}\n", 1, "expected \"objects\""},
        {"- name: A\n  [1]: 2\n", 2, "unknown field of an object"},
    };
    for (auto& c : cases) {
        local.content().ClearErrors();
        std::vector<SceneObject*> roots;
        // Calls the content directly and collects the roots itself, so that an exception fails the
        // case with its YAML printed and the loop goes on.
        EXPECT_NO_THROW(local.content().BuildText(c.yaml, "inline", local.world(), roots)) << c.yaml;
        ASSERT_FALSE(local.Errors().empty()) << c.yaml;
        auto& e = local.Errors().front();
        EXPECT_EQ(e.line, c.line) << c.yaml << e.Text();
        EXPECT_NE(e.Text().find(c.text), std::string::npos) << c.yaml << e.Text();
        // A badly shaped part may still leave a built object behind, so whatever was built is
        // destroyed before the next case.
        for (auto* r : roots)
            local->Destroy(r);
    }
}

TEST_F(ContentTest, TheCheckerKnowsTheRoomsRulesAndTheSoundsTheContentDefines) {
    TempContent dir;
    // Sound names are taken from the objects below SE in this scene, without the SE_ prefix:
    // SE_Pirorin makes Pirorin a known name, which is why the misspelt Pirorim in the room gets it
    // as a suggestion.
    dir.Write("Scenes/Initialize.yaml", R"(objects:
  - name: System
    children:
      - name: Sounds
        children:
          - name: SE
            children: [{name: SE_Pirorin}, {name: SE_Pi}]
)");
    // Each object breaks one rule. Drawer has nothing to draw or tap, and Lamp has an image that
    // refuses taps. Coin can be tapped through its NullImage, so only its picture is reported. The
    // solvedSE of "None" must pass without an error.
    dir.Write("Rooms/Room.yaml", R"(object:
  name: Room
  components:
    - type: EscSystem
      escapeID: test
  children:
    - name: Lock
      components: [{type: EscGimmick, solvedSE: "Pirorim"}, {type: EscGimmick, solvedSE: "None"}]
    - name: Drawer
      components: [{type: EscArticle}]
    - name: Lamp
      components: [{type: Image, raycastTarget: false}, {type: EscToggle}]
    - name: Coin
      components: [{type: NullImage}, {type: EscItem}]
    - name: Dial
      components:
        - type: EscGimmickSwitch
          switches: [{answer: 4, images: ["Dial"]}]
)");
    test::TestWorld local(dir.Root());
    auto errors = local.content().Check(dir.Root());
    std::vector<std::string> texts;
    for (auto& e : errors)
        texts.push_back(e.Text());
    // The first entry has no line because it concerns the room as a whole. In the last one the
    // switch lists a single image, so an answer of 4 is out of its reach.
    std::vector<std::string> expected = {
        "Rooms/Room.yaml: no save-key list beside the room",
        "Rooms/Room.yaml:4: Room.EscSystem.onStartView: a room needs the view it shows first",
        "Rooms/Room.yaml:4: Room.EscSystem.autoFadeIn: a chapter room needs autoFadeIn: true",
        "Rooms/Room.yaml:8: Lock.EscGimmick.solvedSE: no sound named [Pirorim] (did you mean [Pirorin]?)",
        "Rooms/Room.yaml:10: Drawer.EscArticle: nothing here takes a tap",
        "Rooms/Room.yaml:12: Lamp.EscToggle: nothing here takes a tap",
        "Rooms/Room.yaml:14: Coin.EscItem.itemPic: an item needs its close-up picture",
        "Rooms/Room.yaml:18: Dial.EscGimmickSwitch.switches: switches[0].answer 4 can never be shown: the "
        "dial has 1",
    };
    // Must stop the test on a mismatch, since the loop below uses the same index in both lists.
    ASSERT_EQ(texts.size(), expected.size()) << ::testing::PrintToString(texts);
    // Finding the text at position 0 makes this a test of the beginning only, so a message may go
    // on after the expected part.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(texts[i].rfind(expected[i], 0), 0u) << texts[i];
}

TEST_F(ContentTest, CheckTakesAPathAsTheShellGivesItAndSaysWhereItLooked) {
    TempContent dir;
    dir.Write("Scenes/Bad.yaml", "objects:\n  - name: A\n    components: [{type: Nope}]\n");
    test::TestWorld local(dir.Root());
    auto& c = local.content();
    // Below the content folder.
    auto errors = c.Check("Scenes/Bad.yaml");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "Scenes/Bad.yaml");
    // From the current folder, as a shell completes it.
    auto keep = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path("Scenes"));
    errors = c.Check("Bad.yaml");
    std::filesystem::current_path(keep);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "Scenes/Bad.yaml") << "named as below the content folder";
    errors = c.Check("Scenes/Nothing.yaml");
    ASSERT_EQ(errors.size(), 1u);
    // For a path found nowhere, the error has to list the places that were tried, among them the
    // full path below the content folder.
    EXPECT_NE(errors[0].message.find("looked in ["), std::string::npos) << errors[0].Text();
    EXPECT_NE(errors[0].message.find(dir.Path("Scenes/Nothing.yaml").string()), std::string::npos)
        << errors[0].Text();
}

TEST_F(ContentTest, PathsTheFileSystemRefusesAreErrorsNotAborts) {
    namespace fs = std::filesystem;
    TempContent dir;
    // Longer than the 255 bytes that common file systems allow for one name, so even asking
    // whether the file exists fails with an error and not with a plain no.
    std::string longName(300, 'x');
    dir.Write("Scenes/Long.yaml", "objects:\n  - template: Templates/" + longName + ".yaml\n");
    fs::create_directories(dir.Path("Templates"));
    // The link's target is relative to its own folder, so Loop.yaml points to itself and following
    // it never reaches a file.
    fs::create_symlink("Loop.yaml", dir.Path("Templates/Loop.yaml"));
    dir.Write("Scenes/Loop.yaml", "objects:\n  - template: Templates/Loop.yaml\n");
    test::TestWorld local(dir.Root());
    std::vector<SceneObject*> roots;
    EXPECT_NO_THROW(local.content().BuildScene("Long", local.world(), roots));
    EXPECT_NO_THROW(local.content().BuildScene("Loop", local.world(), roots));
    // Each scene consists of nothing but the refused template, so no root may be left behind by
    // either call.
    EXPECT_TRUE(roots.empty());
    std::vector<engine::ContentError> errors;
    EXPECT_NO_THROW(errors = local.content().Check(dir.Root()));
    std::vector<std::string> texts;
    for (auto& e : errors)
        texts.push_back(e.Text());
    // Searches for a part of any message, so these checks don't depend on the order or the number
    // of errors.
    auto has = [&](const std::string& _part) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](auto& _t) { return _t.find(_part) != std::string::npos; });
    };
    EXPECT_TRUE(has("Scenes/Long.yaml:2: content file [Templates/" + longName +
                    ".yaml] can't be read: File name too long"))
        << ::testing::PrintToString(texts);
    EXPECT_TRUE(has("Scenes/Loop.yaml:2: content file [Templates/Loop.yaml] can't be read: Too many levels "
                    "of symbolic links"))
        << ::testing::PrintToString(texts);
    // The looping file is reported twice: above, at the line of the scene that includes it, and
    // here as a file of the folder that can't be read, without a line.
    EXPECT_TRUE(has("Templates/Loop.yaml: can't read this file: Too many levels of symbolic links"))
        << ::testing::PrintToString(texts);
}

// A link may lead elsewhere inside the content folder, never outside it: the game and the checker
// refuse the same files, and say why.
TEST_F(ContentTest, LinksLeadingOutsideTheContentFolderAreRefusedByTheGameAndTheChecker) {
    namespace fs = std::filesystem;
    // Two separate folders: dir is the content root, and outside holds a scene, a template and a
    // picture that are valid in themselves, so only their place can be the reason for refusing
    // them.
    TempContent dir, outside;
    outside.Write("Scene.yaml", "objects:\n  - name: Outside\n");
    outside.Write("Part.yaml", "object:\n  name: Outside\n");
    outside.Write("wall.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
    dir.Write("Templates/Inside.yaml", "object:\n  name: Inside\n");
    dir.Write("Images/wall.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
    // A link can't create its parent folder, and no Write has made Scenes yet at this point.
    fs::create_directories(dir.Path("Scenes"));
    fs::create_symlink(outside.Path("Scene.yaml"), dir.Path("Scenes/Away.yaml"));
    fs::create_symlink(outside.Path("Part.yaml"), dir.Path("Templates/Away.yaml"));
    // A relative target is resolved from the link's own folder, so this one stays within Templates
    // and must be accepted.
    fs::create_symlink("Inside.yaml", dir.Path("Templates/Near.yaml"));
    fs::create_symlink(outside.Path("wall.svg"), dir.Path("Images/away.svg"));
    fs::create_symlink("wall.svg", dir.Path("Images/near.svg"));
    dir.Write("Scenes/Uses.yaml", "objects:\n"
                                  "  - template: Templates/Away.yaml\n"
                                  "  - template: Templates/Near.yaml\n"
                                  "  - name: Pictures\n"
                                  "    components:\n"
                                  "      - type: Widget\n"
                                  "        pictures: [Images/away.svg, Images/near.svg, Images/near]\n");
    test::TestWorld local(dir.Root());
    auto& r = local.content().Registry();
    r.Register<Widget>();
    auto& c = local.content();
    // The errors name the fully resolved target. The temporary folder may itself be reached
    // through a link, so the expected paths are resolved in the same way before comparing.
    std::string away = fs::canonical(outside.Path("Scene.yaml")).string();
    std::string part = fs::canonical(outside.Path("Part.yaml")).string();
    std::string wall = fs::canonical(outside.Path("wall.svg")).string();

    std::vector<SceneObject*> roots;
    EXPECT_FALSE(c.BuildScene("Away", local.world(), roots));
    ASSERT_FALSE(c.Errors().empty());
    EXPECT_EQ(c.Errors().back().Text(), "Scenes/Away.yaml: content file [Scenes/Away.yaml] is a link to [" +
                                            away + "], outside the content folder: refused");
    c.ClearErrors();
    // Succeeds although one of its templates is refused: the call fails when the scene file itself
    // can't be used, not when a part of it can't.
    ASSERT_TRUE(c.BuildScene("Uses", local.world(), roots));
    ASSERT_EQ(roots.size(), 2u) << "the template inside is built, the one outside is not";
    EXPECT_EQ(roots[0]->Name(), "Inside");
    // The path has no extension, so .svg from the list has to be tried. The empty result means
    // refused, and the next line shows that the same lookup accepts a link that stays inside.
    EXPECT_EQ(engine::ResolveAssetFile(dir.Root(), "Images/away", {".svg"}), "");
    EXPECT_NE(engine::ResolveAssetFile(dir.Root(), "Images/near", {".svg"}), "");

    std::vector<std::string> texts;
    for (auto& e : c.Check(dir.Root()))
        texts.push_back(e.Text());
    std::vector<std::string> expected = {
        "Scenes/Away.yaml: content file [Scenes/Away.yaml] is a link to [" + away +
            "], outside the content folder: refused",
        "Scenes/Uses.yaml:2: content file [Templates/Away.yaml] is a link to [" + part +
            "], outside the content folder: refused",
        "Scenes/Uses.yaml:7: Pictures.Widget.pictures[0]: asset [Images/away.svg] is a link to [" + wall +
            "], outside the content folder: refused",
        "Templates/Away.yaml: content file [Templates/Away.yaml] is a link to [" + part +
            "], outside the content folder: refused",
    };
    // Compares the complete list, so it also proves that Near.yaml, near.svg and the extensionless
    // Images/near cause no error.
    EXPECT_EQ(texts, expected);
}

TEST_F(ContentTest, ContentFilesOverTheSizeLimitAreRefusedWithTheirSize) {
    TempContent dir;
    // The padding is a YAML comment, so the text would load if it were shorter and size is the
    // only thing wrong with it. The other characters add 25 bytes to the limit.
    std::string big = "objects:\n  - name: Big\n#" + std::string(engine::Content::kMaxFileBytes, 'x') + "\n";
    dir.Write("Scenes/Big.yaml", big);
    // Includes the same file as a template, to show that the limit also applies to included files
    // and that the error then points to the including line.
    dir.Write("Scenes/Uses.yaml", "objects:\n  - template: Scenes/Big.yaml\n");
    test::TestWorld local(dir.Root());
    auto& c = local.content();
    std::string refused = "content file [Scenes/Big.yaml] is " + std::to_string(big.size()) +
                          " bytes, too large for a content file (at most " +
                          std::to_string(engine::Content::kMaxFileBytes) + ")";
    std::vector<SceneObject*> roots;
    EXPECT_FALSE(c.BuildScene("Big", local.world(), roots));
    ASSERT_FALSE(c.Errors().empty());
    EXPECT_EQ(c.Errors().back().Text(), "Scenes/Big.yaml: " + refused);
    std::vector<std::string> texts;
    for (auto& e : c.Check(dir.Root()))
        texts.push_back(e.Text());
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Scenes/Big.yaml: " + refused, "Scenes/Uses.yaml:2: " + refused}));
}

TEST_F(ContentTest, AssetPathsStayInsideTheContentFolder) {
    EXPECT_EQ(tw.content().AssetPath("../secret"), "");
    EXPECT_EQ(tw.content().AssetPath("/etc/passwd"), "");
    // Goes down two folders and up three, which ends one level above the root. Looking only at how
    // the path begins would not notice this.
    EXPECT_EQ(tw.content().AssetPath("Images/a/../../../x"), "");
    // A normal path must still resolve, otherwise the three refusals above could pass simply
    // because nothing resolves.
    EXPECT_NE(tw.content().AssetPath("Images/TestRoom/wall1.svg"), "");
}

TEST_F(ContentTest, ShippedContentHasNoErrors) {
    // Runs the checker over the content folder the shared test world uses, so a mistake in those
    // YAML files fails here with its file and line.
    auto errors = tw.content().Check(tw.content().Root());
    for (auto& e : errors)
        ADD_FAILURE() << e.Text();
}

} // namespace
