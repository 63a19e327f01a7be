/*
 * Moves component fields between YAML and memory through one visitor interface, so the same
 * visiting code serves loading and saving. Reader keeps a stack of open maps, lists and elements;
 * a field is looked up in the top one, converted, then stored or reported with its file, line and
 * dotted path. A reference or event call may name something not built yet, so it is queued in
 * Pending with its Scope, unless a CloneMap settles it at once. Reading starts with Begin and
 * finishes with End, which reports leftover keys. Writer grows a matching stack of nodes and
 * attaches each one to its parent when it is left.
 */
#pragma once
// How component fields are read from YAML (with the errors an author sees) and written back, and the
// references a build resolves once every object exists. Inside the content code only.
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/ContentYaml.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/core/YamlNumber.h"

namespace engine::content_detail {

namespace fs = std::filesystem;

// What an id or a clone token stands for. References hand both pointers to their slot, while event
// calls use only the component.
struct Target {
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

// Ids are scoped per file: a template's ids resolve inside it first, then in the file including it.
struct Scope {
    std::string file;
    // A bare pointer: this scope does not keep its parent alive.
    Scope* parent = nullptr;
    std::map<std::string, Target> ids;
    std::vector<SceneObject*> roots; // for path references
    // A template's paths are relative to its root; the root's authored name may also lead them.
    bool isTemplate = false;
    std::string rootName;
};

// Holds the slot to fill and the place it was written, so a failure can still be reported at the
// author's line. The scope is a bare pointer and must live until the reference is resolved.
struct PendingRef {
    RefSlot slot;
    std::string text;
    Scope* scope;
    std::string file;
    int line;
    std::string field;
};

// The call is named by event and index because the event's list grows while it is read, and an
// index stays right when entries move. The Event itself must stay at its address until the call is
// bound.
struct PendingCall {
    Event* event;
    size_t index;
    std::string target;
    std::string method;
    Scope* scope;
    std::string file;
    int line;
    std::string field;
};

// A text that names something of the content (a sound), checked once the whole check knows the names.
struct PendingName {
    std::string file;
    int line;
    std::string field;
    std::string kind;
    std::string value;
};

// Readers append in reading order. The names are plain text, but refs and calls point at live
// scopes and events, which must outlast them.
struct Pending {
    std::vector<PendingRef> refs;
    std::vector<PendingCall> calls;
    std::vector<PendingName> names;
};

// Resolves the special tokens a copy writes ("@n" points into the copied tree, "@@n" outside it).
struct CloneMap {
    std::vector<Target> inside;  // by index, the copy's targets
    std::vector<Target> outside; // by index, the original targets
};

// What a build leaves for the checks run on it: names to look up, where everything was written, and
// the templates it included.
struct BuildRecord {
    Pending pending;
    // Where each object and component was written, for errors found after the build.
    std::unordered_map<const void*, ContentOrigin> origins;
    // A set, so a template included several times is listed once.
    std::set<std::string> included;
    // A template it includes could not be read or built: the checks on what was built would only give
    // knock-on faults of it.
    bool brokenInclude = false;
};

// Reads fields from YAML into a component.
class Reader : public FieldVisitor {
  public:
    // Content, scope, pending and clone map are borrowed and must outlive the Reader. _clone may
    // be null, and then texts such as "@3" are queued like other references.
    Reader(Content& _content, std::string _file, Scope* _scope, Pending& _pending, const CloneMap* _clone)
        : content_(_content), file_(std::move(_file)), scope_(_scope), pending_(_pending), clone_(_clone) {}

    // Resets the stack, owner and reserved keys, so one Reader can serve several maps in turn.
    // _owner leads the field names in errors; _reserved are keys of the outermost map that End
    // must not report as unknown.
    void Begin(const YAML::Node& _map, std::string _owner, std::set<std::string> _reserved) {
        stack_.clear();
        stack_.push_back(Frame(_map));
        owner_ = std::move(_owner);
        reserved_ = std::move(_reserved);
    }
    // Reports the keys that no field took.
    void End() {
        // This must run before the clear, as the error path and the test for the outermost map
        // both read the stack.
        if (!stack_.empty()) CheckUnused(stack_.back());
        stack_.clear();
    }

