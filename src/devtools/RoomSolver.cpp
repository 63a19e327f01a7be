/*
 * Plays a room in a World through queued input and searches the states it can reach for a way to
 * its end action. Boot starts the room in the preview and must succeed first, as it sets the
 * pointers the other methods use. Run then takes a stored state, restores it, makes the moves open
 * there, lets the room settle and stores what is new; links between the states give the way out
 * and the dead ends. Replay plays such a way again and records its inputs for ScriptText, and
 * PuzzlesEveryWayPasses repeats the search with one puzzle forbidden at a time.
 */
#include "devtools/RoomSolver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "data/Json.h"
#include "devtools/SceneRoomPreview.h"
#include "engine/core/Content.h"
#include "engine/core/Keys.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"
#include "escape/EscActionView.h"
#include "escape/EscDialogs.h"
#include "escape/EscItem.h"
#include "escape/EscModalDialog.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSaveKeys.h"
#include "escape/EscSystem.h"
#include "escape/gimmicks/EscItemGimmicks.h"
#include "escape/gimmicks/EscLetterGimmicks.h"
#include "escape/gimmicks/EscSwapGimmick.h"
#include "escape/gimmicks/EscSwitchGimmicks.h"
#include "frame/SceneInitialize.h"
#include "frame/SceneNames.h"
#include "frame/SceneSequence.h"
#include "frame/UIForeground.h"
#include "frame/VirtualScreen.h"
#include "story/EscQuizDialog.h"
#include "story/EscTalkDialog.h"

namespace game {

namespace {

using engine::SceneObject;

// Game seconds a move may take to come to rest (a talk of many lines read through, a long effect).
constexpr int kSettleFrames = 60 * 180;
// Frames between the reading taps of a dialog: past its fades, as a quick reader's.
constexpr int kReadEvery = 6;

// Built from the object upwards to the scene's top, such as "/Canvas/Room/Door"; null gives an
// empty path. World::FindPath is given paths in this form.
std::string PathOf(const SceneObject* _o) {
    std::string path;
    for (; _o; _o = _o->Parent())
        path = "/" + _o->Name() + path;
    return path;
}

// The path below the room's root object, as save keys and authors name things.
std::string RoomPathOf(const SceneObject* _o, const SceneObject* _root) {
    // The root itself comes out as "/". An object that is not below the root gets its full path,
    // since the walk then ends at the top of the scene.
    std::string path;
    for (; _o && _o != _root; _o = _o->Parent())
        path = "/" + _o->Name() + path;
    return path.empty() ? "/" : path;
}

// An object counts as below itself, so a button on the dialog's own object is covered as well as
// the buttons inside it.
bool IsBelow(const SceneObject* _o, const SceneObject* _ancestor) {
    for (; _o; _o = _o->Parent())
        if (_o == _ancestor) return true;
    return false;
}

std::string Plural(size_t _n, const char* _one, const char* _many) {
    return std::to_string(_n) + " " + (_n == 1 ? _one : _many);
}

// A lock: a gimmick whose answer is entered on its own buttons, one move for the whole answer.
struct Lock {
    EscGimmick* gimmick = nullptr;
    std::vector<SceneObject*> buttons; // every button it owns
};

// One state of the search: what a save records, and an open item close-up.
// One state of the search: what a save records, and an open item close-up.
struct Node {
    EscSaveCache::Snapshot snapshot;
    std::string closeUp;  // the item's path in the room, or empty
    std::string progress; // the puzzles solved and the items held
    int score = 0;        // how many of them
    // Place of the state it was first reached from in Run's list; the start keeps -1.
    int parent = -1;
    std::vector<SolveStep> way;      // the move from the parent
    std::vector<std::string> solved; // the puzzles it solved
    // Set when the move ran the end action. Such a state is stored but not queued, so no moves are
    // tried from it.
    bool ends = false;
    // Places of the states its moves led to, known ones included. Unreached follows these
    // backwards, where parent alone would hide the other ways into a state.
    std::vector<int> next;
};

} // namespace

std::string SolveFault::Text() const {
    if (file.empty()) return message;
    return file + (line > 0 ? ":" + std::to_string(line) : "") + ": " + message;
}

std::string SolveReport::Text() const {
    char seconds_[32];
    std::snprintf(seconds_, sizeof seconds_, "%.2f", seconds);
    std::string out = room + ": " + Plural(states, "state", "states") + " explored in " + seconds_ + " s, " +
                      Plural(moves, "move", "moves") + " tried" +
                      (complete ? "" : " (stopped short: " + stopped + ")") + "\n";
    // A room that did not start gets neither a way out nor "no way out found", as nothing was
    // searched; its faults say why.
    if (cleared) {
        out += "way out: " + Plural(way.size(), "move", "moves") + ", " +
               Plural(puzzles.size(), "puzzle", "puzzles") + " on it\n";
        for (size_t i = 0; i < puzzles.size(); ++i)
            out += "  " + std::to_string(i + 1) + ". " + puzzles[i] + "\n";
    } else if (started) {
        out += "no way out found\n";
    }
    for (const auto& f : faults)
        out += f.Text() + "\n";
    return out;
}

struct RoomSolver::Impl {
    engine::World& world;
    std::string room;
    SolveLimits limits;
    EscSystem* sys = nullptr;
    EscSaveCache* cache = nullptr;
    engine::ui::UiSystem* ui = nullptr;
    SceneObject* root = nullptr;
    // Where Record writes, or null to record nothing. It points into a step's own list, so it has
    // to be set again or cleared before that step is moved.
    std::vector<SolveInput>* recording = nullptr;
    std::set<SceneObject*> notPlain;
    // Objects of the room's modal dialogs. Buttons below them are not moves, since Settle reads
    // the dialogs through.
    std::vector<SceneObject*> dialogsShut;
    std::vector<SceneObject*> items; // the item bar's slots
    std::vector<EscGimmick*> gimmicks;
    std::set<const EscGimmick*> solvedEver; // in some state the search reached
    std::set<std::string> itemKeys;         // their save keys
    // Filled once in FindTappables: a Move can point into this list, which must not grow while
    // moves are in use.
    std::vector<Lock> locks;
    std::vector<SolveFault> faults;

    Impl(engine::World& _world, std::string _room, SolveLimits _limits)
        : world(_world), room(std::move(_room)), limits(_limits) {}

    // ---- playing

    void Frame() { world.Step(); }
    // The time the world will show in the frame that takes the queued input: one frame past now,
    // so 2 s at 60 frames a second gives about 2.017. Record therefore has to run before Frame.
    double NextTime() const { return world.GetTime().time + 1.0 / world.GetTime().targetFrameRate; }
    void Record(std::string _tap, std::string _text, std::string _key) {
        if (recording) recording->push_back({std::move(_tap), std::move(_text), std::move(_key), NextTime()});
    }

