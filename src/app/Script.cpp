/*
 * Plays a timed list of steps into a running world and judges what came of them. Load reads,
 * checks and sorts the steps before the run. In a frame, BeforeFrame queues at most one input and
 * holds it in pending_, the world then steps, and AfterFrame compares the outcome with what was
 * held, so the two must bracket the world's step. Expectations, log notes and data copies are
 * settled at once in BeforeFrame. Verdicts go to standard output, and failures are also counted
 * for the exit code.
 */
#include "app/Script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/Options.h"
#include "engine/core/Content.h"
#include "engine/core/Keys.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UiSystem.h"
#include "frame/VirtualScreen.h"

namespace app {

namespace {
// Flushed at once, so the lines already said survive a run that ends abruptly, even when the
// output is piped.
void Say(const std::string& _s) {
    std::printf("%s\n", _s.c_str());
    std::fflush(stdout);
}
std::string At(double _t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", _t);
    return buf;
}
std::string Point(engine::Vec2 _p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%g, %g]", double(_p.x), double(_p.y));
    return buf;
}
// Null is an ordinary answer here: a tap may reach no object, and the verdict then reads "went to
// nothing".
std::string PathOf(const engine::SceneObject* _o) {
    return _o ? std::string("[") + _o->Path() + "]" : "nothing";
}
} // namespace

// "tap" comes in two forms, so its form is asked before it is read: a list such as [960, 540]
// fills point, anything else is read as a path. tapPoint records which one it was, because [0, 0]
// is a legal point and the coordinates alone could not tell.
void Script::Step::Fields(engine::FieldVisitor& _v) {
    _v("at", at);
    if (_v.FormOf("tap") == engine::FieldVisitor::Form::List) {
        _v("tap", point);
        tapPoint = true;
    } else {
        _v("tap", tap);
    }
    _v("key", key);
    _v("to", to);
    _v("text", text);
    _v("wheel", wheel, engine::FieldHint::Range(-kMaxNotches, kMaxNotches));
    _v("over", over);
    _v("composing", composing);
    _v("log", log);
    _v("copyData", copyData);
    _v("expect", expect);
}

// The sink marks a watched text as seen once a log line contains it, and the mark is not taken
// back. Nothing is watched until Load fills watched_, so lines logged before that do not count.
Script::Script() {
    sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view _line) {
        for (auto& [text, seen] : watched_)
            if (!seen && _line.find(text) != std::string_view::npos) seen = true;
    });
}

// The sink holds this object's address, so it has to go before the object does.
Script::~Script() {
    engine::Log::RemoveSink(sink_);
}

