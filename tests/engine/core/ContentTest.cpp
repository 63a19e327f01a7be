#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Content.h"
#include "support/TestWorld.h"

using engine::Ref;
using engine::SceneObject;

namespace {

class Widget : public engine::Component {
  public:
    enum class Kind { Plain, Fancy };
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
    int taps = 0;
    void Tapped() { ++taps; }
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
    }
};

} // namespace

ESCAPE_ENUM_NAMES(Widget::Kind, "Plain", "Fancy");

namespace {

class ContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& r = tw.content().Registry();
        r.Register<Widget>("Widget");
        r.Method<Widget>("Tapped", &Widget::Tapped);
    }
    test::TestWorld tw;
};

TEST_F(ContentTest, FieldsOfEveryKindLoadWithReferencesByIdAndPath) {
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
    for (auto& e : tw.Errors())
        ADD_FAILURE() << e.Text();
    auto* w = root->GetComponent<Widget>();
    auto* other = root->FindChild("Child")->GetComponent<Widget>();
    EXPECT_EQ(w->number, 42);
    EXPECT_FLOAT_EQ(w->ratio, 0.25f);
    EXPECT_TRUE(w->flag);
    EXPECT_EQ(w->text, "引き出し");
    EXPECT_EQ(w->kind, Widget::Kind::Fancy);
    EXPECT_NEAR(w->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(w->peer.get(), other);
    EXPECT_EQ(w->target.get(), other->Object());
    ASSERT_EQ(w->peers.size(), 2u);
    EXPECT_EQ(w->peers[1].get(), other);
    ASSERT_EQ(w->parts.size(), 2u);
    EXPECT_EQ(w->parts[1].label, "b");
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
    };
    for (auto& c : cases) {
        tw.content().ClearErrors();
        auto* o = tw.LoadOne(c.yaml);
        ASSERT_EQ(tw.Errors().size(), 1u) << c.yaml;
        auto& e = tw.Errors().front();
        EXPECT_EQ(e.file, "inline");
        EXPECT_EQ(e.line, c.line) << e.Text();
        EXPECT_EQ(e.field, c.field) << e.Text();
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.Text();
        EXPECT_NE(o, nullptr) << "the object is still built";
        if (o) tw->Destroy(o);
    }
}

TEST_F(ContentTest, TemplatesIncludeWithOverridesAndCheckFindsEveryBrokenFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("escape-content-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Templates");
    fs::create_directories(dir / "Scenes");
    std::ofstream(dir / "Templates/Box.yaml") << R"(object:
  name: Box
  components: [{type: Widget, number: 1, peer: "#lid"}]
  children:
    - {name: Lid, components: [{type: Widget, id: lid, number: 2}]}
)";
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
    test::TestWorld local(dir.string());
    local.content().Registry().Register<Widget>("Widget");
    local.LoadScene("Good");
    auto* box = local.Find("BigBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetComponent<Widget>()->number, 10);
    auto* lid = box->FindChild("Lid");
    EXPECT_FALSE(lid->ActiveSelf());
    EXPECT_EQ(lid->GetComponent<Widget>()->text, "shut");
    EXPECT_EQ(box->GetComponent<Widget>()->peer.get(), lid->GetComponent<Widget>());
    EXPECT_NE(box->FindChild("Extra"), nullptr);

    auto errors = local.content().Check(dir.string());
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].file, "Scenes/Bad.yaml");
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_NE(errors[1].message.find("Templates/None.yaml"), std::string::npos);
    // Changes that are not a map were once read as one and stopped the program.
    EXPECT_EQ(errors[2].message, "expected a map of changes");
    fs::remove_all(dir);
}

TEST_F(ContentTest, CopiesRetargetInsideReferencesAndKeepOutsideOnes) {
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
    EXPECT_EQ(cw->peer.get(), cinner);
    EXPECT_EQ(cw->target.get(), tw.Find("Outside"));
    EXPECT_EQ(cinner->peer.get(), tw.Find("Outside")->GetComponent<Widget>());
    cw->onTap.Invoke();
    EXPECT_EQ(cinner->taps, 1);
    EXPECT_EQ(src->FindChild("Inner")->GetComponent<Widget>()->taps, 0);
}

TEST_F(ContentTest, AssetPathsStayInsideTheContentFolder) {
    EXPECT_EQ(tw.content().AssetPath("../secret"), "");
    EXPECT_EQ(tw.content().AssetPath("/etc/passwd"), "");
    EXPECT_EQ(tw.content().AssetPath("Images/a/../../../x"), "");
    EXPECT_NE(tw.content().AssetPath("Images/TestRoom/wall1.svg"), "");
}

TEST_F(ContentTest, ShippedContentHasNoErrors) {
    auto errors = tw.content().Check(tw.content().Root());
    for (auto& e : errors)
        ADD_FAILURE() << e.Text();
}

} // namespace