    // Where a finger taps the object: its centre, else the first point of a grid over it that no other
    // thing covers; none when every point is covered.
    std::optional<engine::Vec2> TapPoint(SceneObject* _o) const {
        if (!_o || !_o->ActiveInHierarchy() || !ui) return std::nullopt;
        if (!engine::ui::TapFault(_o).empty()) return std::nullopt;
        const engine::Rect r = engine::ui::PlacementOf(_o).ScreenRect();
        // The thing hit is often a picture or text inside the object, so the walk goes up from it.
        // Meeting another button or input field first means that one takes the tap, though it lies
        // inside the object.
        auto reaches = [&](engine::Vec2 _p) {
            auto* hit = ui->Raycast(_p);
            for (SceneObject* h = hit ? hit->Object() : nullptr; h; h = h->Parent()) {
                if (h == _o) return true;
                if (h->GetComponent<engine::ui::Button>() || h->GetComponent<engine::ui::InputField>())
                    return false;
            }
            return false;
        };
        if (reaches(r.center())) return r.center();
        // Points in the middle of 25 equal cells: an object 100 wide is tried at 10, 30, 50, 70
        // and 90 across. Points off the screen are passed over, as no finger gets there.
        constexpr int kGrid = 5;
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) {
                engine::Vec2 p{r.x + r.width * (float(i) + 0.5f) / kGrid,
                               r.y + r.height * (float(j) + 0.5f) / kGrid};
                if (p.x >= 0 && p.y >= 0 && p.x < float(engine::platform::Screen::Width()) &&
                    p.y < float(engine::platform::Screen::Height()) && reaches(p))
                    return p;
            }
        return std::nullopt;
    }