// Returns false with the reasons in _error and no steps kept. Content faults are gathered rather
// than stopping at the first, so an author sees them together, one to a line.
bool Script::Load(engine::Content& _content, const std::string& _file, std::string& _error) {
    namespace fs = std::filesystem;
    // What the file system says about the path comes first: a folder, a missing file or one far too
    // large to be a script is refused before anything reads it.
    std::error_code ec;
    auto status = fs::status(_file, ec);
    if (ec || !fs::exists(status)) {
        // The system's own message is added when the cause is something other than plain absence,
        // such as a folder that may not be searched.
        _error = _file + ": no such file" +
                 (ec && ec != std::errc::no_such_file_or_directory ? " (" + ec.message() + ")" : "");
        return false;
    }
    if (fs::is_directory(status)) {
        _error = _file + ": a folder, not a script file";
        return false;
    }
    // A device or a pipe could be read for ever.
    if (!fs::is_regular_file(status)) {
        _error = _file + ": not a regular file";
        return false;
    }
    uintmax_t bytes = fs::file_size(_file, ec);
    if (!ec && bytes > kMaxFileBytes) {
        _error = _file + ": " + std::to_string(bytes) + " bytes, too large for a script (at most " +
                 std::to_string(kMaxFileBytes) + ")";
        return false;
    }

    // Gives the file its top level: a list under "items", read straight into steps_ through the
    // reference.
    struct Steps {
        std::vector<Step>& items;
        void Fields(engine::FieldVisitor& _v) { _v("items", items); }
    } steps{steps_};
    std::vector<engine::ContentError> errors;
    bool read = _content.ReadDataFile(
        _file, [&](engine::FieldVisitor& _v) { steps.Fields(_v); }, errors);
    std::vector<std::string> faults;
    for (auto& e : errors)
        faults.push_back(e.Text());
    // Runs before the sort, so the index in a message is the step's place in the file.
    for (size_t i = 0; i < steps_.size(); ++i) {
        const Step& s = steps_[i];
        std::string where = _file + ": items[" + std::to_string(i) + "]";
        if (!std::isfinite(s.at) || s.at < 0 || s.at > kMaxRunSeconds) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", s.at);
            faults.push_back(where + ".at: " + buf + " is not a time " + RangeText(0, kMaxRunSeconds) + " s");
        }
        // "log" is left out of the count, since a note may go with an action or stand alone. A
        // step with "tap" and "key" counts 2 and is refused; one with "log" alone counts 0 and is
        // accepted.
        int actions = int(s.tapPoint || !s.tap.empty()) + int(!s.key.empty()) + int(!s.text.empty()) +
                      int(s.wheel != 0) + int(!s.expect.Empty()) + int(!s.copyData.empty());
        if (actions == 0 && s.log.empty())
            faults.push_back(where + ": a step needs \"tap\", \"key\", \"text\", \"wheel\", \"expect\", "
                                     "\"copyData\" or \"log\"");
        if (actions > 1)
            faults.push_back(where + ": a step takes only one of \"tap\", \"key\", \"text\", \"wheel\", "
                                     "\"expect\" and \"copyData\"");
        // True when exactly one of the pair is given: "wheel: 3" without "over" is refused, and so
        // is "over" with "wheel: 0".
        if ((s.wheel != 0) != !s.over.empty())
            faults.push_back(where + (s.wheel ? ".wheel: needs \"over\", the object the pointer is on"
                                              : ".over: goes with a turn of \"wheel\" (not 0)"));
        if (int(!s.expect.shown.empty()) + int(!s.expect.hidden.empty()) + int(!s.expect.log.empty()) > 1)
            faults.push_back(where +
                             ".expect: an expect takes only one of \"shown\", \"hidden\" and \"log\"");
        if (s.tapPoint &&
            (!std::isfinite(s.point.x) || !std::isfinite(s.point.y) || s.point.x < 0 || s.point.y < 0 ||
             s.point.x > game::VirtualScreen::width || s.point.y > game::VirtualScreen::height))
            faults.push_back(where + ".tap: " + Point(s.point) + " is not a point of the 1920 x 1080 canvas");
        if (!s.key.empty() && !engine::KeyFromName(s.key))
            faults.push_back(where + ".key: no key is named [" + s.key + "]");
        if (s.composing && s.text.empty()) faults.push_back(where + ".composing: goes with \"text\"");
        if (!s.to.empty() && engine::KeyFromName(s.key) != engine::KeyTab)
            faults.push_back(where + ".to: goes with \"key: Tab\"");
    }
    // The steps are dropped on failure, so a script that was refused in part cannot be played in
    // part.
    if (!read || !faults.empty()) {
        _error.clear();
        for (auto& f : faults)
            _error += (_error.empty() ? "" : "\n") + f;
        if (_error.empty()) _error = _file + ": not readable";
        steps_.clear();
        return false;
    }
    // Stable, so steps with the same time keep the order they have in the file. BeforeFrame relies
    // on the sort: it stops at the first step not yet due.
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    // Watching starts here and not at the step's own time, so an "expect log" is met by a line
    // written at any moment between loading and the check.
    for (auto& s : steps_)
        if (!s.expect.log.empty()) watched_.push_back({s.expect.log, false});
    return true;
}

