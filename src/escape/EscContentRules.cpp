// What the checker asks of a room beyond well-formed fields: the things the room code takes for
// granted and would otherwise fail on silently in play.
#include "escape/EscContentRules.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/core/Content.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscActionView.h"
#include "escape/EscArticle.h"
#include "escape/EscHint.h"
#include "escape/EscItem.h"
#include "escape/EscSaveKeys.h"
#include "escape/EscSystem.h"
#include "escape/gimmicks/EscItemGimmicks.h"
#include "escape/gimmicks/EscLetterGimmicks.h"
#include "escape/gimmicks/EscSwapGimmick.h"
#include "escape/gimmicks/EscSwitchGimmicks.h"
#include "frame/VirtualScreen.h"

namespace game {

namespace {

// A tap reaches an object only through a graphic of its own that takes touches.
bool HasTouchArea(const engine::SceneObject& _o) {
    for (auto& c : _o.Components())
        if (auto* g = dynamic_cast<const engine::ui::Graphic*>(c.get()); g && g->raycastTarget) return true;
    return false;
}

// The smallest screen the room is held to: a wide phone, on which the canvas fits the screen's height.
struct Phone {
    static constexpr float width = 2436, height = 1125, dpi = 458;
    static constexpr float kMinTouchMm = 7;
    static constexpr float kMinCapMm = 2.2f;
    // A capital letter's height in ems: the usual figure of the fonts the game is shown in.
    static constexpr float kCapHeightPerEm = 0.7f;