    // A finger's tap on the object, taken in one frame; true when it reached the object.
    bool Tap(SceneObject* _o) {
        auto point = TapPoint(_o);
        if (!point) return false;
        const engine::Vec2 centre = engine::ui::PlacementOf(_o).ScreenRect().center();
        // A tap on the centre can be recorded by the object's path. When only another point is
        // free, the press and release are queued at that point and recorded by coordinates,
        // because a tap by name would land on whatever covers the centre.
        if (point->x == centre.x && point->y == centre.y) {
            engine::ui::QueueTap(world, _o);
            Record(PathOf(_o), {}, {});
        } else {
            engine::InputEvent down;
            down.type = engine::InputEvent::Type::PointerDown;
            down.position = *point;
            engine::InputEvent up = down;
            up.type = engine::InputEvent::Type::PointerUp;
            world.QueueInput(down);
            world.QueueInput(up);
            Record({}, {}, {});
            if (recording) {
                // In the canvas's coordinates, as a script gives a point.
                const auto& area = VirtualScreen::screenSize;
                auto& in = recording->back();
                in.atPoint = true;
                // From screen pixels to the virtual screen: with an area 1280 wide starting at 0
                // and a virtual width of 640, pixel 320 becomes 160.
                in.x = std::round((point->x - area.x) * float(VirtualScreen::width) / area.width);
                in.y = std::round((point->y - area.y) * float(VirtualScreen::height) / area.height);
                in.tap = PathOf(_o); // what it is for, in the script's comment
            }
        }
        // The frame has to run before TookTap is asked, since it is the frame that hands the
        // queued input to the object.
        Frame();
        return engine::ui::TookTap(world, _o);
    }
    void Text(const std::string& _text) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::TextInput;
        e.text = _text;
        world.QueueInput(e);
        Record({}, _text, {});
        Frame();
    }
    void Key(int _key, const std::string& _name) {
        engine::ui::QueueKey(world, _key);
        Record({}, {}, _name);
        Frame();
    }

    // An end is seen as a count above ends, which Restart lifts to the present count, so that the
    // next end shows up again.
    bool Ended() const { return sys && sys->EndCount() > ends; }
    int ends = 0;

    static bool Showing(const engine::Component* _dialog) {
        auto* d = dynamic_cast<const EscModalDialog*>(_dialog);
        return d && d->IsShowing();
    }

    // What a reader taps next in the dialog on screen, or none while no dialog asks for it.
    SceneObject* ReadingTap() const {
        if (auto* q = dynamic_cast<EscQuizDialog*>(sys->quizDialog.get()); q && q->IsShowing()) {
            // A quiz that asks is given its right answer; in its other modes, or when the index
            // has no button, the dialog's own button is tapped. The quiz comes before talk and
            // message, so one dialog is served at a time.
            if (q->mode == EscQuizDialog::Mode::Answer && q->answerIndex >= 0 &&
                size_t(q->answerIndex) < q->buttons.size())
                if (auto* b = q->buttons[size_t(q->answerIndex)].get()) return b->Object();
            return q->button ? q->button->Object() : nullptr;
        }
        if (auto* t = dynamic_cast<EscTalkDialog*>(sys->talkDialog.get()); t && t->IsShowing())
            return t->button ? t->button->Object() : nullptr;
        if (auto* m = sys->messDialog.get(); m && m->IsShowing())
            return m->button ? m->button->Object() : nullptr;
        return nullptr;
    }

    // At rest means that the cache waits for no action or gimmick, no dialog shows, touches are
    // not blocked, no swap is moving and no fade or scene change runs. A state taken earlier would
    // record the room halfway through an effect.
    bool Quiet() const {
        if (!sys || !cache) return false;
        if (cache->waitAction || cache->waitGimmick) return false;
        if (Showing(sys->messDialog.get()) || Showing(sys->talkDialog.get()) ||
            Showing(sys->quizDialog.get()))
            return false;
        if (auto* b = sys->blockTouch.get(); b && b->ActiveInHierarchy()) return false;
        for (auto& l : locks)
            if (auto* s = dynamic_cast<EscGimmickSwap*>(l.gimmick); s && s->Swapping()) return false;
        return !UIForeground::isFade() && !SceneSequence::sceneChanging();
    }

    // Plays on until the room is at rest, reading every dialog through; false when it never is.
    bool Settle() {
        // Rest counts after three quiet frames in a row, so a single quiet frame between two
        // effects does not end the wait. The limit is 60 * 180 = 10800 frames, or 180 s of game
        // time at 60 frames a second.
        int quiet = 0, sinceTap = 0;
        for (int f = 0; f < kSettleFrames; ++f) {
            if (Ended()) return true;
            if (Quiet()) {
                if (++quiet >= 3) return true;
            } else {
                quiet = 0;
            }
            if (++sinceTap >= kReadEvery) {
                if (auto* next = ReadingTap(); next && next->ActiveInHierarchy()) {
                    sinceTap = 0;
                    Tap(next);
                    continue;
                }
            }
            Frame();
        }
        return false;
    }

    // ---- the room

    bool Boot(std::string& _error) {
        auto& content = world.GetContent();
        // Switched on before the room is read: Fault and FieldFault ask for the file and line a
        // thing came from.
        content.KeepOrigins(true);
        if (!SceneRoomPreview::UseRoom(content, room, _error)) return false;
        SceneInitialize::firstScene = scenes::RoomPreview;
        // With a fixed seed the answers are shuffled alike in the search, in Replay and under the
        // --quiz-seed that ScriptText writes, so a recorded tap meets the same answer.
        EscQuizDialog::SeedShuffle(RoomSolver::QuizSeed);
        if (!world.LoadSceneNow(scenes::Initialize, engine::LoadMode::Single)) {
            _error = "the first scene could not be loaded";
            return false;
        }
        ui = world.GetSystem<engine::ui::UiSystem>();
        // The boot, the title's skip and the preview's fade-in: a few seconds of game time.
        for (int f = 0; f < 60 * 30; ++f) {
            // Up to 1800 frames, left as soon as the preview shows a view of a room whose cache is
            // tied to it. Running out is no error here; the test after the waits decides.
            Frame();
            auto* s = EscSystem::instance.get();
            auto* c = EscSaveCache::instance.get();
            if (s && c && s->Initialized() && c->escSystem.get() == s &&
                SceneSequence::nowScene() == scenes::RoomPreview && s->ActiveView())
                break;
        }
        // The preview starts the room a moment after it is up (the saved record or the start view).
        for (int f = 0; f < 30; ++f)
            Frame();
        sys = EscSystem::instance.get();
        cache = EscSaveCache::instance.get();
        if (!sys || !cache || cache->escSystem.get() != sys) {
            _error = "the room did not start in the preview (see its content errors with --check)";
            return false;
        }
        root = sys->Object();
        // Sorts the saved objects by what their state means to the search: a talk history is left
        // out of the keys altogether, an item is compared without its selection.
        for (const auto& [key, esc] : cache->DicEsc())
            if (dynamic_cast<EscTalkHistory*>(esc.get()))
                recordsOnly.emplace(key);
            else if (dynamic_cast<EscItem*>(esc.get()))
                itemKeys.emplace(key);
        // Saves of the search stay in memory: states are taken and given back through the cache.
        cache->autoSave = false;
        cache->StopAutoSave();
        FindTappables();
        return true;
    }

    // Gathers, hidden objects included, what stays the same for the whole search: locks with their
    // buttons, item slots, gimmicks and dialogs. It needs root and sys, so Boot calls it last.
    void FindTappables() {
        std::vector<SceneObject*> shut;
        for (auto* d : root->GetComponentsInChildren<EscModalDialog>(true))
            shut.push_back(d->Object());
        std::set<SceneObject*> shell;
        for (auto* b : {sys->menuButton.get(), sys->hintButton.get(), sys->logButton.get()})
            if (b) shell.insert(b->Object());
        auto addLock = [&](EscGimmick* _g, std::vector<engine::ui::Button*> _buttons) {
            Lock l{_g, {}};
            for (auto* b : _buttons)
                if (b) l.buttons.push_back(b->Object());
            locks.push_back(std::move(l));
        };
        for (auto* g : root->GetComponentsInChildren<EscGimmickSwitch>(true)) {
            std::vector<engine::ui::Button*> bs;
            for (auto& s : g->switches)
                bs.insert(bs.end(), {s.button.get(), s.buttonR.get()});
            addLock(g, bs);
        }
        for (auto* g : root->GetComponentsInChildren<EscGimmickLetter>(true)) {
            std::vector<engine::ui::Button*> bs;
            for (auto& l : g->letters)
                bs.insert(bs.end(), {l.plusButton.get(), l.minusButton.get()});
            addLock(g, bs);
        }
        for (auto* g : root->GetComponentsInChildren<EscGimmickSwap>(true)) {
            std::vector<engine::ui::Button*> bs;
            for (auto& i : g->items)
                bs.push_back(i.button.get());
            addLock(g, bs);
        }
        for (auto* g : root->GetComponentsInChildren<EscGimmickSignal>(true)) {
            std::vector<engine::ui::Button*> bs;
            for (auto& s : g->signals)
                bs.push_back(s.button.get());
            addLock(g, bs);
        }
        for (auto* g : root->GetComponentsInChildren<EscGimmickLetterFree>(true)) {
            // The field takes the place of a button. Without one the list stays empty, LockShown
            // is false and the lock is not offered as a move.
            Lock l{g, {}};
            if (auto* field = g->inputLetter.get()) l.buttons.push_back(field->Object());
            locks.push_back(std::move(l));
        }
        for (auto& ref : sys->items)
            if (auto* i = ref.get()) items.push_back(i->Object());
        gimmicks = root->GetComponentsInChildren<EscGimmick>(true);
        // A lock's buttons are kept out of the plain taps because its answer is entered as one
        // move. Tapped singly, four dials of ten positions would open up 10 * 10 * 10 * 10 = 10000
        // settings to search.
        for (auto& l : locks)
            notPlain.insert(l.buttons.begin(), l.buttons.end());
        notPlain.insert(items.begin(), items.end());
        notPlain.insert(shell.begin(), shell.end());
        dialogsShut = std::move(shut);
    }

    // The buttons shown now that are tapped on their own: not a lock's, an item's, the shell's menu,
    // hint and log buttons, nor inside a dialog (read through by Settle). A thing that makes its own
    // button makes it when it is first shown, so they are looked for each time.
    std::vector<SceneObject*> Plain() const {
        std::vector<SceneObject*> plain;
        for (auto* b : root->GetComponentsInChildren<engine::ui::Button>(false)) {
            SceneObject* o = b->Object();
            if (notPlain.count(o)) continue;
            if (std::any_of(dialogsShut.begin(), dialogsShut.end(),
                            [&](SceneObject* _d) { return IsBelow(o, _d); }))
                continue;
            plain.push_back(o);
        }
        return plain;
    }

    // A tap can reach the object's own handler, and it takes taps.
    bool Reachable(SceneObject* _o) const {
        if (!_o || !_o->ActiveInHierarchy()) return false;
        // Something without a Button, such as a lock's input field, is judged by its tap point
        // alone.
        if (auto* b = _o->GetComponent<engine::ui::Button>(); b && (!b->interactable || !b->Enabled()))
            return false;
        return TapPoint(_o).has_value();
    }

    // One reachable button is enough, even where others are covered. A solved lock is no longer
    // offered.
    bool LockShown(const Lock& _l) const {
        if (_l.gimmick->flag || !_l.gimmick->Object()->ActiveInHierarchy()) return false;
        return std::any_of(_l.buttons.begin(), _l.buttons.end(),
                           [&](SceneObject* _b) { return Reachable(_b); });
    }

    // Enters the lock's answer from what it shows now.
    void EnterAnswer(const Lock& _l) {
        auto between = [&] {
            for (int i = 0; i < 3; ++i)
                Frame();
        };
        if (auto* g = dynamic_cast<EscGimmickSwitch*>(_l.gimmick)) {
            for (auto& s : g->switches) {
                int n = int(s.images.size());
                if (n <= 0 || s.answer < 0 || s.answer >= n) continue;
                // Steps forward to the answer, wrapped into 0 to n - 1; the shorter way round is
                // taken if its button exists. With ten positions, 8 to 1 is ((1 - 8) % 10 + 10) %
                // 10 = 3 forward; 1 to 8 is 7 forward, so 3 taps back.
                int up = ((s.answer - s.variable) % n + n) % n;
                bool forward = s.button && (up <= n - up || !s.buttonR);
                auto* b = forward ? s.button.get() : s.buttonR.get();
                for (int k = forward ? up : n - up; k > 0 && b; --k) {
                    Tap(b->Object());
                    between();
                }
            }
        } else if (auto* g = dynamic_cast<EscGimmickLetter*>(_l.gimmick)) {
            const bool alpha = g->letterType == EscGimmickLetter::LetterType::Alphabet;
            const int n = alpha ? 26 : 10;
            const char32_t first = alpha ? U'A' : U'0';
            for (auto& l : g->letters) {
                if (!EscGimmickLetter::IsLetterOf(g->letterType, l.answer)) continue;
                int want = int(EscGimmickLetter::CharOf(l.answer) - first);
                int now = int(l.variable) - int(first);
                // A wheel that shows something outside its range is counted from its first letter.
                // The steps are then found as for a dial: from Y (24) to B (1) of 26 letters is 3
                // forward, by way of Z and A.
                if (now < 0 || now >= n) now = 0;
                int up = ((want - now) % n + n) % n;
                bool forward = l.plusButton && (up <= n - up || !l.minusButton);
                auto* b = forward ? l.plusButton.get() : l.minusButton.get();
                for (int k = forward ? up : n - up; k > 0 && b; --k) {
                    Tap(b->Object());
                    between();
                }
            }
        } else if (auto* g = dynamic_cast<EscGimmickSwap*>(_l.gimmick)) {
            // Puts the places right from the first on. Earlier places are already right, so the
            // wanted piece is looked for among later ones only: 3, 1, 2 with the answer 1, 2, 3
            // becomes 1, 3, 2 and then 1, 2, 3. Two taps exchange two pieces.
            for (size_t i = 0; i < g->items.size() && !g->flag; ++i) {
                if (g->items[i].variable == g->items[i].answer) continue;
                for (size_t j = i + 1; j < g->items.size(); ++j) {
                    if (g->items[j].variable != g->items[i].answer) continue;
                    if (g->items[i].button) Tap(g->items[i].button->Object());
                    between();
                    if (g->items[j].button) Tap(g->items[j].button->Object());
                    // The next round reads the pieces as they lie, so the exchange has to be over
                    // first; 120 frames is the most it is given.
                    for (int f = 0; f < 120 && g->Swapping(); ++f)
                        Frame();
                    between();
                    break;
                }
            }
        } else if (auto* g = dynamic_cast<EscGimmickSignal*>(_l.gimmick)) {
            for (int index : g->AnswerSequence()) {
                if (index < 0 || size_t(index) >= g->signals.size() || !g->signals[size_t(index)].button)
                    break;
                Tap(g->signals[size_t(index)].button->Object());
                between();
            }
        } else if (auto* g = dynamic_cast<EscGimmickLetterFree*>(_l.gimmick)) {
            if (!g->inputLetter) return;
            // The field is tapped before the text is queued, so that it is the one being edited.
            Tap(g->inputLetter->Object());
            between();
            Text(g->answer);
            if (g->isOnEndEdit) Key(engine::KeyFromName("Return"), "Return");
        }
    }

    // ---- states

    std::string CloseUp() const {
        auto* d = sys->itemDialog.get();
        if (!d || !d->isOpen() || !d->item) return {};
        return RoomPathOf(d->item->Object(), root);
    }

    // The progress text lists each gimmick as 1 or 0 and then each item's count: the first of two
    // puzzles solved, with one item held and one not, gives "10,1,0" and a score of 2. A count of
    // 3 adds 1 to the score, as it is one item held.
    Node Take() const {
        Node n;
        n.snapshot = cache->Take();
        n.closeUp = CloseUp();
        for (auto* g : gimmicks) {
            n.progress += g->flag ? '1' : '0';
            n.score += g->flag ? 1 : 0;
        }
        for (auto* i : items) {
            int count = i->GetComponent<EscItem>()->count;
            n.progress += "," + std::to_string(count);
            n.score += count > 0 ? 1 : 0;
        }
        return n;
    }

    // Saved states that only record what was seen (the talk log) and change nothing the player can do
    // next: two states apart only in them are one state of the search.
    std::set<std::string> recordsOnly;

    std::string KeyOf(const Node& _n) const {
        std::string key;
        for (const auto& [k, v] : _n.snapshot.states.items())
            if (!recordsOnly.count(k)) key += k + "=" + Json::Write(v) + "\n";
        return key + _n.snapshot.view + "\n" + _n.closeUp;
    }

    // The snapshot does not hold the close-up, so it is opened or closed here, after the cache has
    // put the states back. The frame lets the room show them before moves are looked for.
    void Restore(const Node& _n) {
        cache->Restore(_n.snapshot);
        if (auto* d = sys->itemDialog.get()) {
            EscItem* item = nullptr;
            if (!_n.closeUp.empty())
                if (auto* o = world.FindPath(PathOf(root) + _n.closeUp)) item = o->GetComponent<EscItem>();
            if (item)
                d->Open(item);
            else if (d->isOpen())
                d->Close();
        }
        Frame();
    }

    // A tap; an item picked up first (used on the tapped thing, or looked at when it is the item
    // itself); or a lock's whole answer.
    struct Move {
        SceneObject* tap = nullptr;
        // Tapped first unless already picked up; the same object as tap when the item is to be
        // looked at.
        SceneObject* item = nullptr;
        const Lock* lock = nullptr;
        std::string label;
    };

    // Lists the moves in the state on screen. With five plain things, one of them taking items,
    // and two items held, there are 5 taps, 2 uses and 2 looks, plus one move for each lock shown.
    std::vector<Move> MovesHere() const {
        std::vector<Move> moves;
        std::vector<SceneObject*> held;
        for (auto* i : items) {
            if (i->GetComponent<EscItem>()->count > 0 && Reachable(i)) held.push_back(i);
        }
        for (auto* c : Plain()) {
            if (!Reachable(c)) continue;
            moves.push_back({c, nullptr, nullptr, "tap " + RoomPathOf(c, root)});
            if (c->GetComponent<EscGimmickUseItem>() || c->GetComponent<EscGimmickToggleItem>())
                for (auto* i : held)
                    moves.push_back(
                        {c, i, nullptr, "use " + RoomPathOf(i, root) + " on " + RoomPathOf(c, root)});
        }
        for (auto* i : held)
            moves.push_back({i, i, nullptr, "look at " + RoomPathOf(i, root)});
        for (auto& l : locks)
            if (LockShown(l))
                moves.push_back({nullptr, nullptr, &l, "answer " + RoomPathOf(l.gimmick->Object(), root)});
        return moves;
    }

    // Makes the move; false when a tap of it did not reach its object.
    bool Make(const Move& _m) {
        // An answer counts as made whatever came of it: whether it opened the lock shows in the
        // state taken afterwards.
        if (_m.lock) {
            EnterAnswer(*_m.lock);
            return true;
        }
        if (_m.item) {
            auto* item = _m.item->GetComponent<EscItem>();
            // An item already picked up is not tapped again here, as the second tap is the one
            // that looks at it. Looking at an item is thus two taps, or one when it was selected.
            if (item && !item->selected && !Tap(_m.item)) return false;
            for (int i = 0; i < 3; ++i)
                Frame();
        }
        return Tap(_m.tap);
    }

    // The gimmicks solved between two states.
    std::vector<EscGimmick*> Solved(const std::set<EscGimmick*>& _before) const {
        std::vector<EscGimmick*> now;
        for (auto* g : root->GetComponentsInChildren<EscGimmick>(true))
            if (g->flag && !_before.count(g)) now.push_back(g);
        return now;
    }
    std::set<EscGimmick*> SolvedNow() const {
        std::set<EscGimmick*> s;
        for (auto* g : root->GetComponentsInChildren<EscGimmick>(true))
            if (g->flag) s.insert(g);
        return s;
    }

    // ---- faults

    void Fault(const void* _at, const std::string& _message) {
        SolveFault f;
        f.message = _message;
        // The origin gives file and line; a thing with none is reported under the room's file
        // without a line. A fault told already is dropped, since the search can meet it from many
        // states.
        if (auto* o = world.GetContent().OriginOf(_at)) {
            f.file = o->file;
            f.line = o->line;
        } else {
            f.file = room;
        }
        for (auto& had : faults)
            if (had.file == f.file && had.line == f.line && had.message == f.message) return;
        faults.push_back(std::move(f));
    }
    void FieldFault(const engine::Component* _c, const std::string& _field, const std::string& _message) {
        // Aims at the line of the field itself, and falls back to the component as a whole when no
        // origin is known for the field.
        if (auto* o = world.GetContent().OriginOf(_c)) {
            auto it = o->fields.find(_field);
            if (it != o->fields.end()) {
                faults.push_back({it->second.first, it->second.second, _message});
                return;
            }
        }
        Fault(_c, _message);
    }
    std::string Name(const engine::Component* _c) const { return "[" + RoomPathOf(_c->Object(), root) + "]"; }

    // Answers a lock can never show, found from its settings alone.
    void CheckAnswers() {
        // Works on the settings, not on what the locks show, so it can run before the first move.
        // A dial or wheel without buttons is no fault as long as it starts on its answer.
        for (auto& l : locks) {
            auto* c = l.gimmick;
            if (auto* g = dynamic_cast<EscGimmickSwitch*>(c)) {
                for (size_t i = 0; i < g->switches.size(); ++i) {
                    auto& s = g->switches[i];
                    int n = int(s.images.size());
                    if (s.answer < 0 || s.answer >= n)
                        FieldFault(c, "switches",
                                   "the dial lock " + Name(c) + " can never be opened: dial " +
                                       std::to_string(i) + " wants position " + std::to_string(s.answer) +
                                       " and shows only 0 to " + std::to_string(n - 1));
                    else if (!s.button && !s.buttonR && s.answer != s.initial)
                        FieldFault(c, "switches",
                                   "the dial lock " + Name(c) + " can never be opened: dial " +
                                       std::to_string(i) + " has no button to turn it to its answer");
                }
            } else if (auto* g = dynamic_cast<EscGimmickLetter*>(c)) {
                for (size_t i = 0; i < g->letters.size(); ++i) {
                    auto& w = g->letters[i];
                    if (!EscGimmickLetter::IsLetterOf(g->letterType, w.answer))
                        FieldFault(c, "letters",
                                   "the wheel lock " + Name(c) + " can never be opened: wheel " +
                                       std::to_string(i) + " wants [" + w.answer +
                                       "], which its wheel never shows");
                    else if (!w.plusButton && !w.minusButton && w.answer != w.initial)
                        FieldFault(c, "letters",
                                   "the wheel lock " + Name(c) + " can never be opened: wheel " +
                                       std::to_string(i) + " has no button to turn it to its answer");
                }
            } else if (auto* g = dynamic_cast<EscGimmickSwap*>(c)) {
                // Multisets, as the same piece can lie there twice: pieces 1, 1, 2 can't be
                // ordered into 1, 2, 2, though both hold only 1 and 2.
                std::multiset<int32_t> answers, pieces;
                for (auto& i : g->items) {
                    answers.insert(i.answer);
                    pieces.insert(i.initial);
                }
                if (answers != pieces)
                    FieldFault(
                        c, "items",
                        "the swap lock " + Name(c) +
                            " can never be opened: its answer is not an order of the pieces it starts with");
            } else if (auto* g = dynamic_cast<EscGimmickSignal*>(c)) {
                auto seq = g->AnswerSequence();
                bool ok = !seq.empty();
                for (int i : seq)
                    if (i < 0 || size_t(i) >= g->signals.size() || !g->signals[size_t(i)].button) ok = false;
                if (!ok)
                    FieldFault(c, "answer",
                               "the button sequence " + Name(c) + " can never be solved: its answer [" +
                                   g->answer + "] names a button it does not have (it has " +
                                   std::to_string(g->signals.size()) + ")");
            } else if (auto* g = dynamic_cast<EscGimmickLetterFree*>(c)) {
                auto* field = g->inputLetter.get();
                // The limit counts characters and the answer is UTF-8, so continuation bytes
                // (10xxxxxx) are left out: "é1" is three bytes and two characters. A limit of 0 or
                // less is no limit.
                size_t units = 0;
                for (unsigned char ch : g->answer)
                    if ((ch & 0xC0) != 0x80) ++units;
                if (g->answer.empty() || !field)
                    FieldFault(c, "answer",
                               "the text lock " + Name(c) +
                                   " can never be opened: it has no answer or no field");
                else if (field->characterLimit > 0 && units > size_t(field->characterLimit))
                    FieldFault(c, "answer",
                               "the text lock " + Name(c) + " can never be opened: its answer [" + g->answer +
                                   "] is longer than its field's limit of " +
                                   std::to_string(field->characterLimit) + " characters");
            }
        }
    }

    // Progress is the puzzles solved and the items held: what orders the search. The rest of what a
    // save records (displays, switches, lamps), the view and the close-up are where the player is.
    static const std::string& ProgressKey(const Node& _n) { return _n.progress; }
    // Joined to ProgressKey it is the key of a state in Run's index: two states with the same text
    // are searched once. The states, the view and the close-up stand on lines of their own, which
    // keeps them apart.
    std::string PlaceKey(const Node& _n) const {
        std::string key;
        for (const auto& [k, v] : _n.snapshot.states.items()) {
            if (recordsOnly.count(k)) continue;
            // Which item is picked up for use is where the player's hand is, not a place.
            if (itemKeys.count(k) && v.is_object()) {
                // Works on a copy: the node's snapshot keeps the selection, which Restore gives
                // back.
                JsonTree held = v;
                held.erase("selected");
                key += k + "=" + Json::Write(held) + "\n";
                continue;
            }
            key += k + "=" + Json::Write(v) + "\n";
        }
        return key + _n.snapshot.view + "\n" + _n.closeUp;
    }

    SolveReport Run() {
        SolveReport report;
        report.room = room;
        const auto start = std::chrono::steady_clock::now();
        // The limit is held against processor time, so other programs on the machine don't shorten
        // the search; the report gives the time on the clock.
        const std::clock_t cpuStart = std::clock();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        std::string error;
        if (!Boot(error)) {
            faults.push_back({room, 0, "the room could not be played: " + error});
            report.faults = faults;
            report.seconds = elapsed();
            return report;
        }
        report.started = true;
        const EscGimmick* forbidden = nullptr;
        // The name has to be a path below the room's root. An unknown one ends the run, as a
        // search with nothing forbidden would answer another question.
        if (!limits.forbid.empty()) {
            for (auto* g : gimmicks)
                if (RoomPathOf(g->Object(), root) == limits.forbid) forbidden = g;
            if (!forbidden) {
                faults.push_back({room, 0, "there is no puzzle [" + limits.forbid + "] to forbid"});
                report.faults = faults;
                report.seconds = elapsed();
                return report;
            }
        }
        CheckAnswers();
        if (!Settle()) Fault(sys, "the room never comes to rest after it starts");
        if (limits.fromStore && !cache->Resumed())
            faults.push_back(
                {room, 0, "the data folder holds no record of this room to resume (see the log)"});
        // Resumed from a store (--data-dir): every state it saved must find its object today.
        if (!cache->Orphans().empty()) {
            std::string keys;
            for (const auto& k : cache->Orphans())
                keys += (keys.empty() ? "" : ", ") + k;
            faults.push_back({EscSaveKeys::ListPath(room), 0,
                              "the resumed record's states find no object in the room: " + keys +
                                  " (renamed or moved? a \"renamed: OLD -> NEW\" line carries them over)"});
        }
        // Tested after settling, since a resumed record or the start itself can have solved it.
        if (forbidden && forbidden->flag) {
            faults.push_back(
                {room, 0,
                 "the puzzle [" + limits.forbid + "] is solved at the start: it can't be forbidden"});
            report.faults = faults;
            report.seconds = elapsed();
            return report;
        }
        if (Ended()) {
            // A room that plays by itself to its end (a story episode): its start is its way out.
            report.cleared = report.complete = true;
            report.states = 1;
            report.faults = faults;
            report.seconds = elapsed();
            return report;
        }

        // Every state the search reaches, the one with the most progress first (ties: the first
        // reached), so that the way out is found long before every order of the puzzles is tried.
        std::vector<Node> nodes;
        std::unordered_map<std::string, int> index;
        using Entry = std::pair<int, int>; // score, -index
        // The greatest pair comes first. The place is stored negative so that on equal scores the
        // smaller one wins: of (2, -3) and (2, -5) the first is taken, which is node 3.
        std::priority_queue<Entry> queue;
        nodes.push_back(Take());
        index.emplace(ProgressKey(nodes[0]) + PlaceKey(nodes[0]), 0);
        queue.push({nodes[0].score, 0});
        int goal = -1;
        std::set<std::string> viewsSeen, itemsHeld;
        solvedEver.clear();
        size_t moves = 0, places = 0;
        report.complete = true;
        auto stop = [&](const std::string& _why) {
            // Clearing complete ends both loops, and the faults that need a finished search are
            // then left out.
            report.complete = false;
            report.stopped = _why;
        };
        while (!queue.empty() && report.complete) {
            // Counts the states whose moves were tried, not those stored, which can be many more.
            if (places >= limits.maxStates) {
                stop("the limit of " + std::to_string(limits.maxStates) + " states");
                break;
            }
            if (double(std::clock() - cpuStart) / CLOCKS_PER_SEC > limits.maxSeconds) {
                stop("the limit of " + std::to_string(int(limits.maxSeconds)) + " s");
                break;
            }
            const int at = -queue.top().second;
            queue.pop();
            ++places;
            Restore(nodes[size_t(at)]);
            // Views and items are noted only for states taken from the queue, so what is missing
            // from these sets means something only after the queue has run empty.
            if (auto* v = sys->ActiveView()) viewsSeen.insert(RoomPathOf(v->Object(), root));
            for (auto* item : root->GetComponentsInChildren<EscItem>(true))
                if (item->count > 0) itemsHeld.insert(RoomPathOf(item->Object(), root));
            for (auto* g : gimmicks)
                if (g->flag) solvedEver.insert(g);
            const auto solvedBefore = SolvedNow();
            const auto options = MovesHere();
            bool first = true;
            for (const auto& m : options) {
                if (!report.complete) break;
                if (!first) Restore(nodes[size_t(at)]);
                first = false;
                ++moves;
                SolveStep step{m.label,
                               RoomPathOf(m.lock ? m.lock->gimmick->Object() : m.tap, root),
                               m.item ? RoomPathOf(m.item, root) : std::string(),
                               m.lock != nullptr,
                               {}};
                // Only the move's own inputs are recorded. The taps by which Settle reads dialogs
                // are missing from the step; Replay records those as well.
                recording = &step.inputs;
                bool made = Make(m);
                recording = nullptr;
                // A move broken off halfway, such as an item picked up and its target then out of
                // reach, needs no undoing: the next move or state tried begins with Restore.
                if (!made) continue;
                if (!Settle()) {
                    Fault(m.lock ? static_cast<const void*>(m.lock->gimmick) : m.tap,
                          "the room never comes to rest after \"" + m.label + "\"");
                    continue;
                }
                if (forbidden && forbidden->flag) {
                    // A way through the forbidden puzzle: not one this search looks for.
                    if (Ended()) Restart();
                    continue;
                }
                Node n = Take();
                n.ends = Ended();
                // Tried only for a look at an item that opened its close-up; the tap that closes
                // it is counted as a move too.
                if (!n.ends && m.item && m.item == m.tap && !n.closeUp.empty() && InertCloseUp(n, index)) {
                    // Looked at and put away again: a state the search has, nothing to store.
                    ++moves;
                    continue;
                }
                // Ends share one key, so the first one reached becomes the goal and later ones
                // only add links to it.
                std::string key = n.ends ? std::string("end") : ProgressKey(n) + PlaceKey(n);
                // The place the state would get is offered; if the key is known, emplace changes
                // nothing and it->second is the place of the state stored before.
                auto [it, fresh] = index.emplace(key, int(nodes.size()));
                if (fresh) {
                    // The parent is the state that reached it first, so the way out is the first
                    // one found and not always the shortest.
                    n.parent = at;
                    n.way = {std::move(step)};
                    for (auto* g : Solved(solvedBefore))
                        n.solved.push_back(RoomPathOf(g->Object(), root));
                    nodes.push_back(std::move(n));
                    if (nodes.back().ends) {
                        if (goal < 0) goal = it->second;
                        if (limits.stopAtWayOut) stop("a way out was found");
                    } else {
                        queue.push({nodes.back().score, -it->second});
                    }
                }
                // Known states get their link too. The reference is taken after push_back, which
                // can move the nodes.
                auto& next = nodes[size_t(at)].next;
                if (std::find(next.begin(), next.end(), it->second) == next.end()) next.push_back(it->second);
                if (Ended()) Restart();
            }
        }
        report.states = places;
        report.moves = moves;
        if (goal >= 0) {
            report.cleared = true;
            std::vector<int> chain;
            // From the goal back to node 0, which is the start and has no move: goal 9 with
            // parents 4, 1 and 0 gives 9, 4, 1, turned round to 1, 4, 9.
            for (int i = goal; i > 0; i = nodes[size_t(i)].parent)
                chain.push_back(i);
            std::reverse(chain.begin(), chain.end());
            for (int i : chain) {
                for (auto& step : nodes[size_t(i)].way)
                    report.way.push_back(step);
                for (auto& p : nodes[size_t(i)].solved)
                    report.puzzles.push_back(p);
            }
        } else if (report.complete && !forbidden) {
            // Said only after a finished search, since one that was stopped proves nothing about
            // what lies beyond.
            Fault(sys, "the room can't be finished: no way from its start reaches its end action (" +
                           Plural(places, "state", "states") + " explored)");
        }
        // With a puzzle forbidden the room is not as players meet it: what it leaves unreached is no fault.
        if (report.complete && !forbidden) Unreached(nodes, goal, viewsSeen, itemsHeld);
        report.faults = faults;
        report.seconds = elapsed();
        return report;
    }

    // A close-up of an item with nothing in it to tap, whose close button gives back the state behind
    // it, a state the search already has: a player can only close it again (or look at another item,
    // as from the state behind it). Closing it at once spares the search a state per view and held
    // item, and the moves out of each. The close is tapped here; false (the close-up stays a state of
    // its own) when any of this does not hold.
    bool InertCloseUp(const Node& _open, const std::unordered_map<std::string, int>& _known) {
        auto* d = sys->itemDialog.get();
        if (!d || !d->isOpen() || !d->closeButton) return false;
        SceneObject* close = d->closeButton->Object();
        Node behind = _open;
        behind.closeUp.clear();
        const std::string behindKey = ProgressKey(behind) + PlaceKey(behind);
        if (!_known.count(behindKey)) return false;
        // Another button within reach in the close-up may lead somewhere, so the close-up then has
        // to stay a state.
        for (auto* c : Plain())
            if (c != close && IsBelow(c, d->Object()) && Reachable(c)) return false;
        // Not written into the move: a close-up found inert is dropped with it.
        recording = nullptr;
        bool closed = Reachable(close) && Tap(close) && Settle();
        if (!closed || Ended()) return false;
        // The state is taken again and its key compared, so a close that changes something in the
        // room keeps the close-up as a state.
        Node after = Take();
        return ProgressKey(after) + PlaceKey(after) == behindKey;
    }

    // After an end the search goes on in the room as it was before (Restore): the preview's end panel
    // and the end's fade to black go.
    void Restart() {
        if (auto* panel = world.FindPath("/SceneRoomPreview/Canvas/EndPanel")) panel->SetActive(false);
        UIForeground::Fadein(0.01f, engine::Color::Black());
        // From here on Ended is false again until the end action runs once more; without it each
        // later Settle would stop at once.
        ends = sys->EndCount();
    }

    void Unreached(const std::vector<Node>& _nodes, int _goal, const std::set<std::string>& _views,
                   const std::set<std::string>& _items) {
        for (auto* v : root->GetComponentsInChildren<EscActionView>(true))
            if (!_views.count(RoomPathOf(v->Object(), root)))
                Fault(v, "the view " + Name(v) + " is never shown: no way from the room's start leads to it");
        // A lock whose item is never held.
        for (auto* g : root->GetComponentsInChildren<EscGimmickUseItem>(true)) {
            if (solvedEver.count(g)) continue;
            for (auto& a : g->answerItems) {
                auto* item = a.item.get();
                if (item && !_items.count(RoomPathOf(item->Object(), root)))
                    FieldFault(g, "answerItems",
                               "the lock " + Name(g) + " wants the item " + Name(item) +
                                   ", which the player never holds: nothing in reach gives it");
            }
        }
        // Without a goal there is nothing to reach, and each state would count as a dead end.
        if (_goal < 0) return;
        // Dead ends: states from which the end can no longer be reached, named by the move into the
        // first such state on each way.
        std::vector<std::vector<int>> back(_nodes.size());
        // The links turned round, so that one walk from the goal finds every stored state that can
        // reach it.
        for (size_t i = 0; i < _nodes.size(); ++i)
            for (int j : _nodes[i].next)
                back[size_t(j)].push_back(int(i));
        std::vector<bool> live(_nodes.size());
        std::deque<int> q{_goal};
        live[size_t(_goal)] = true;
        while (!q.empty()) {
            int i = q.front();
            q.pop_front();
            for (int p : back[size_t(i)])
                if (!live[size_t(p)]) {
                    live[size_t(p)] = true;
                    q.push_back(p);
                }
        }
        for (size_t i = 1; i < _nodes.size(); ++i) {
            const Node& n = _nodes[i];
            // Only the step from a live state into a dead one is told: with 0 leading to 3 and 3
            // to 7, and neither 3 nor 7 reaching the end, node 3 is named and 7 is not.
            if (live[i] || n.parent < 0 || !live[size_t(n.parent)]) continue;
            if (n.way.empty()) continue;
            const SolveStep& last = n.way.back();
            std::string where = last.label;
            SceneObject* target = world.FindPath(PathOf(root) + last.target);
            const void* at = target ? static_cast<const void*>(target) : static_cast<const void*>(sys);
            if (target)
                if (auto* g = target->GetComponent<EscGimmick>()) at = g;
            Fault(at, "a dead end: after \"" + where + "\" the room's end can no longer be reached");
        }
    }
};