// The tests follow the kinds of step; Load lets through one action at most, so their order does
// not hide a second one. "log" is what remains.
std::string Script::Describe(const Step& _s) const {
    if (_s.tapPoint) return "tap " + Point(_s.point);
    if (!_s.tap.empty()) return "tap " + _s.tap;
    if (!_s.key.empty()) return "key " + _s.key + (_s.to.empty() ? "" : " to " + _s.to);
    if (_s.wheel) return "wheel " + std::to_string(_s.wheel) + " over " + _s.over;
    if (!_s.text.empty()) return std::string(_s.composing ? "composing" : "text") + " \"" + _s.text + "\"";
    if (!_s.expect.shown.empty()) return "expect shown " + _s.expect.shown;
    if (!_s.expect.hidden.empty()) return "expect hidden " + _s.expect.hidden;
    if (!_s.expect.log.empty()) return "expect log \"" + _s.expect.log + "\"";
    return "log";
}

void Script::Fail(const Step& _s, const std::string& _what) {
    ++failures_;
    Say("script " + At(_s.at) + ": " + Describe(_s) + ": " + _what);
}

void Script::Pass(const Step& _s, const std::string& _what) {
    Say("script " + At(_s.at) + ": " + Describe(_s) + ": " + _what);
}

// _time is the game time the coming frame will reach, not the present one. The small slack lets a
// step at 1.00 run in the frame meant for it even when summed frame times land a hair below 1.
void Script::BeforeFrame(engine::World& _world, double _time) {
    // Due steps run in their order; the first one that sends input ends this frame's share, so the
    // steps after it see what that input did.
    while (!pending_ && next_ < steps_.size() && steps_[next_].at <= _time + 1e-9) {
        // Advanced before the step runs, so a step that fails is not tried again. A failed input
        // leaves pending_ empty, and the loop goes on to the next due step in the same frame.
        const Step& s = steps_[next_++];
        if (!s.log.empty()) Say("script " + At(s.at) + ": " + s.log);
        if (!s.copyData.empty()) CopyData(s);
        if (!s.expect.Empty())
            Check(_world, s);
        else if (s.IsInput())
            Queue(_world, s);
    }
}

// Between frames the store has committed every save: its files are a store another run can open.
void Script::CopyData(const Step& _s) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path from = engine::platform::DataDirectory();
    fs::create_directories(_s.copyData, ec);
    size_t copied = 0;
    // Takes the regular files at the top of the data folder; subfolders are passed over. If the
    // folder can't be opened, ec is set and the loop has no rounds.
    for (const auto& e : fs::directory_iterator(from, ec)) {
        if (!e.is_regular_file(ec)) continue;
        fs::copy_file(e.path(), fs::path(_s.copyData) / e.path().filename(),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) break;
        ++copied;
    }
    // Copying nothing counts as a failure too, so an empty data folder is not reported as a copy.
    if (ec || copied == 0)
        Fail(_s, "the data folder could not be copied to " + _s.copyData + (ec ? ": " + ec.message() : ""));
    else
        Pass(_s, "the data folder copied to " + _s.copyData + " (" + std::to_string(copied) + " files)");
}

// Looks at the world as the previous frame left it, and once: there is no waiting for an object to
// appear or a line to be written, so the step's time must leave room for that.
void Script::Check(engine::World& _world, const Step& _s) {
    const Expect& e = _s.expect;
    if (!e.log.empty()) {
        auto it = std::find_if(watched_.begin(), watched_.end(), [&](auto& w) { return w.first == e.log; });
        if (it != watched_.end() && it->second)
            Pass(_s, "written");
        else
            Fail(_s, "not written");
        return;
    }
    const std::string& path = e.shown.empty() ? e.hidden : e.shown;
    auto* o = _world.FindPath(path);
    bool shown = o && o->ActiveInHierarchy();
    // Passes when what is seen agrees with what was asked. For "hidden" on a path that finds
    // nothing, shown is false and so is the right side, so it passes as "hidden (not found)";
    // "shown" on the same path fails.
    if (shown == !e.shown.empty())
        Pass(_s, shown ? "shown" : o ? "hidden" : "hidden (not found)");
    else
        Fail(_s, shown ? "shown" : o ? "found, but hidden" : "not found");
}