    void VisitBool(const char* _n, bool& _v) override {
        Read(
            _n, [&](const YAML::Node& n) { _v = n.as<bool>(); }, "a boolean (true or false)");
    }
    // Parses into a local and stores only a value within the inclusive bounds, so a bad one leaves
    // the field as it was. The bounds become doubles for the message alone; the comparison stays
    // in integers.
    void VisitInt(const char* _n, int64_t& _v, int64_t _min, int64_t _max, const FieldHint&) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        int64_t v = 0;
        if (!ScalarAs(n, v) || v < _min || v > _max)
            return Error(LineOf(n), FieldName(_n),
                         "wrong value " + Quote(n) + ", expected an integer" +
                             RangeText(double(_min), double(_max)));
        _v = v;
    }
    void VisitFloat(const char* _n, double& _v, const FieldHint& _h) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        double v = 0;
        // NaN compares false with both bounds and would pass the range tests, so finiteness is
        // tested separately.
        if (!ScalarAs(n, v) || !std::isfinite(v) || v < _h.min || v > _h.max)
            return Error(LineOf(n), FieldName(_n),
                         "wrong value " + Quote(n) + ", expected a finite number" +
                             RangeText(_h.min, _h.max));
        _v = v;
    }
    // Null clears the text. The value is stored before the checks below, so a missing asset or
    // unknown word is reported but the field still holds what was written.
    void VisitString(const char* _n, std::string& _v, const FieldHint& _h) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        if (n.IsNull()) {
            _v.clear();
        } else if (!n.IsScalar()) {
            Error(LineOf(n), FieldName(_n), "wrong value " + Quote(n) + ", expected a text");
            return;
        } else {
            _v = n.Scalar();
        }
        // An empty text names nothing, so there is no asset, name or word to check.
        if (_v.empty()) return;
        if (_h.asset && !content_.AssetExists(_v)) {
            std::string outside = content_.AssetLinkOutside(_v);
            Error(LineOf(n), FieldName(_n),
                  outside.empty() ? "missing asset [" + _v + "]" + AssetSuggestion(_v)
                                  : "asset [" + _v + "] is a link to [" + outside +
                                        "], outside the content folder: refused");
        }
        if (_h.names) pending_.names.push_back({file_, LineOf(n), FieldName(_n), _h.names, _v});
        if (_h.words && !_h.words->accepts(_v))
            Error(LineOf(n), FieldName(_n),
                  std::string("unknown ") + _h.words->kind + " [" + _v + "]" +
                      DidYouMean(_v, _h.words->known()));
    }
    // Takes a list, a map or, for four values, a hex colour. _count must be 2 to 4: two entries
    // are read unconditionally and the buffer holds four.
    void VisitFloats(const char* _n, float* _v, int _count) override {
        Read(
            _n,
            [&](const YAML::Node& n) {
                // Works on a copy of the current values, so a fault in the third number does not
                // leave the first two changed.
                float out[4] = {_v[0], _v[1], _count > 2 ? _v[2] : 0.f, _count > 3 ? _v[3] : 0.f};
                if (n.IsSequence()) {
                    // Four values may be given as three, the last becoming 1: [1, 0.5, 0] reads as
                    // 1, 0.5, 0, 1. Other lengths are refused, which also keeps the loop below
                    // inside the buffer.
                    if (int(n.size()) != _count && !(_count == 4 && n.size() == 3))
                        throw YAML::BadConversion(n.Mark());
                    for (size_t i = 0; i < n.size(); ++i)
                        out[i] = Finite(n[i]);
                    if (n.size() == 3 && _count == 4) out[3] = 1;
                } else if (n.IsScalar() && !n.Scalar().empty() && n.Scalar()[0] == '#' && _count == 4) {
                    // The author has to quote such a colour: after a space, a bare # starts a YAML
                    // comment and the value would read as null, which ends in the error below.
                    ParseHexColour(n, out);
                } else if (n.IsMap()) {
                    static const char* xyzw[] = {"x", "y", "z", "w"};
                    static const char* rgba[] = {"r", "g", "b", "a"};
                    static const char* rect[] = {"x", "y", "width", "height"};
                    // One telling key picks the naming: "r" means a colour, "width" a rectangle,
                    // otherwise x, y, z, w.
                    const char** keys = At(n, "r") ? rgba : (At(n, "width") ? rect : xyzw);
                    // Keys are checked before any number is read, so a misspelt one fails the
                    // whole value. Only the first _count names are known: "z" is refused for a
                    // pair.
                    for (auto kv : n) {
                        bool known = false;
                        for (int i = 0; i < _count; ++i)
                            known = known || KeyText(kv.first) == keys[i];
                        if (!known) throw YAML::BadConversion(kv.first.Mark());
                    }
                    // A key left out keeps its current value: {y: 3} over (1, 2) gives (1, 3).
                    for (int i = 0; i < _count; ++i)
                        if (auto e = At(n, keys[i])) out[i] = Finite(e);
                } else {
                    throw YAML::BadConversion(n.Mark());
                }
                for (int i = 0; i < _count; ++i)
                    _v[i] = out[i];
            },
            _count == 4 ? "a list of finite numbers or a #RRGGBB colour" : "a list of finite numbers");
    }
    // Accepts an exact name or its index: with names Left and Right, both "Right" and 1 store 1,
    // while 2 is an error. A _count of 0 means there are no names, and then any integer is taken.
    void VisitEnum(const char* _n, int64_t& _v, const char* const* _names, size_t _count,
                   const FieldHint&) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        std::vector<std::string> names(_names, _names + _count);
        if (n.IsScalar()) {
            // Names are tried before numbers, so a name made of digits wins over the index it
            // spells.
            for (size_t i = 0; i < _count; ++i)
                if (n.Scalar() == names[i]) {
                    _v = int64_t(i);
                    return;
                }
            // A text that is no number is not a fault here; it falls through to the message below,
            // which lists the names.
            try {
                auto v = YamlAs<int64_t>(n);
                if (_count == 0 || (v >= 0 && size_t(v) < _count)) {
                    _v = v;
                    return;
                }
            } catch (const std::exception&) {
            }
        }
        std::string hint = "one of";
        for (size_t i = 0; i < _count; ++i)
            hint += std::string(i ? ", " : " ") + names[i];
        if (_count == 0) hint = "an integer";
        Error(LineOf(n), FieldName(_n),
              "wrong value " + Quote(n) + ", expected " + hint +
                  (n.IsScalar() ? DidYouMean(n.Scalar(), names) : std::string()));
    }
    // Compares values already read, so it must be called after both fields were visited. It only
    // reports and changes neither. With low 5 written and high left at 3, the error points at the
    // line of the low field.
    void VisitOrder(const char* _low, double _lowValue, const char* _high, double _highValue) override {
        if (_lowValue <= _highValue || stack_.empty()) return;
        auto& top = stack_.back();
        YAML::Node hi = At(top.node, _high), lo = At(top.node, _low);
        // With neither key written there is no line of the author's to point at.
        if (!hi && !lo) return;
        Error(hi ? LineOf(hi) : LineOf(lo), FieldName(hi ? _high : _low),
              std::string(_low) + " (" + Number(_lowValue) + ") is above " + _high + " (" +
                  Number(_highValue) + "); " + _low + " must not exceed " + _high);
    }
    void VisitRef(const char* _n, const RefSlot& _slot) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        // Null or an empty text clears the reference at once, with no need to wait for the build.
        if (n.IsNull() || (n.IsScalar() && n.Scalar().empty())) {
            _slot.set(nullptr, nullptr);
            return;
        }
        if (!n.IsScalar()) {
            Error(LineOf(n), FieldName(_n), "expected a reference (#id or a path)");
            return;
        }
        // A text that is not a usable token is not an error here; it goes on to the queue as an
        // ordinary reference.
        if (clone_ && ResolveCloneToken(n.Scalar(), _slot)) return;
        pending_.refs.push_back({_slot, n.Scalar(), scope_, file_, LineOf(n), FieldName(_n)});
    }
    void VisitEvent(const char* _n, Event& _e) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        if (!n.IsSequence()) {
            Error(LineOf(n), FieldName(_n), "expected a list of {target, method}");
            return;
        }
        // Cleared only once the value is known to be a list, so a wrong kind of value keeps the
        // earlier calls. An empty list removes them.
        _e.calls.clear();
        for (auto item : n) {
            std::string target, method;
            YAML::Node t = At(item, "target"), m = At(item, "method");
            if (t && m && t.IsScalar() && m.IsScalar()) {
                target = t.Scalar();
                method = m.Scalar();
            } else if (item.IsScalar()) {
                // Splits at the last dot, since a path may hold dots itself: "a.b.Open" gives
                // target "a.b" and method "Open".
                auto dot = item.Scalar().rfind('.');
                if (dot != std::string::npos) {
                    target = item.Scalar().substr(0, dot);
                    method = item.Scalar().substr(dot + 1);
                }
            }
            // Also catches a text without a dot or ending in one. Only this entry is skipped; the
            // rest of the list is still read.
            if (method.empty()) {
                Error(LineOf(item), FieldName(_n), "expected {target: ref, method: Name} or \"ref.Method\"");
                continue;
            }
            // Added before its target is known, so calls keep the order of the YAML whether they
            // are bound now or later.
            _e.calls.push_back({});
            if (clone_) {
                Target ct;
                if (CloneTarget(target, ct)) {
                    // Bound after the whole copy exists.
                    _e.calls.back().target.Reset(ct.component);
                    _e.calls.back().method = method;
                    continue;
                }
            }
            pending_.calls.push_back(
                {&_e, _e.calls.size() - 1, target, method, scope_, file_, LineOf(item), FieldName(_n)});
        }
    }
    // True means a frame was pushed and LeaveRecord must follow; false means nothing was pushed
    // and LeaveRecord must not be called. A missing key gives false without an error.
    bool EnterRecord(const char* _n) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return false;
        if (!n.IsMap()) {
            Error(LineOf(n), FieldName(_n), "expected a map of fields");
            return false;
        }
        stack_.push_back(Frame(n, _n ? _n : ""));
        return true;
    }
    void LeaveRecord() override {
        // Checked before the pop, because the reported path is joined from the stack with this
        // frame still on it.
        CheckUnused(stack_.back());
        stack_.pop_back();
    }
    // Looks without marking the key as used, so asking for the form does not hide an unread key
    // from CheckUnused. Null counts as absent here, though EnterList takes it as an empty list.
    Form FormOf(const char* _n) override {
        auto& top = stack_.back();
        const YAML::Node n = _n ? At(top.node, _n) : top.node;
        if (!n.IsDefined() || n.IsNull()) return Form::Absent;
        return n.IsSequence() ? Form::List : n.IsMap() ? Form::Map : Form::Scalar;
    }
    // A missing key returns false and leaves _count alone, while a null one returns true with 0.
    // LeaveList is due after either kind of true result.
    bool EnterList(const char* _n, size_t& _count) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return false;
        if (n.IsNull()) {
            _count = 0;
            stack_.push_back(Frame(n, _n ? _n : ""));
            return true;
        }
        if (!n.IsSequence()) {
            Error(LineOf(n), FieldName(_n), "expected a list");
            return false;
        }
        _count = n.size();
        stack_.push_back(Frame(n, _n ? _n : ""));
        return true;
    }
    void EnterElement(size_t _i) override {
        auto& top = stack_.back();
        const YAML::Node& list = top.node;
        // The new frame is built from the list before push_back can move the stack; neither top
        // nor list may be used after this line.
        stack_.push_back(Frame(list[_i], std::string("[").append(std::to_string(_i)).append("]")));
    }
    // A record element reports its own unused keys when it is left.
    void LeaveElement() override { stack_.pop_back(); }
    void LeaveList() override { stack_.pop_back(); }

  private:
    struct Frame {
        // Keys that are not scalars are left out of members, so no lookup matches them;
        // CheckUnused walks the node itself and still meets them.
        Frame(YAML::Node _node, std::string _path = {}) : node(std::move(_node)), path(std::move(_path)) {
            // The map's members listed once: yaml-cpp finds a key by copying out every key before it.
            if (node.IsDefined() && node.IsMap())
                for (auto kv : node)
                    if (kv.first.IsScalar()) members.emplace_back(kv.first.Scalar(), kv.second);
        }
        YAML::Node node;
        std::vector<std::pair<std::string, YAML::Node>> members; // in order; the first of a key counts
        // Names asked for, found or not. They decide which keys are unknown and also serve as the
        // spelling suggestions.
        std::set<std::string> used;
        std::string path;
    };

    // Finds a field in the top frame and marks it as used even when absent. A null name means the
    // frame's own node, as for a list element that is a plain value. On false, _out is untouched.
    bool Lookup(const char* _n, YAML::Node& _out) {
        auto& top = stack_.back();
        if (!_n) {
            _out = top.node;
            return top.node.IsDefined();
        }
        top.used.insert(_n);
        for (auto& [key, value] : top.members)
            if (key == _n) {
                if (!value.IsDefined()) return false;
                // Callers pass a fresh Node: in yaml-cpp, assigning to one already bound would
                // redirect the node it refers to.
                _out = value;
                return true;
            }
        return false;
    }

    // Turns an exception from the converter into one error at the value's line. The converter must
    // write the field last, so that a failure leaves it unchanged.
    template <class F> void Read(const char* _n, F&& _f, const char* _expected) {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        try {
            _f(n);
        } catch (const std::exception&) {
            Error(LineOf(n), FieldName(_n), "wrong value " + Quote(n) + ", expected " + _expected);
        }
    }

    static float Finite(const YAML::Node& _n) {
        double d = YamlAs<double>(_n);
        // Checked before narrowing: 1e39 is a finite double but exceeds the largest float, about
        // 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            throw YAML::BadConversion(_n.Mark());
        return float(d);
    }

    // owner.field[2].inner: the frames' own names joined.
    std::string PathOf(size_t _depth) const {
        std::string s = owner_;
        for (size_t i = 0; i < _depth && i < stack_.size(); ++i) {
            const auto& p = stack_[i].path;
            // The outermost frame and nameless records have no part of their own. Owner "Door"
            // with frames "", "steps" and "[2]" gives "Door.steps[2]".
            if (p.empty()) continue;
            s += (p[0] == '[' || s.empty()) ? p : "." + p;
        }
        return s;
    }
    std::string FieldName(const char* _n) const {
        std::string base = PathOf(stack_.size());
        if (!_n) return base;
        return base.empty() ? std::string(_n) : base + "." + _n;
    }

    // The frame must still be on top of the stack, since the path and the depth test below depend
    // on it.
    void CheckUnused(const Frame& _f) {
        if (!_f.node.IsMap()) return;
        std::vector<std::string> known(_f.used.begin(), _f.used.end());
        for (auto kv : _f.node) {
            std::string key = KeyText(kv.first);
            // Reserved keys are excused only in the outermost map; the same key in a nested record
            // is reported.
            if (_f.used.count(key) || (stack_.size() == 1 && reserved_.count(key))) continue;
            std::string where = PathOf(stack_.size());
            Error(LineOf(kv.first), where.empty() ? key : where + "." + key,
                  "unknown field" + DidYouMean(key, known));
        }
    }

    // Reports and returns, so reading goes on and one pass can show several faults.
    void Error(int _line, const std::string& _field, const std::string& _msg) {
        content_.ReportError({file_, _line, _field, _msg});
    }

    // Another file of the same folder whose name is close, for a mistyped picture or sound.
    std::string AssetSuggestion(const std::string& _path) const {
        std::string file = content_.AssetPath(_path);
        if (file.empty()) return "";
        fs::path dir = fs::path(file).parent_path();
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return "";
        std::vector<std::string> names;
        fs::directory_iterator it(dir, ec), end;
        // At most 1000 entries are looked at, which bounds the cost in a huge folder. A directory
        // error ends the loop and keeps the names found so far.
        for (int n = 0; !ec && it != end && n < 1000; it.increment(ec), ++n)
            names.push_back(it->path().filename().string());
        std::string name = fs::path(_path).filename().string();
        std::string best = ClosestName(name, names);
        // For a name written without extension: "sounds/door" finds "door.wav" by its stem. If
        // several files share the stem, the last one listed is suggested.
        if (best.empty() && !fs::path(_path).has_extension())
            for (auto& n : names)
                if (fs::path(n).stem() == name) best = n;
        if (best.empty()) return "";
        return " (did you mean [" + (fs::path(_path).parent_path() / best).string() + "]?)";
    }

    // Two hex digits make one channel: "#FF8000" gives 1, about 0.502 (128 / 255), 0 and alpha 1.
    // Eight digits carry their own alpha.
    static void ParseHexColour(const YAML::Node& _n, float* _v) {
        std::string h = _n.Scalar().substr(1);
        if (h.size() != 6 && h.size() != 8) throw YAML::BadConversion(_n.Mark());
        for (size_t i = 0; i < h.size() / 2; ++i) {
            size_t used = 0;
            int b = std::stoi(h.substr(i * 2, 2), &used, 16);
            // std::stoi stops quietly at the first bad character, so "1G" would read as 1; the
            // count of characters used exposes that. With no digit at all it throws, and Read
            // reports it.
            if (used != 2 || b < 0) throw YAML::BadConversion(_n.Mark());
            _v[i] = float(b) / 255.f;
        }
        if (h.size() == 6) _v[3] = 1;
    }

    // "@12" is entry 12 of the inside table, "@@3" entry 3 of the outside one. Anything malformed
    // or beyond the table returns false and leaves _t alone. Callers must have checked that clone_
    // is not null.
    bool CloneTarget(const std::string& _s, Target& _t) const {
        if (_s.size() < 2 || _s[0] != '@') return false;
        bool outside = _s[1] == '@';
        std::string digits = _s.substr(outside ? 2 : 1);
        // Nine digits at most keep std::stoul from overflowing, even where long has 32 bits.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        size_t idx = std::stoul(digits);
        auto& table = outside ? clone_->outside : clone_->inside;
        if (idx >= table.size()) return false;
        _t = table[idx];
        return true;
    }
    bool ResolveCloneToken(const std::string& _s, const RefSlot& _slot) const {
        Target t;
        if (!CloneTarget(_s, t)) return false;
        _slot.set(t.object, t.component);
        return true;
    }

    Content& content_;
    std::string file_;
    Scope* scope_;
    Pending& pending_;
    const CloneMap* clone_;
    // The front is the map given to Begin, the back the node being read. Empty before Begin and
    // after End.
    std::vector<Frame> stack_;
    std::string owner_;
    std::set<std::string> reserved_;
};