RoomSolver::RoomSolver(engine::World& _world, std::string _room, SolveLimits _limits)
    : impl_(new Impl(_world, std::move(_room), _limits)) {}

RoomSolver::~RoomSolver() {
    delete impl_;
}

SolveReport RoomSolver::Run() {
    return impl_->Run();
}

bool RoomSolver::Replay(engine::World& _world, const std::string& _room, std::vector<SolveStep>& _way,
                        std::string& _error) {
    // Boots the room anew in the given world. On failure _way is left as it was; on success it is
    // replaced by the played steps with their recorded inputs.
    Impl impl(_world, _room, {});
    if (!impl.Boot(_error)) return false;
    std::vector<SolveStep> played;
    played.push_back({"the room's start", "", "", false, {}});
    impl.recording = &played.back().inputs;
    impl.Settle();
    for (const auto& step : _way) {
        // The end may come before the last step, and the rest is then dropped.
        if (impl.Ended()) break;
        played.push_back({step.label, step.target, step.item, step.answer, {}});
        // Set anew after each push_back, which can move the steps and leave the old pointer
        // behind.
        impl.recording = &played.back().inputs;
        // Steps name their objects by path, since the search may have run in another world with
        // other objects.
        auto* o = _world.FindPath(PathOf(impl.root) + step.target);
        const Lock* lock = nullptr;
        for (auto& l : impl.locks)
            if (o && l.gimmick->Object() == o) lock = &l;
        SceneObject* item = nullptr;
        if (!step.item.empty()) item = _world.FindPath(PathOf(impl.root) + step.item);
        // A step that was an answer must find its lock unsolved and shown; it is not replaced by a
        // plain tap.
        if (step.answer && lock && impl.LockShown(*lock)) {
            impl.EnterAnswer(*lock);
        } else if (step.answer || !impl.Reachable(o) || !impl.Make({o, item, nullptr, step.label})) {
            _error = "\"" + step.label + "\" could not be made: [" + step.target + "] is not there to " +
                     (step.answer ? "answer" : "tap");
            return false;
        }
        if (!impl.Settle()) {
            _error = "the room never came to rest after \"" + step.label + "\"";
            return false;
        }
    }
    impl.recording = nullptr;
    if (!impl.Ended()) {
        _error = "the way was played to its last move, and the room's end action did not run";
        return false;
    }
    // The end can come long after the last input (an ending's fade and music): the script looks for
    // the end panel after it, not after the last tap.
    SolveInput end;
    end.at = _world.GetTime().time;
    end.end = true;
    played.push_back({"the room's end", "", "", false, {end}});
    _way = std::move(played);
    return true;
}