// Presses go straight to the UI instead of through the world's input queue, and the verdict is
// given here. pending_ stays empty, so the next due step can follow in the same frame.
void Script::TabTo(engine::World& _world, const Step& _s) {
    auto* ui = _world.GetSystem<engine::ui::UiSystem>();
    auto* target = _world.FindPath(_s.to);
    if (!target || !ui) {
        Fail(_s, "not found");
        return;
    }
    // The button a tap on the object reaches: on it, or on its nearest ancestor.
    engine::ui::Button* wanted = nullptr;
    for (auto* o = target; o && !wanted; o = o->Parent())
        wanted = o->GetComponent<engine::ui::Button>();
    if (!wanted) {
        Fail(_s, "found, but no button takes a tap there");
        return;
    }
    // Tab moves nothing but the focus, so the presses need no frames of their own. Once round the
    // screen's buttons without meeting it, it is not among what a tap would reach.
    engine::ui::Button* first = nullptr;
    bool reached = ui->KeyFocus() == wanted;
    // With buttons A, B, C and the focus on A, a search for C presses twice. For a button outside
    // the round, the focus goes B, C, A, B; meeting B, the first one reached, again ends it.
    // kMaxTabs bounds a focus that does not come back there.
    for (int i = 0; !reached && i < kMaxTabs; ++i) {
        ui->KeyDown(engine::KeyTab);
        auto* f = ui->KeyFocus();
        if (!f || f == first) break;
        if (!first) first = f;
        reached = f == wanted;
    }
    if (reached)
        Pass(_s, "focus on " + PathOf(wanted->Object()));
    else
        Fail(_s, "found, but the focus never reached it (a tap would not, now)");
}

// Sends one step's input. Every fault returns before pending_ is set, so AfterFrame judges only
// input that was really queued.
void Script::Queue(engine::World& _world, const Step& _s) {
    if (!_s.to.empty()) {
        TabTo(_world, _s);
        return;
    }
    auto* ui = _world.GetSystem<engine::ui::UiSystem>();
    Pending p;
    p.step = _s;
    // Noted before the input goes in, because the frame may move the focus and the verdict should
    // name the field that had it.
    if (ui && ui->Focused()) p.field = PathOf(ui->Focused()->Object());
    if (!_s.text.empty()) {
        if (!ui || !ui->Focused()) {
            Fail(_s, "no input field has the focus");
            return;
        }
        engine::InputEvent e;
        e.type = _s.composing ? engine::InputEvent::Type::TextEditing : engine::InputEvent::Type::TextInput;
        e.text = _s.text;
        _world.QueueInput(e);
    } else if (_s.wheel) {
        auto* target = _world.FindPath(_s.over);
        std::string fault = target ? engine::ui::TapFault(target) : "not found";
        if (!fault.empty()) {
            Fail(_s, fault);
            return;
        }
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::Wheel;
        e.position = engine::ui::PlacementOf(target).ScreenRect().center();
        e.wheel = float(_s.wheel);
        _world.QueueInput(e);
    } else if (!_s.key.empty()) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::KeyDown;
        e.key = engine::KeyFromName(_s.key);
        _world.QueueInput(e);
    } else if (_s.tapPoint) {
        // The canvas is the centred 16:9 area of the screen, y upward like every position in content.
        const auto& area = game::VirtualScreen::screenSize;
        // Scales canvas units to the screen: with an area 1280 x 720 at the origin, [960, 540]
        // becomes 640, 360. The recorder's CanvasPoint does the reverse, so the two must change
        // together.
        engine::Vec2 at{area.x + _s.point.x * area.width / game::VirtualScreen::width,
                        area.y + _s.point.y * area.height / game::VirtualScreen::height};
        engine::InputEvent down;
        down.type = engine::InputEvent::Type::PointerDown;
        down.position = at;
        engine::InputEvent up = down;
        up.type = engine::InputEvent::Type::PointerUp;
        // Press and release are queued together at one position, so the one frame before
        // AfterFrame sees the whole tap.
        _world.QueueInput(down);
        _world.QueueInput(up);
    } else {
        auto* target = _world.FindPath(_s.tap);
        if (!target) {
            Fail(_s, "not found");
            return;
        }
        // Where a finger would fail, so does the script: a walkthrough never passes on a tap no player
        // could make.
        if (std::string fault = engine::ui::TapFault(target);
            !fault.empty() || !engine::ui::QueueTap(_world, target)) {
            Fail(_s, "found, but " + (fault.empty() ? std::string("not shown on a canvas") : fault));
            return;
        }
        // Remembers the value of the nearest slider, on the target or above it, since its change
        // is how AfterFrame tells that the press was taken.
        for (auto* o = target; o; o = o->Parent())
            if (auto* slider = o->GetComponent<engine::ui::Slider>()) {
                p.slider = true;
                p.sliderValue = slider->value;
                break;
            }
    }
    pending_ = std::move(p);
}