    static std::string Name() { return "2436 x 1125 at 458 dpi"; }
    static float MmPerUnit() {
        const float pixels =
            std::min(width / float(VirtualScreen::width), height / float(VirtualScreen::height));
        return pixels / dpi * 25.4f;
    }
    static float MinTouchUnits() { return kMinTouchMm / MmPerUnit(); }
    static float MinCapUnits() { return kMinCapMm / MmPerUnit(); }
};

// One decimal, rounded down, so that a size just under the limit never reads as the limit.
std::string Millimetres(float _mm) {
    const int tenths = int(std::floor(_mm * 10 + 1e-3f));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// A text laid out in its box by the engine's own line breaking, at the measure of a headless run: lines
// beyond the box are cut when drawn. A box that a fitter sizes to its text grows instead.
void CheckTextFits(const engine::ui::Text& _text, const engine::ui::Placement& _p,
                   engine::ContentCheck& _check) {
    if (_text.text.empty() || _text.Object()->GetComponent<engine::ui::ContentSizeFitter>()) return;
    const engine::Vec2 box = _p.size;
    if (!(box.x > 0) || !(box.y > 0)) return;
    auto layout = engine::ui::EstimateTextLayout(_text, box.x);
    auto number = [](float _v) { return std::to_string(int(std::lround(_v))); };
    // Half a unit of slack: a box written to the text's exact height holds it.
    if (layout.height > box.y + 0.5f)
        _check.Report(_text, "text",
                      "this text takes " + std::to_string(layout.lines.size()) + " lines (" +
                          number(layout.height) + " units high) in a box " + number(box.x) + " x " +
                          number(box.y) +
                          ": what does not fit is cut off; make the box higher, the text "
                          "shorter or its fontSize smaller");
    else if (!_text.wrap && layout.width > box.x + 0.5f)
        _check.Report(_text, "text",
                      "this text is " + number(layout.width) + " units wide in a box " + number(box.x) +
                          " wide and does not wrap (wrap: false): its end is cut off");
}

} // namespace

void RegisterEscapeContentRules(engine::Content& _content) {
    _content.AddRule<EscSystem>("room start view", [](EscSystem& _room, engine::ContentCheck& _check) {
        if (!_room.onStartView)
            _check.Report(_room, "onStartView",
                          "a room needs the view it shows first (onStartView: \"#view\")");
    });
    _content.AddRule<EscSystem>("room fade-in", [](EscSystem& _room, engine::ContentCheck& _check) {
        // The escape scene starts black and leaves the fade to the room.
        if (_check.File().rfind("Rooms/", 0) == 0 && !_room.autoFadeIn)
            _check.Report(_room, "autoFadeIn",
                          "a chapter room needs autoFadeIn: true, or the screen stays black when it starts");
    });
    // The room's escapeID keys its saved record and its clear: one the catalogue lacks is a room no
    // chapter plays. Judged in the content folder (a file checked from elsewhere is no chapter's room),
    // where there is a catalogue at all.
    _content.AddRule<EscSystem>("room chapter", [](EscSystem& _room, engine::ContentCheck& _check) {
        if (_room.escapeID.empty() || std::filesystem::path(_check.File()).is_absolute()) return;
        const auto& chapters = _check.Names("chapter");
        if (chapters.empty() || chapters.count(_room.escapeID)) return;
        _check.Report(_room, "escapeID",
                      "no chapter named [" + _room.escapeID + "]" +
                          engine::DidYouMean(_room.escapeID, {chapters.begin(), chapters.end()}));
    });
    _content.AddRule<EscSystem>("views under the buttons", [](EscSystem& _room,
                                                              engine::ContentCheck& _check) {
        auto* ui = _room.panelUI.get();
        if (!ui) return;
        // Drawn in hierarchy order: a view that comes after the room's button panel covers it.
        bool after = false;
        std::function<void(engine::SceneObject*)> walk = [&](engine::SceneObject* _o) {
            if (_o == ui) after = true;
            if (auto* view = _o->GetComponent<EscActionView>(); view && after && !_o->IsDescendantOf(ui))
                _check.Report(*view, "",
                              "this view is drawn over the room's buttons [" + ui->Name() +
                                  "]: put the views before it (with the room shell: overrides: {\"Views\": "
                                  "{children: [...]}})");
            for (auto* c : _o->Children())
                walk(c);
        };
        walk(_room.Object());
    });
    _content.AddRule<EscItem>("item close-up", [](EscItem& _item, engine::ContentCheck& _check) {
        auto* pic = _item.itemPic.get();
        if (!pic)
            _check.Report(_item, "itemPic",
                          "an item needs its close-up picture (a RawImage below the item dialog's picsRoot)");
        else if (pic->texture.empty())
            _check.Report(_item, "itemPic",
                          "the item's close-up picture [" + pic->Object()->Name() + "] has no texture");
    });
    auto touch = [](engine::Component& _c, engine::ContentCheck& _check) {
        if (!HasTouchArea(*_c.Object()))
            _check.Report(_c, "",
                          "nothing here takes a tap: give the object a touch area (a NullImage, or a picture "
                          "with raycastTarget)");
    };
    _content.AddRule<EscGimmickSwitch>(
        "switch positions", [](EscGimmickSwitch& _g, engine::ContentCheck& _check) {
            for (size_t i = 0; i < _g.switches.size(); ++i) {
                auto& s = _g.switches[i];
                int positions = int(s.images.size());
                for (auto [what, value] : {std::pair{"answer", s.answer}, std::pair{"initial", s.initial}})
                    if (value < 0 || value >= positions)
                        _check.Report(_g, "switches",
                                      "switches[" + std::to_string(i) + "]." + what + " " +
                                          std::to_string(value) + " can never be shown: the dial has " +
                                          std::to_string(positions) + " pictures (positions 0 to " +
                                          std::to_string(positions - 1) + ")");
            }
        });
    _content.AddRule<EscGimmickSwap>("swap pieces", [](EscGimmickSwap& _g, engine::ContentCheck& _check) {
        std::vector<int32_t> answers, initials;
        for (size_t i = 0; i < _g.items.size(); ++i) {
            auto& s = _g.items[i];
            const std::string slot = "items[" + std::to_string(i) + "]";
            if (!s.button)
                _check.Report(_g, "items", slot + " has no button: every slot needs one to be tapped");
            const int pieces = int(s.images.size());
            for (auto [what, value] : {std::pair{"answer", s.answer}, std::pair{"initial", s.initial}})
                if (value < 0 || value >= pieces)
                    _check.Report(_g, "items",
                                  slot + "." + what + " " + std::to_string(value) +
                                      " has no picture: the slot has " + std::to_string(pieces) +
                                      " images (pieces 0 to " + std::to_string(pieces - 1) + ")");
            answers.push_back(s.answer);
            initials.push_back(s.initial);
        }
        std::sort(answers.begin(), answers.end());
        std::sort(initials.begin(), initials.end());
        if (answers != initials)
            _check.Report(_g, "items",
                          "the answers are not the initial pieces rearranged: swapping can never solve it");
    });
    _content.AddRule<EscGimmickLetter>(
        "wheel characters", [](EscGimmickLetter& _g, engine::ContentCheck& _check) {
            const char* range =
                _g.letterType == EscGimmickLetter::LetterType::Number ? "a digit 0 to 9" : "a capital A to Z";
            for (size_t i = 0; i < _g.letters.size(); ++i) {
                auto& l = _g.letters[i];
                for (auto [what, value] : {std::pair{"answer", &l.answer}, std::pair{"initial", &l.initial}})
                    if (!EscGimmickLetter::IsLetterOf(_g.letterType, *value))
                        _check.Report(_g, "letters",
                                      "letters[" + std::to_string(i) + "]." + what + " [" + *value +
                                          "] is not one character the wheel turns through (" + range + ")");
            }
        });
    _content.AddRule<EscGimmickLetterFree>(
        "free-text answer", [](EscGimmickLetterFree& _g, engine::ContentCheck& _check) {
            if (_g.answer.empty())
                _check.Report(_g, "answer", "an empty answer opens the lock as soon as the field is empty");
            auto* field = _g.inputLetter.get();
            if (!field) {
                _check.Report(_g, "inputLetter", "the lock needs the input field the player types into");
                return;
            }
            const size_t length = engine::ui::Utf16Length(_g.answer);
            if (field->characterLimit > 0 && length > size_t(field->characterLimit))
                _check.Report(_g, "answer",
                              "the answer is " + std::to_string(length) +
                                  " characters (UTF-16 units), longer than the "
                                  "field takes (characterLimit " +
                                  std::to_string(field->characterLimit) + "): it can never be typed");
        });
    _content.AddRule<EscHint>("hint ever shown", [](EscHint& _hint, engine::ContentCheck& _check) {
        if (_hint.SolvedFromTheStart())
            _check.Report(
                _hint, "gimmicks",
                "this hint counts as done from the start (no gimmick and no EscActionOnce set), so it is "
                "never shown: name the gimmicks or one-time actions that finish its puzzle");
    });
    _content.AddRule<EscHintAdDialog>("levelled hints", [](EscHintAdDialog& _dialog,
                                                           engine::ContentCheck& _check) {
        auto* root = _dialog.hintsRoot.get();
        if (!root) {
            _check.Report(_dialog, "hintsRoot", "the dialog needs the object its hints are below");
            return;
        }
        for (auto* hint : root->GetComponentsInChildren<EscHint>(true))
            if (!dynamic_cast<EscHintAd*>(hint))
                _check.Report(*hint, "",
                              "a plain EscHint below a levelled dialog's hints is never shown: make it an "
                              "EscHintAd with its levels in messages");
    });
    _content.AddRule<EscSystem>("hint button", [](EscSystem& _room, engine::ContentCheck& _check) {
        auto* button = _room.hintButton.get();
        if (!button) return;
        // A button the room puts away (with its panel) is not one the player can tap.
        for (auto* o = button->Object(); o && o != _room.Object(); o = o->Parent())
            if (!o->ActiveSelf()) return;
        for (auto& call : button->onClick.calls)
            if (dynamic_cast<EscHintDialog*>(call.target.get()) && call.method == "Open") return;
        _check.Report(
            _room, "hintButton",
            "the hint button opens nothing: bind its onClick to a hint dialog's Open (the room shell "
            "does), or put the button away ({active: false})");
    });
    _content.AddRule<EscArticle>("article touch area", touch);
    // A thing that looks tappable and does nothing is the player's dead end: an article is wired to what
    // it does, or names the room's default line itself.
    _content.AddRule<EscArticle>("article action", [](EscArticle& _a, engine::ContentCheck& _check) {
        bool acts = _a.mode == EscArticle::Mode::Action ? bool(_a.action) : (_a.trueAction || _a.falseAction);
        // An action written but not found is reported as the dangling reference it is.
        const engine::ContentOrigin* origin = _check.OriginOf(&_a);
        for (const char* f : {"action", "trueAction", "falseAction"})
            acts = acts || (origin && origin->fields.count(f));
        if (!acts && HasTouchArea(*_a.Object()))
            _check.Report(
                _a, "",
                "this article has a touch area and no action: a tap on it only ever says the room's "
                "default line; give it an action, or name the line on purpose (action: "
                "\"InertLine\")");
    });
    _content.AddRule<EscToggle>("toggle touch area", touch);
    // Laid out on the 1920 x 1080 canvas as the escape scene shows the room: a touch area no tap can reach,
    // or one too small for a finger on a phone; a text too small to read there, or too long for its box.
    _content.AddRule<EscSystem>("touch areas a finger can reach", [](EscSystem& _room,
                                                                     engine::ContentCheck& _check) {
        const float w = float(VirtualScreen::width), h = float(VirtualScreen::height);
        auto number = [](float _v) { return std::to_string(int(std::lround(_v))); };
        std::function<void(engine::SceneObject*, const engine::ui::Placement&)> walk =
            [&](engine::SceneObject* _o, const engine::ui::Placement& _parent) {
                engine::ui::Placement p = engine::ui::ChildPlacement(_parent, _o);
                engine::Component* tapped = _o->GetComponent<EscArticle>();
                if (!tapped) tapped = _o->GetComponent<EscToggle>();
                if (!tapped) tapped = _o->GetComponent<engine::ui::Button>();
                if (tapped && HasTouchArea(*_o)) {
                    engine::Rect r = p.ScreenRect();
                    if (!(r.width > 0) || !(r.height > 0))
                        _check.Report(*tapped, "",
                                      "this touch area has no size (" + number(r.width) + " x " +
                                          number(r.height) + "): no tap can reach it");
                    else if (r.xMax() <= 0 || r.x >= w || r.yMax() <= 0 || r.y >= h)
                        _check.Report(*tapped, "",
                                      "this touch area lies outside the " + number(w) + " x " + number(h) +
                                          " screen (from " + number(r.x) + ", " + number(r.y) + " to " +
                                          number(r.xMax()) + ", " + number(r.yMax()) +
                                          "): no tap can reach it");
                    else if (float side = std::min(r.width, r.height); side < Phone::MinTouchUnits())
                        _check.Report(*tapped, "",
                                      "this touch area is " + Millimetres(side * Phone::MmPerUnit()) +
                                          " mm on its short side on a phone (" + Phone::Name() +
                                          "): a finger needs " + Millimetres(Phone::kMinTouchMm) + " mm (" +
                                          number(std::ceil(Phone::MinTouchUnits())) +
                                          " units of the 1920 x 1080 screen)");
                }
                if (auto* text = _o->GetComponent<engine::ui::Text>()) {
                    const float em = text->fontSize * p.scale.y;
                    if (em * Phone::kCapHeightPerEm < Phone::MinCapUnits())
                        _check.Report(
                            *text, "fontSize",
                            "this text's capitals are " +
                                Millimetres(em * Phone::kCapHeightPerEm * Phone::MmPerUnit()) +
                                " mm high on a phone (" + Phone::Name() + "): reading needs " +
                                Millimetres(Phone::kMinCapMm) + " mm (fontSize " +
                                number(std::ceil(Phone::MinCapUnits() / Phone::kCapHeightPerEm / p.scale.y)) +
                                " or more)");
                    CheckTextFits(*text, p, _check);
                }
                for (auto* c : _o->Children())
                    walk(c, p);
            };
        engine::ui::Placement screen;
        screen.size = {w, h};
        screen.inCanvas = true;
        walk(_room.Object(), screen);
    });
    // What the room offers a player, read from its references: a view nothing leads to is dead content.
    _content.AddRule<EscSystem>("views nothing leads to", [](EscSystem& _room, engine::ContentCheck& _check) {
        std::set<const engine::Component*> ledTo;
        _check.ForEachReference([&](engine::Component& _from, engine::SceneObject*, engine::Component* _to) {
            if (_to && _to != &_from) ledTo.insert(_to);
        });
        for (auto* view : _room.GetComponentsInChildren<EscActionView>(true))
            if (!ledTo.count(view))
                _check.Report(*view, "",
                              "no button, action or view leads to this view: a player never sees it");
    });
    // A lock that wants an item no spot in the room gives can never be solved. The givers: a spot that
    // gives its item, and a slot that holds one from the start.
    _content.AddRule<EscSystem>("items nothing gives", [](EscSystem& _room, engine::ContentCheck& _check) {
        std::set<const EscItem*> given;
        for (auto* g : _room.GetComponentsInChildren<EscGimmickGetItem>(true))
            given.insert(g->getItem.get());
        for (auto* g : _room.GetComponentsInChildren<EscGimmickToggleItem>(true))
            given.insert(g->defaultItem.get());
        for (auto* lock : _room.GetComponentsInChildren<EscGimmickUseItem>(true))
            for (size_t i = 0; i < lock->answerItems.size(); ++i)
                if (auto* item = lock->answerItems[i].item.get(); item && !given.count(item))
                    _check.Report(*lock, "answerItems",
                                  "answerItems[" + std::to_string(i) + "] wants the item [" +
                                      item->Object()->Name() +
                                      "] that nothing in the room gives (no EscGimmickGetItem has it as "
                                      "getItem): the lock can never be solved");
    });
    // Every room file keeps its save keys: judged by itself, even where a chapter includes it.
    _content.AddFileRule("save keys", &EscSaveKeys::CheckRoom);
}

} // namespace game