size_t NeededReport::Needed() const {
    return size_t(std::count_if(puzzles.begin(), puzzles.end(), [](const NeededPuzzle& _p) {
        return _p.verdict == NeededPuzzle::Verdict::Needed;
    }));
}

std::string NeededReport::Text() const {
    // Only proven puzzles are counted, so the number is a lower bound: those left unknown may be
    // needed too.
    std::string out = "puzzles every way out passes: " + std::to_string(Needed()) + " of the way's " +
                      std::to_string(puzzles.size()) +
                      " (each forbidden in turn, the end then out of reach in a finished search: at least " +
                      Plural(Needed(), "puzzle", "puzzles") + " on the shortest way out)\n";
    char seconds[32];
    for (const auto& p : puzzles) {
        std::snprintf(seconds, sizeof seconds, "%.2f", p.seconds);
        const std::string figures = Plural(p.states, "state", "states") + ", " + seconds + " s";
        switch (p.verdict) {
        case NeededPuzzle::Verdict::Needed:
            out += "  needed: " + p.puzzle + " (" + figures + ")\n";
            break;
        case NeededPuzzle::Verdict::Avoidable:
            out += "  avoidable: " + p.puzzle + " (a way out without it, " + figures + ")\n";
            break;
        case NeededPuzzle::Verdict::Unknown:
            out += "  unknown: " + p.puzzle + " (stopped short: " + p.stopped + ", " + figures + ")\n";
            break;
        }
    }
    return out;
}