void Script::AfterFrame(engine::World& _world) {
    if (!pending_) return;
    // Moved out and cleared first, so whichever verdict returns below, the next frame is free to
    // send input.
    Pending p = std::move(*pending_);
    pending_.reset();
    const Step& s = p.step;
    auto* ui = _world.GetSystem<engine::ui::UiSystem>();
    auto* got = ui ? ui->LastTapTarget() : nullptr;
    // Text needs no further proof, as Queue refused it without a focused field. A key that reached
    // no object passes when a field had the focus as it was sent; without one it falls through to
    // "went to nothing".
    if (!s.text.empty() || (!s.key.empty() && !got && !p.field.empty())) {
        Pass(s, "into " + p.field);
        return;
    }
    if (!s.key.empty() || s.tapPoint || s.wheel) {
        if (got)
            Pass(s, "went to " + PathOf(got));
        else
            Fail(s, "went to nothing");
        return;
    }
    // Looked up again by path, as the frame may have removed the object the tap was aimed at.
    auto* target = _world.FindPath(s.tap);
    if (engine::ui::TookTap(_world, target)) {
        Pass(s, "found, took the tap");
        return;
    }
    // A slider takes the press itself (it moves to the point) rather than a tap.
    if (p.slider && target) {
        for (auto* o = target; o; o = o->Parent())
            if (auto* slider = o->GetComponent<engine::ui::Slider>()) {
                // A press that leaves the value where it was proves nothing, so it goes on to the
                // failure below.
                if (slider->value != p.sliderValue) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "found, moved the slider to %g", double(slider->value));
                    Pass(s, buf);
                    return;
                }
                break;
            }
    }
    // What a finger would have touched first there, when it is something else.
    std::string covered;
    if (ui && target) {
        engine::ui::Placement place = engine::ui::PlacementOf(target);
        auto* top = place.inCanvas ? ui->Raycast(place.ScreenRect().center()) : nullptr;
        auto* by = top ? top->Object() : nullptr;
        // Left out when the object on top is the target, a part of it, or the one that got the
        // tap, which the message names anyway.
        if (by && by != target && !by->IsDescendantOf(target) && by != got)
            covered = "covered by " + PathOf(by) + ": ";
    }
    Fail(s, "found, but " + covered + "the tap went to " + PathOf(got));
}

// Leftover steps count as failures, so a run cut short does not pass for a finished script. next_
// moves to the end, so a second call reports nothing more.
void Script::ReportNotRun(double _endTime) {
    for (; next_ < steps_.size(); ++next_)
        Fail(steps_[next_], "not run, the run ended at " + At(_endTime));
}

} // namespace app