// Writes fields as YAML; references through a callback that names their targets.
class Writer : public FieldVisitor {
  public:
    using Namer = std::function<std::string(SceneObject*, Component*)>;
    // The root map has no name waiting, so stack_ stays one longer than pendingName_.
    explicit Writer(Namer _namer) : namer_(std::move(_namer)) {
        stack_.push_back(YAML::Node(YAML::NodeType::Map));
    }
    // Complete only after each record and list has been left, as Pop is what attaches them. The
    // result shares its data with the Writer's root.
    YAML::Node Result() { return stack_.front(); }

    void VisitBool(const char* _n, bool& _v) override { Put(_n, YAML::Node(_v)); }
    void VisitInt(const char* _n, int64_t& _v, int64_t, int64_t, const FieldHint&) override {
        Put(_n, YAML::Node(_v));
    }
    void VisitFloat(const char* _n, double& _v, const FieldHint&) override { Put(_n, YAML::Node(_v)); }
    void VisitString(const char* _n, std::string& _v, const FieldHint&) override { Put(_n, YAML::Node(_v)); }
    void VisitFloats(const char* _n, float* _v, int _count) override {
        YAML::Node s(YAML::NodeType::Sequence);
        for (int i = 0; i < _count; ++i)
            s.push_back(_v[i]);
        // Flow style keeps the numbers on one line, as [1, 2, 3].
        s.SetStyle(YAML::EmitterStyle::Flow);
        Put(_n, s);
    }
    void VisitEnum(const char* _n, int64_t& _v, const char* const* _names, size_t _count,
                   const FieldHint&) override {
        // A value without a name is written as its number, the form Reader takes for an enum with
        // no names.
        if (_v >= 0 && size_t(_v) < _count)
            Put(_n, YAML::Node(std::string(_names[_v])));
        else
            Put(_n, YAML::Node(_v));
    }
    void VisitRef(const char* _n, const RefSlot& _slot) override {
        SceneObject* o = nullptr;
        Component* c = nullptr;
        _slot.get(o, c);
        // An empty reference is written as null, not left out, so reading it back clears the slot.
        if (!o && !c)
            Put(_n, YAML::Node(YAML::NodeType::Null));
        else
            Put(_n, YAML::Node(namer_(o, c)));
    }
    void VisitEvent(const char* _n, Event& _e) override {
        YAML::Node s(YAML::NodeType::Sequence);
        for (auto& call : _e.calls) {
            Component* c = call.target.get();
            // A call whose target is gone has nothing to name and is dropped. If none remain, an
            // empty list is still written.
            if (!c) continue;
            YAML::Node m(YAML::NodeType::Map);
            m["target"] = namer_(c->Object(), c);
            m["method"] = call.method;
            s.push_back(m);
        }
        Put(_n, s);
    }
    // The new map stays detached until LeaveRecord. An empty pending name marks a record without
    // one, such as a list element.
    bool EnterRecord(const char* _n) override {
        pendingName_.push_back(_n ? _n : "");
        stack_.push_back(YAML::Node(YAML::NodeType::Map));
        return true;
    }
    void LeaveRecord() override { Pop(); }
    // Leaves the count alone: the list's length comes from the caller, not from the Writer.
    bool EnterList(const char* _n, size_t&) override {
        pendingName_.push_back(_n ? _n : "");
        stack_.push_back(YAML::Node(YAML::NodeType::Sequence));
        return true;
    }
    // Nothing to open, since Put appends to the list on top. Elements land in the order they are
    // visited and the index is ignored.
    void EnterElement(size_t) override {}
    void LeaveElement() override {}
    void LeaveList() override { Pop(); }

  private:
    void Put(const char* _n, const YAML::Node& _v) {
        auto& top = stack_.back();
        // Inside a list the name is ignored and the value appended.
        if (!_n || top.IsSequence())
            top.push_back(_v);
        else
            top[_n] = _v;
    }
    // Takes the finished node off first, so that Put sees its parent on top, then attaches it
    // there under the name saved on entry.
    void Pop() {
        YAML::Node n = stack_.back();
        stack_.pop_back();
        std::string name = pendingName_.back();
        pendingName_.pop_back();
        Put(name.empty() ? nullptr : name.c_str(), n);
    }
    Namer namer_;
    std::vector<YAML::Node> stack_;
    std::vector<std::string> pendingName_;
};

} // namespace engine::content_detail