NeededReport
RoomSolver::PuzzlesEveryWayPasses(const std::function<std::unique_ptr<engine::World>()>& _makeWorld,
                                  const std::string& _room, const std::vector<std::string>& _puzzles,
                                  SolveLimits _limits) {
    NeededReport out;
    // One way out already shows that the forbidden puzzle can be avoided, so the search may stop
    // there.
    _limits.stopAtWayOut = true;
    for (const auto& p : _puzzles) {
        if (std::any_of(out.puzzles.begin(), out.puzzles.end(),
                        [&](const NeededPuzzle& _n) { return _n.puzzle == p; }))
            continue;
        _limits.forbid = p;
        // Each puzzle's search asks for a world of its own, so that it does not start from what
        // the one before left solved.
        auto world = _makeWorld();
        SolveReport r = RoomSolver(*world, _room, _limits).Run();
        NeededPuzzle n;
        n.puzzle = p;
        n.states = r.states;
        n.seconds = r.seconds;
        // A way out settles it at once. None found counts as proof only if the search finished
        // without a fault, since a move that never came to rest was dropped and could have led on.
        // In other cases the reason goes into stopped.
        if (r.cleared)
            n.verdict = NeededPuzzle::Verdict::Avoidable;
        else if (r.complete && r.faults.empty())
            n.verdict = NeededPuzzle::Verdict::Needed;
        else
            n.stopped =
                r.complete ? (r.faults.empty() ? std::string("?") : r.faults.front().Text()) : r.stopped;
        out.puzzles.push_back(std::move(n));
    }
    return out;
}

// Expects the steps as Replay leaves them, with the reading taps and the closing end entry; a
// step's label becomes a comment above its inputs.
std::string RoomSolver::ScriptText(const std::string& _room, const std::vector<SolveStep>& _way) {
    std::string out = "# The way out of " + _room + " found by escape-game --solve " + _room +
                      ".\n# Play it: escape-game --headless --room " + _room + " --quiz-seed " +
                      std::to_string(QuizSeed) + " --script FILE\n";
    char at[32];
    double last = 0;
    for (const auto& step : _way) {
        out += "# " + step.label + "\n";
        // Times are cut to whole milliseconds: 2.0167 s is written 2.016, where rounding would
        // give 2.017, after the frame that took the input.
        for (const auto& in : step.inputs) {
            // At the frame that takes it or a little before: never after it.
            std::snprintf(at, sizeof at, "%.3f", std::floor(in.at * 1000) / 1000);
            last = std::max(last, in.at);
            // Tested first because these inputs carry a path in tap as well, which is only for the
            // comment.
            if (in.atPoint)
                out += std::string("- {at: ") + at + ", tap: [" + std::to_string(int(in.x)) + ", " +
                       std::to_string(int(in.y)) + "]}  # " + in.tap + "\n";
            else if (!in.tap.empty())
                out += std::string("- {at: ") + at + ", tap: " + in.tap + "}\n";
            else if (!in.text.empty())
                out += std::string("- {at: ") + at + ", text: " + Json::Write(JsonTree(in.text)) + "}\n";
            else if (!in.key.empty())
                out += std::string("- {at: ") + at + ", key: " + in.key + "}\n";
            else if (in.end)
                out += std::string("# the end action ran at ") + at + " s\n";
        }
    }
    // Between one and two seconds after the last input, on a whole second: 41.3 gives 43.0.
    std::snprintf(at, sizeof at, "%.1f", std::ceil(last + 1.0));
    out += std::string("- {at: ") + at + ", expect: {shown: /SceneRoomPreview/Canvas/EndPanel}}\n";
    return out;
}

} // namespace game
