/*
 * Turns YAML content into scene objects and components, and collects faults with their file, line
 * and field path. Text is parsed into a YAML tree, Build walks the tree into detached objects, and
 * a component's own Fields method pulls its values through Reader. References and event calls wait
 * in Pending until the file's objects exist, because they may point forward; ResolveAll then binds
 * them. Writer does the reverse of Reader, and CloneTree copies a tree by running one into the
 * other. Faults gather in errors_, and several methods note its size beforehand to pick out or cut
 * off what was added since.
 */
#include "engine/core/Content.h"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/YamlNumber.h"
#include "engine/platform/AssetFile.h"

namespace fs = std::filesystem;

namespace engine {

std::string ContentError::Text() const {
    std::string s = file;
    if (line > 0) s.append(":").append(std::to_string(line));
    if (!field.empty()) s += ": " + field;
    s += ": " + message;
    return s;
}

namespace {

// Edit distance with transpositions, so "Pirorim" is one step from "Pirorin" and "nmuber" from "number".
size_t Distance(const std::string& _a, const std::string& _b) {
    size_t n = _a.size(), m = _b.size();
    // d[i][j] is the distance between the first i characters of _a and the first j of _b. Row 0
    // and column 0 are plain insertions or deletions, so they hold the length itself.
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            // Case costs nothing here, so "door" and "Door" are at distance 0 and the right
            // spelling is offered for a slip in case.
            size_t cost = std::tolower(_a[i - 1]) == std::tolower(_b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two neighbours swapped count as one step. For "nmuber" and "number" at i = 3, j = 3
            // the letters "mu" and "um" cross, so the cell becomes d[1][1] + 1 = 1, where two
            // replacements would give 2.
            if (i > 1 && j > 1 && _a[i - 1] == _b[j - 2] && _a[i - 2] == _b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

} // namespace

// The closest candidate, or an empty string when none is near enough. The distance table grows
// with the product of both lengths, so texts above 200 bytes are left out on either side.
std::string ClosestName(const std::string& _word, const std::vector<std::string>& _candidates) {
    if (_word.empty() || _word.size() > 200) return {};
    std::string best;
    // The bound is exclusive and grows with the word: 7 letters give max(1, 2) + 1 = 3, so up to 2
    // edits pass; 2 letters give 2, so a single edit passes.
    size_t bestDistance = std::max<size_t>(1, _word.size() / 3) + 1;
    for (auto& c : _candidates) {
        // The word itself is passed over: suggesting what was already written would help nobody.
        if (c.empty() || c == _word || c.size() > 200) continue;
        size_t d = Distance(_word, c);
        // Strictly less, so among equally close candidates the first one given wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

// Returns a suffix with its own leading space, or nothing, so callers append it to a message
// without a test.
std::string DidYouMean(const std::string& _word, const std::vector<std::string>& _candidates) {
    std::string best = ClosestName(_word, _candidates);
    return best.empty() ? "" : " (did you mean [" + best + "]?)";
}

// Finds the best place to point at, from coarse to fine: file_ with no line, then where the
// component was written, then where the field was written. The last may lie in another file than
// the component, when an override in an including file set the field.
void ContentCheck::Report(const Component& _component, const std::string& _field,
                          const std::string& _message) {
    std::string file = file_;
    int line = 0;
    if (auto* o = OriginOf(&_component)) {
        file = o->file;
        line = o->line;
        auto it = o->fields.find(_field);
        if (it != o->fields.end()) {
            file = it->second.first;
            line = it->second.second;
        }
    }
    // The path reads Object.Type.field, for example "Door.Button.label"; a component without an
    // object starts at its type.
    std::string owner = _component.Object() ? _component.Object()->Name() + "." : "";
    content_.ReportError(
        {file, line, owner + _component.TypeName() + (_field.empty() ? "" : "." + _field), _message});
}

// Points at the object's own line whatever the field is: the build records field lines for
// components, not for objects.
void ContentCheck::Report(const SceneObject& _object, const std::string& _field,
                          const std::string& _message) {
    std::string file = file_;
    int line = 0;
    if (auto* o = OriginOf(&_object)) {
        file = o->file;
        line = o->line;
    }
    content_.ReportError({file, line, _object.Name() + (_field.empty() ? "" : "." + _field), _message});
}

const ContentOrigin* ContentCheck::OriginOf(const void* _p) const {
    auto it = origins_.find(_p);
    return it != origins_.end() ? &it->second : nullptr;
}

namespace {

int LineOf(const YAML::Node& _n) {
    if (!_n.IsDefined()) return 0;
    auto m = _n.Mark();
    // yaml-cpp counts lines from 0 and gives -1 to a node that came from no text. Adding 1 gives
    // an editor's line number, and 0 stays free for "unknown", which ContentError::Text leaves
    // out.
    return m.line >= 0 ? m.line + 1 : 0;
}

// A map's value for a key; undefined for anything that is not a map, so no shape of YAML throws.
YAML::Node At(const YAML::Node& _n, const char* _key) {
    // An undefined node converts to false, so callers write if (auto n = At(...)). A key written
    // with a null value is defined and does pass that test.
    if (!_n.IsDefined() || !_n.IsMap()) return YAML::Node(YAML::NodeType::Undefined);
    // Not yaml-cpp's own lookup, which copies out every key before the one it finds; the first of a
    // key given twice counts, as there.
    for (auto it = _n.begin(); it != _n.end(); ++it)
        if (it->first.IsScalar() && it->first.Scalar() == _key) return it->second;
    return YAML::Node(YAML::NodeType::Undefined);
}

// The line of a key of a map (the value of a block list starts a line below it).
int KeyLine(const YAML::Node& _map, const char* _key) {
    // Looks for the key itself. When the map doesn't have it, the last line of the function ends
    // in an undefined node and gives 0.
    if (_map.IsDefined() && _map.IsMap())
        for (auto kv : _map)
            if (kv.first.IsScalar() && kv.first.Scalar() == _key) return LineOf(kv.first);
    return LineOf(At(_map, _key));
}

// A key that is itself a list or a map gives an empty name. No list of known keys holds that name,
// so the key is reported as unknown instead of throwing.
std::string KeyText(const YAML::Node& _key) {
    return _key.IsDefined() && _key.IsScalar() ? _key.Scalar() : std::string();
}

// How a wrong value is shown in a message: a scalar in brackets, cut after 60 bytes so that a long
// text doesn't swamp the line, and for other shapes just what they are. Null and undefined both
// read as "nothing".
std::string Quote(const YAML::Node& _n) {
    if (_n.IsScalar())
        return "[" + (_n.Scalar().size() > 60 ? _n.Scalar().substr(0, 60) + "…" : _n.Scalar()) + "]";
    if (_n.IsSequence()) return "a list";
    if (_n.IsMap()) return "a map";
    return "nothing";
}

std::string Number(double _v) {
    // Whole numbers are printed as integers, so a limit of 1000000 doesn't read 1e+06 as the
    // stream would write it. The 1e15 bound keeps the cast within int64_t; a NaN fails the
    // comparison and goes to the stream.
    if (std::fabs(_v) < 1e15 && _v == std::floor(_v)) return std::to_string(int64_t(_v));
    std::ostringstream s;
    s << _v;
    return s.str();
}

// False for a list, a map, null or a text that doesn't convert. _out is assigned only after the
// conversion worked, so on failure it keeps what it had.
template <class N> bool ScalarAs(const YAML::Node& _n, N& _out) {
    if (!_n.IsScalar()) return false;
    try {
        _out = YamlAs<N>(_n);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// An infinite limit means no limit and isn't mentioned: 0 and infinity give " of at least 0", two
// infinities give nothing. Limits of integer fields are finite once turned into doubles, so both
// of their ends are named.
std::string RangeText(double _min, double _max) {
    bool lo = _min > -std::numeric_limits<double>::infinity();
    bool hi = _max < std::numeric_limits<double>::infinity();
    if (lo && hi) return " from " + Number(_min) + " to " + Number(_max);
    if (lo) return " of at least " + Number(_min);
    if (hi) return " of at most " + Number(_max);
    return "";
}

// The length of the well-formed UTF-8 sequence at _p (overlong forms and surrogates refused), or 0.
size_t Utf8Length(const unsigned char* _p, size_t _remaining) {
    // Reads the first byte before it looks at _remaining, so callers must have at least one byte
    // left.
    unsigned c = _p[0];
    // The leading bits give the length: 0 one byte, 110 two, 1110 three, 11110 four. A
    // continuation byte (10...) in first place matches none of them and gives 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || len > _remaining) return 0;
    unsigned cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < len; ++k) {
        if ((_p[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (_p[k] & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length. The bytes C0 AF decode to
    // 0x2F, which is below 0x80 and would fit in one byte, so this overlong form is refused.
    static const unsigned minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// The first byte offset that is not well-formed UTF-8, or npos.
size_t InvalidUtf8(const std::string& _s) {
    const auto* p = reinterpret_cast<const unsigned char*>(_s.data());
    for (size_t i = 0; i < _s.size();) {
        size_t len = Utf8Length(p + i, _s.size() - i);
        if (!len) return i;
        i += len;
    }
    return std::string::npos;
}

// The text with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string MendUtf8(const std::string& _s) {
    const auto* p = reinterpret_cast<const unsigned char*>(_s.data());
    std::string out;
    out.reserve(_s.size());
    for (size_t i = 0; i < _s.size();) {
        size_t len = Utf8Length(p + i, _s.size() - i);
        if (len) {
            out.append(_s, i, len);
            i += len;
        } else {
            // One replacement for each bad byte: a three-byte sequence cut off after E2 82 becomes
            // two of them. Line breaks are left as they are, so line numbers in later messages
            // still fit the file on disk.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// Keys given twice in one map: yaml-cpp keeps both and a lookup finds the first, silently.
void FindDuplicateKeys(const YAML::Node& _n, std::vector<ContentError>& _out, const std::string& _file) {
    if (_n.IsMap()) {
        std::map<std::string, int> seen;
        for (auto kv : _n) {
            if (kv.first.IsScalar()) {
                // emplace keeps the first entry, so a key given three times yields two errors that
                // both name the first line.
                auto [it, fresh] = seen.emplace(kv.first.Scalar(), LineOf(kv.first));
                if (!fresh)
                    _out.push_back({_file, LineOf(kv.first), kv.first.Scalar(),
                                    "key given twice (first at line " + std::to_string(it->second) +
                                        "); only the first counts"});
            }
            // Goes into the value of a repeated key too, so faults inside a part that doesn't
            // count are still found.
            FindDuplicateKeys(kv.second, _out, _file);
        }
    } else if (_n.IsSequence()) {
        for (auto e : _n)
            FindDuplicateKeys(e, _out, _file);
    }
}

// What a reference leads to. An object's id gives the object alone; a component's id gives the
// component together with its object.
struct Target {
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

// Ids are scoped per file: a template's ids resolve inside it first, then in the file including it.
struct Scope {
    std::string file;
    // Null for the file being built. Lookups climb this chain from the inside out, so a template
    // finds its own ids first and then those of its includers.
    Scope* parent = nullptr;
    std::map<std::string, Target> ids;
    std::vector<SceneObject*> roots; // for path references
    // A template's paths are relative to its root; the root's authored name may also lead them.
    bool isTemplate = false;
    // Kept besides the root's current name because the including object may give the root another
    // one; paths written inside the template with the old name still resolve.
    std::string rootName;
};

// A reference as it was read, bound by ResolveAll once the objects exist: "#door" may name
// something written further down the file.
struct PendingRef {
    RefSlot slot;
    std::string text;
    // Not owned; the scope has to live until the reference is resolved.
    Scope* scope;
    std::string file;
    int line;
    std::string field;
};

// One event call still to be bound. The call is held as an index and not as a pointer, because the
// event's list grows while it is being read and its elements may move.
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
    // Picks the source in names_ that knows the valid values. A kind without a source is not
    // checked.
    std::string kind;
    std::string value;
};

// What a build leaves for later. ResolveAll works through refs and calls; names is looked at only
// by CheckFile, so an ordinary build doesn't report an unknown sound.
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

// Reads fields from YAML into a component.
class Reader : public FieldVisitor {
  public:
    // Keeps _scope, _pending and _clone without owning them, so they must outlive the Reader.
    // _clone is set only while a tree is copied.
    Reader(Content& _content, std::string _file, Scope* _scope, Pending& _pending, const CloneMap* _clone)
        : content_(_content), file_(std::move(_file)), scope_(_scope), pending_(_pending), clone_(_clone) {}

    // Must come before any field is visited, because lookups read the top of the stack. _reserved
    // holds keys of the outermost map that someone else reads, so that End doesn't report them as
    // unknown.
    void Begin(const YAML::Node& _map, std::string _owner, std::set<std::string> _reserved) {
        stack_.clear();
        stack_.push_back(Frame(_map));
        owner_ = std::move(_owner);
        reserved_ = std::move(_reserved);
    }
    // Reports the keys that no field took.
    void End() {
        if (!stack_.empty()) CheckUnused(stack_.back());
        stack_.clear();
    }

    void VisitBool(const char* _n, bool& _v) override {
        // as<bool>() throws before anything is assigned, so a wrong value leaves the field as it
        // was.
        Read(
            _n, [&](const YAML::Node& n) { _v = n.as<bool>(); }, "a boolean (true or false)");
    }
    void VisitInt(const char* _n, int64_t& _v, int64_t _min, int64_t _max, const FieldHint&) override {
        YAML::Node n;
        // A missing key leaves the field alone. Defaults survive this way, and an override can be
        // read over a component that is already filled and change just the keys it gives.
        if (!Lookup(_n, n)) return;
        int64_t v = 0;
        // A value out of range is refused, not clamped: the field keeps its old value and the
        // message names the range.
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
        // YAML can spell infinity and NaN (.inf, .nan). A NaN would pass both range comparisons,
        // so finiteness is tested first.
        if (!ScalarAs(n, v) || !std::isfinite(v) || v < _h.min || v > _h.max)
            return Error(LineOf(n), FieldName(_n),
                         "wrong value " + Quote(n) + ", expected a finite number" +
                             RangeText(_h.min, _h.max));
        _v = v;
    }
    void VisitString(const char* _n, std::string& _v, const FieldHint& _h) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        // A key with nothing after it, or with a tilde, means an empty text and is no fault.
        if (n.IsNull()) {
            _v.clear();
        } else if (!n.IsScalar()) {
            Error(LineOf(n), FieldName(_n), "wrong value " + Quote(n) + ", expected a text");
            return;
        } else {
            _v = n.Scalar();
        }
        // An empty text names no asset, sound or word, so the checks below don't apply. When one
        // of them does fail, the text has been stored all the same.
        if (_v.empty()) return;
        if (_h.asset && !content_.AssetExists(_v))
            Error(LineOf(n), FieldName(_n), "missing asset [" + _v + "]" + AssetSuggestion(_v));
        // Not judged here, since the valid names may come from other content files; CheckFile
        // compares them after the build.
        if (_h.names) pending_.names.push_back({file_, LineOf(n), FieldName(_n), _h.names, _v});
        if (_h.words && !_h.words->accepts(_v))
            Error(LineOf(n), FieldName(_n),
                  std::string("unknown ") + _h.words->kind + " [" + _v + "]" +
                      DidYouMean(_v, _h.words->known()));
    }
    void VisitFloats(const char* _n, float* _v, int _count) override {
        Read(
            _n,
            [&](const YAML::Node& n) {
                // Starts from the current values, so a map that gives just x keeps y. There is
                // room for four numbers, which is the most _count may be.
                float out[4] = {_v[0], _v[1], _count > 2 ? _v[2] : 0.f, _count > 3 ? _v[3] : 0.f};
                if (n.IsSequence()) {
                    // The list must have exactly _count numbers, except that three are taken for
                    // four: [1, 0, 0] becomes 1, 0, 0, 1, an opaque colour.
                    if (int(n.size()) != _count && !(_count == 4 && n.size() == 3))
                        throw YAML::BadConversion(n.Mark());
                    for (size_t i = 0; i < n.size(); ++i)
                        out[i] = Finite(n[i]);
                    if (n.size() == 3 && _count == 4) out[3] = 1;
                } else if (n.IsScalar() && !n.Scalar().empty() && n.Scalar()[0] == '#' && _count == 4) {
                    ParseHexColour(n, out);
                } else if (n.IsMap()) {
                    static const char* xyzw[] = {"x", "y", "z", "w"};
                    static const char* rgba[] = {"r", "g", "b", "a"};
                    static const char* rect[] = {"x", "y", "width", "height"};
                    // The map's own keys choose the names: r means a colour, width a rectangle,
                    // anything else x, y, z, w.
                    const char** keys = At(n, "r") ? rgba : (At(n, "width") ? rect : xyzw);
                    for (auto kv : n) {
                        bool known = false;
                        // Only the first _count names are valid, so a z in a two-number field is
                        // refused instead of being silently ignored.
                        for (int i = 0; i < _count; ++i)
                            known = known || KeyText(kv.first) == keys[i];
                        if (!known) throw YAML::BadConversion(kv.first.Mark());
                    }
                    for (int i = 0; i < _count; ++i)
                        if (auto e = At(n, keys[i])) out[i] = Finite(e);
                } else {
                    throw YAML::BadConversion(n.Mark());
                }
                // Copied only once the whole value has been read: a fault in the third number
                // leaves all of the field unchanged.
                for (int i = 0; i < _count; ++i)
                    _v[i] = out[i];
            },
            _count == 4 ? "a list of finite numbers or a #RRGGBB colour" : "a list of finite numbers");
    }
    void VisitEnum(const char* _n, int64_t& _v, const char* const* _names, size_t _count,
                   const FieldHint&) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        std::vector<std::string> names(_names, _names + _count);
        if (n.IsScalar()) {
            // A name counts before a number. With the names Left and Right, both "Right" and 1
            // store 1, while 2 is refused.
            for (size_t i = 0; i < _count; ++i)
                if (n.Scalar() == names[i]) {
                    _v = int64_t(i);
                    return;
                }
            try {
                auto v = YamlAs<int64_t>(n);
                // A field without any names takes any integer; with names the number has to be an
                // index into them.
                if (_count == 0 || (v >= 0 && size_t(v) < _count)) {
                    _v = v;
                    return;
                }
            } catch (const std::exception&) {
            }
        }
        // Reached when neither a name nor a number fitted. Names are compared exactly, so a slip
        // in case ends here and gets the right spelling as a suggestion.
        std::string hint = "one of";
        for (size_t i = 0; i < _count; ++i)
            hint += std::string(i ? ", " : " ") + names[i];
        if (_count == 0) hint = "an integer";
        Error(LineOf(n), FieldName(_n),
              "wrong value " + Quote(n) + ", expected " + hint +
                  (n.IsScalar() ? DidYouMean(n.Scalar(), names) : std::string()));
    }
    // Reports a lower limit that lies above its upper one. The values arrive as arguments, so
    // Fields must have read both fields first; they are reported but not changed.
    void VisitOrder(const char* _low, double _lowValue, const char* _high, double _highValue) override {
        if (_lowValue <= _highValue || stack_.empty()) return;
        auto& top = stack_.back();
        YAML::Node hi = At(top.node, _high), lo = At(top.node, _low);
        // When this map writes neither of the two, the fault was not made here: an override of
        // some other field would otherwise be blamed for it.
        if (!hi && !lo) return;
        Error(hi ? LineOf(hi) : LineOf(lo), FieldName(hi ? _high : _low),
              std::string(_low) + " (" + Number(_lowValue) + ") is above " + _high + " (" +
                  Number(_highValue) + "); " + _low + " must not exceed " + _high);
    }
    void VisitRef(const char* _n, const RefSlot& _slot) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        // A null or empty reference is an explicit "none" and clears what the field held, unlike a
        // missing key, which keeps it.
        if (n.IsNull() || (n.IsScalar() && n.Scalar().empty())) {
            _slot.set(nullptr, nullptr);
            return;
        }
        if (!n.IsScalar()) {
            Error(LineOf(n), FieldName(_n), "expected a reference (#id or a path)");
            return;
        }
        // While copying, a token such as "@4" is resolved at once, because the copy's objects
        // already exist. Text that is no token falls through to the pending list.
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
        _e.calls.clear();
        for (auto item : n) {
            std::string target, method;
            // A call comes either as a map with target and method or as one text. An item of
            // neither shape leaves method empty and is reported below, and the remaining items are
            // still read.
            YAML::Node t = At(item, "target"), m = At(item, "method");
            if (t && m && t.IsScalar() && m.IsScalar()) {
                target = t.Scalar();
                method = m.Scalar();
            } else if (item.IsScalar()) {
                // Splits at the last dot, so the target may contain dots itself: "Menu/Panel.Show"
                // gives the target "Menu/Panel" and the method "Show".
                auto dot = item.Scalar().rfind('.');
                if (dot != std::string::npos) {
                    target = item.Scalar().substr(0, dot);
                    method = item.Scalar().substr(dot + 1);
                }
            }
            if (method.empty()) {
                Error(LineOf(item), FieldName(_n), "expected {target: ref, method: Name} or \"ref.Method\"");
                continue;
            }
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
            // The call added above is still empty at this point; ResolveAll fills in its target,
            // method and bound function.
            pending_.calls.push_back(
                {&_e, _e.calls.size() - 1, target, method, scope_, file_, LineOf(item), FieldName(_n)});
        }
    }
    // True means that a frame was pushed and LeaveRecord has to follow. After false there is no
    // frame, and a LeaveRecord would take away the enclosing one.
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
        // The check comes before the pop, because the path in its messages is built from the
        // stack.
        CheckUnused(stack_.back());
        stack_.pop_back();
    }
    // Lets a field that accepts several shapes ask before it reads. Nothing is reported and the
    // key isn't marked as used, so one that is only asked about still counts as unknown. Null
    // counts as absent.
    Form FormOf(const char* _n) override {
        auto& top = stack_.back();
        const YAML::Node n = _n ? At(top.node, _n) : top.node;
        if (!n.IsDefined() || n.IsNull()) return Form::Absent;
        return n.IsSequence() ? Form::List : n.IsMap() ? Form::Map : Form::Scalar;
    }
    bool EnterList(const char* _n, size_t& _count) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return false;
        // A key with no value is an empty list. It gets a frame all the same, so that LeaveList
        // finds one to pop.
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
        // Through a const reference, so that yaml-cpp's reading [] is used: the non-const one may
        // add to the list.
        const YAML::Node& list = top.node;
        stack_.push_back(Frame(list[_i], std::string("[").append(std::to_string(_i)).append("]")));
    }
    // A record element reports its own unused keys when it is left.
    void LeaveElement() override { stack_.pop_back(); }
    void LeaveList() override { stack_.pop_back(); }

  private:
    // One open map, list or element. path holds only this level's own part, such as "slots" or
    // "[2]"; PathOf joins the parts.
    struct Frame {
        Frame(YAML::Node _node, std::string _path = {}) : node(std::move(_node)), path(std::move(_path)) {
            // The map's members listed once: yaml-cpp finds a key by copying out every key before it.
            if (node.IsDefined() && node.IsMap())
                for (auto kv : node)
                    if (kv.first.IsScalar()) members.emplace_back(kv.first.Scalar(), kv.second);
        }
        YAML::Node node;
        std::vector<std::pair<std::string, YAML::Node>> members; // in order; the first of a key counts
        // The names that were asked for, present or not. They also serve as the known names when a
        // mistyped key gets its suggestion.
        std::set<std::string> used;
        std::string path;
    };

    // Finds a field in the innermost frame; a null name means that frame's node itself, as for a
    // list of plain numbers. _out should be a fresh node: assigning to one that already belongs to
    // a document would change the document.
    bool Lookup(const char* _n, YAML::Node& _out) {
        auto& top = stack_.back();
        if (!_n) {
            _out = top.node;
            return top.node.IsDefined();
        }
        // Marked before the search, so an absent field is known as well and can be suggested for a
        // key that was mistyped.
        top.used.insert(_n);
        for (auto& [key, value] : top.members)
            if (key == _n) {
                if (!value.IsDefined()) return false;
                _out = value;
                return true;
            }
        return false;
    }

    // Runs a conversion that may throw and turns any failure into one message. _f must leave its
    // field untouched until its last step can't fail, since nothing is undone here.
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
        // The limit is that of float: 1e39 is finite as a double but would become infinity in the
        // cast.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            throw YAML::BadConversion(_n.Mark());
        return float(d);
    }

    // owner.field[2].inner: the frames' own names joined.
    std::string PathOf(size_t _depth) const {
        std::string s = owner_;
        for (size_t i = 0; i < _depth && i < stack_.size(); ++i) {
            const auto& p = stack_[i].path;
            if (p.empty()) continue;
            // An index is attached without a dot, as in "slots[2]". With an empty owner, as for a
            // data file, the first name stands without a leading dot.
            s += (p[0] == '[' || s.empty()) ? p : "." + p;
        }
        return s;
    }
    std::string FieldName(const char* _n) const {
        std::string base = PathOf(stack_.size());
        if (!_n) return base;
        return base.empty() ? std::string(_n) : base + "." + _n;
    }

    void CheckUnused(const Frame& _f) {
        if (!_f.node.IsMap()) return;
        std::vector<std::string> known(_f.used.begin(), _f.used.end());
        for (auto kv : _f.node) {
            std::string key = KeyText(kv.first);
            // Reserved keys are excused in the outermost map only. A nested record with a "type"
            // that no field reads is still reported.
            if (_f.used.count(key) || (stack_.size() == 1 && reserved_.count(key))) continue;
            std::string where = PathOf(stack_.size());
            Error(LineOf(kv.first), where.empty() ? key : where + "." + key,
                  "unknown field" + DidYouMean(key, known));
        }
    }

    void Error(int _line, const std::string& _field, const std::string& _msg) {
        content_.ReportError({file_, _line, _field, _msg});
    }

    // Another file of the same folder whose name is close, for a mistyped picture or sound.
    std::string AssetSuggestion(const std::string& _path) const {
        // Empty when AssetPath refuses the path; there is then no folder to look in.
        std::string file = content_.AssetPath(_path);
        if (file.empty()) return "";
        fs::path dir = fs::path(file).parent_path();
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return "";
        std::vector<std::string> names;
        fs::directory_iterator it(dir, ec), end;
        // At most 1000 entries are looked at, so a typing error in a path to a huge folder doesn't
        // stall the load. A read error ends the listing, and the names found so far are used.
        for (int n = 0; !ec && it != end && n < 1000; it.increment(ec), ++n)
            names.push_back(it->path().filename().string());
        std::string name = fs::path(_path).filename().string();
        std::string best = ClosestName(name, names);
        // A missing extension is often too many edits away to be close: "door" and "door.jpg"
        // differ by 4, while 4 letters allow 1. So the names are compared once more without their
        // extensions.
        if (best.empty() && !fs::path(_path).has_extension())
            for (auto& n : names)
                if (fs::path(n).stem() == name) best = n;
        if (best.empty()) return "";
        return " (did you mean [" + (fs::path(_path).parent_path() / best).string() + "]?)";
    }

    // "#FF8000" gives 255/255 = 1, 128/255 = 0.502 and 0, with alpha 1 because only six digits are
    // written; eight digits set alpha themselves.
    static void ParseHexColour(const YAML::Node& _n, float* _v) {
        std::string h = _n.Scalar().substr(1);
        if (h.size() != 6 && h.size() != 8) throw YAML::BadConversion(_n.Mark());
        for (size_t i = 0; i < h.size() / 2; ++i) {
            size_t used = 0;
            int b = std::stoi(h.substr(i * 2, 2), &used, 16);
            // stoi stops at the first character that is no digit and accepts a sign. "1G" uses one
            // character and "-1" is negative, so both are refused here; text with no digit at all
            // makes stoi throw, which Read catches.
            if (used != 2 || b < 0) throw YAML::BadConversion(_n.Mark());
            _v[i] = float(b) / 255.f;
        }
        if (h.size() == 6) _v[3] = 1;
    }

    // Reads "@12" as entry 12 of the inside table and "@@3" as entry 3 of the outside one. Needs
    // clone_, which the callers test first. False means "not a token", and the text is then
    // treated as an ordinary reference.
    bool CloneTarget(const std::string& _s, Target& _t) const {
        if (_s.size() < 2 || _s[0] != '@') return false;
        bool outside = _s[1] == '@';
        std::string digits = _s.substr(outside ? 2 : 1);
        // At most nine digits, so the number fits whatever the width of unsigned long and stoul
        // can't throw.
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
        // For a component that could not be created in the copy, the entry holds two nulls and the
        // reference is cleared.
        _slot.set(t.object, t.component);
        return true;
    }

    Content& content_;
    std::string file_;
    Scope* scope_;
    Pending& pending_;
    const CloneMap* clone_;
    std::vector<Frame> stack_;
    std::string owner_;
    std::set<std::string> reserved_;
};

// Writes fields as YAML; references through a callback that names their targets.
class Writer : public FieldVisitor {
  public:
    using Namer = std::function<std::string(SceneObject*, Component*)>;
    // The stack starts with the root map that Result returns. pendingName_ is one entry shorter,
    // since the root has no name.
    explicit Writer(Namer _namer) : namer_(std::move(_namer)) {
        stack_.push_back(YAML::Node(YAML::NodeType::Map));
    }
    // Complete only when the opened records and lists have been left again: a nested node joins
    // its parent in Pop, not when it is entered.
    YAML::Node Result() { return stack_.front(); }

    void VisitBool(const char* _n, bool& _v) override { Put(_n, YAML::Node(_v)); }
    void VisitInt(const char* _n, int64_t& _v, int64_t, int64_t, const FieldHint&) override {
        Put(_n, YAML::Node(_v));
    }
    void VisitFloat(const char* _n, double& _v, const FieldHint&) override { Put(_n, YAML::Node(_v)); }
    void VisitString(const char* _n, std::string& _v, const FieldHint&) override { Put(_n, YAML::Node(_v)); }
    void VisitFloats(const char* _n, float* _v, int _count) override {
        YAML::Node s(YAML::NodeType::Sequence);
        // Written as a list, one of the shapes Reader::VisitFloats takes back; four numbers are
        // written in full, alpha included.
        for (int i = 0; i < _count; ++i)
            s.push_back(_v[i]);
        s.SetStyle(YAML::EmitterStyle::Flow);
        Put(_n, s);
    }
    void VisitEnum(const char* _n, int64_t& _v, const char* const* _names, size_t _count,
                   const FieldHint&) override {
        // A value outside the names is written as a number, so that it isn't lost from the output.
        if (_v >= 0 && size_t(_v) < _count)
            Put(_n, YAML::Node(std::string(_names[_v])));
        else
            Put(_n, YAML::Node(_v));
    }
    void VisitRef(const char* _n, const RefSlot& _slot) override {
        SceneObject* o = nullptr;
        Component* c = nullptr;
        _slot.get(o, c);
        // Written as an explicit null, which Reader takes as "clear this". Leaving the key out
        // would keep whatever a newly made component starts with.
        if (!o && !c)
            Put(_n, YAML::Node(YAML::NodeType::Null));
        else
            Put(_n, YAML::Node(namer_(o, c)));
    }
    void VisitEvent(const char* _n, Event& _e) override {
        YAML::Node s(YAML::NodeType::Sequence);
        for (auto& call : _e.calls) {
            Component* c = call.target.get();
            // A call whose target is gone has nothing to be named by and is left out.
            if (!c) continue;
            YAML::Node m(YAML::NodeType::Map);
            m["target"] = namer_(c->Object(), c);
            m["method"] = call.method;
            s.push_back(m);
        }
        Put(_n, s);
    }
    bool EnterRecord(const char* _n) override {
        pendingName_.push_back(_n ? _n : "");
        stack_.push_back(YAML::Node(YAML::NodeType::Map));
        return true;
    }
    void LeaveRecord() override { Pop(); }
    // Leaves the count as the component passed it, so the component's own number of elements is
    // written.
    bool EnterList(const char* _n, size_t&) override {
        pendingName_.push_back(_n ? _n : "");
        stack_.push_back(YAML::Node(YAML::NodeType::Sequence));
        return true;
    }
    // Elements need no frame of their own: while a list is on top of the stack, Put appends to it.
    void EnterElement(size_t) override {}
    void LeaveElement() override {}
    void LeaveList() override { Pop(); }

  private:
    void Put(const char* _n, const YAML::Node& _v) {
        auto& top = stack_.back();
        // In a list the order is the only key, so a name is ignored there.
        if (!_n || top.IsSequence())
            top.push_back(_v);
        else
            top[_n] = _v;
    }
    // Closes the innermost record or list and hands it to its parent. The node leaves the stack
    // before Put runs, so that Put sees the parent on top.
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

// The keys that AddComponents reads itself. They are passed to Reader as reserved, and a component
// with a field of such a name has to give its fields under "fields".
const std::set<std::string> kComponentKeys = {"type", "id", "enabled"};
const std::set<std::string> kObjectKeys = {"name", "active",     "id",       "layer",    "position", "scale",
                                           "rect", "components", "children", "template", "overrides"};
// What an override may change on an object besides its components' fields (and add: "children").
const std::set<std::string> kOverrideKeys = {"active", "name", "rect", "layer", "position", "scale"};

std::vector<std::string> Names(const std::set<std::string>& _s) {
    return {_s.begin(), _s.end()};
}

} // namespace

// ---- one build: a file and the templates it includes

struct Content::Build {
    Build(Content& _content, World& _world) : content(_content), world(_world) {}
    Content& content;
    World& world;
    // Held through unique_ptr because pending references and child scopes keep plain Scope
    // pointers, which must stay valid while this list grows.
    std::vector<std::unique_ptr<Scope>> scopes;
    Pending pending;
    // The templates being built at the moment, outermost first. An entry leaves when its template
    // is done, so using one template twice side by side is no cycle.
    std::vector<std::string> includeStack;
    // Where each object and component was written, for errors found after the build.
    std::unordered_map<const void*, ContentOrigin> origins;
    // The templates loaded by this build at any depth. Check uses them to leave out rule faults of
    // a template judged on its own.
    std::set<std::string> included;

    Scope* NewScope(const std::string& _file, Scope* _parent) {
        scopes.push_back(std::make_unique<Scope>());
        scopes.back()->file = _file;
        scopes.back()->parent = _parent;
        return scopes.back().get();
    }

    void Error(const std::string& _file, int _line, const std::string& _field, const std::string& _msg) {
        content.ReportError({_file, _line, _field, _msg});
    }

    void RegisterId(Scope* _s, const std::string& _file, const YAML::Node& _id, Target _t) {
        if (!_id) return;
        if (!_id.IsScalar() || _id.Scalar().empty()) {
            Error(_file, LineOf(_id), "id", "wrong value " + Quote(_id) + ", expected a name");
            return;
        }
        const std::string& id = _id.Scalar();
        // The fault is reported and the build goes on with the later target, so references to the
        // id still resolve.
        if (_s->ids.count(id)) Error(_file, LineOf(_id), "id", "two targets with the id [" + id + "]");
        _s->ids[id] = _t;
    }

    // Shapes of a rectangle: the fields of RectTransform; "stretch" (or stretch: true) to fill the
    // parent; size and center for a rectangle centred in its parent (center is its offset from there).
    void ReadRect(const YAML::Node& _n, RectTransform& _r, const std::string& _file, Scope* _s,
                  const std::string& _owner) {
        if (_n.IsScalar() && _n.Scalar() == "stretch") {
            _r.Stretch();
            return;
        }
        if (!_n.IsMap()) {
            Error(_file, LineOf(_n), _owner + ".rect",
                  "wrong value " + Quote(_n) + ", expected \"stretch\" or a map of rectangle fields");
            return;
        }
        // The authored shapes include fields that a RectTransform doesn't store, so the map is
        // read into this helper first. Reader then does the type checks and reports unknown keys
        // as for a component.
        struct RectFields {
            RectTransform r;
            bool stretch = false;
            Vec2 offsetMin, offsetMax, center, size;
            void Fields(FieldVisitor& v) {
                v("anchorMin", r.anchorMin);
                v("anchorMax", r.anchorMax);
                v("anchoredPosition", r.anchoredPosition);
                v("sizeDelta", r.sizeDelta);
                v("pivot", r.pivot);
                v("stretch", stretch);
                v("offsetMin", offsetMin);
                v("offsetMax", offsetMax);
                v("center", center);
                v("size", size);
            }
        } f;
        // Starts from the rectangle as it is, so an override that gives only pivot keeps the
        // anchors and the size.
        f.r = _r;
        Reader reader(content, _file, _s, pending, nullptr);
        reader.Begin(_n, _owner + ".rect", {});
        f.Fields(reader);
        reader.End();
        // Asks whether a key was written. The value can't tell, since a written zero looks the
        // same as a default.
        auto has = [&](const char* _k) { return bool(At(_n, _k)); };
        auto clash = [&](const char* _a, const char* _b) {
            if (has(_a) && has(_b))
                Error(_file, KeyLine(_n, _b), _owner + ".rect." + _b,
                      std::string("give either ") + _a + " or " + _b + ", not both");
        };
        clash("stretch", "size");
        clash("stretch", "center");
        clash("center", "anchoredPosition");
        clash("size", "sizeDelta");
        // Fills the parent: anchors at both corners and no extra size. A written sizeDelta or
        // anchoredPosition is kept, so a margin can be combined with stretch: true.
        if (f.stretch) {
            f.r.anchorMin = {0, 0};
            f.r.anchorMax = {1, 1};
            if (!has("sizeDelta")) f.r.sizeDelta = {0, 0};
            if (!has("anchoredPosition")) f.r.anchoredPosition = {0, 0};
        }
        // Anchors both corners to the middle of the parent unless anchors are written. With size:
        // [200, 80] both anchors are 0.5 and sizeDelta is 200 by 80.
        if (has("size") || has("center")) {
            if (!has("anchorMin")) f.r.anchorMin = {0.5f, 0.5f};
            if (!has("anchorMax")) f.r.anchorMax = {0.5f, 0.5f};
            if (has("size")) f.r.sizeDelta = f.size;
            f.r.anchoredPosition = f.center;
        }
        // Comes last, because offsets are turned into position and size relative to the anchors
        // settled above. An offset that isn't written keeps the edge where it is now.
        if (has("offsetMin") || has("offsetMax")) {
            Vec2 mn = has("offsetMin") ? f.offsetMin : f.r.offsetMin();
            Vec2 mx = has("offsetMax") ? f.offsetMax : f.r.offsetMax();
            f.r.SetOffsets(mn, mx);
        }
        _r.anchorMin = f.r.anchorMin;
        _r.anchorMax = f.r.anchorMax;
        _r.anchoredPosition = f.r.anchoredPosition;
        _r.sizeDelta = f.r.sizeDelta;
        _r.pivot = f.r.pivot;
    }

    // A position or scale: two or three finite numbers.
    bool ReadVector(const YAML::Node& _n, Vec3& _v, float _z) {
        // _z fills the third number when two are given: 0 for a position, 1 for a scale, which
        // would otherwise flatten the object. On failure _v stays as it was.
        if (!_n.IsSequence() || (_n.size() != 2 && _n.size() != 3)) return false;
        float out[3] = {0, 0, _z};
        for (size_t i = 0; i < _n.size(); ++i) {
            const YAML::Node& e = _n[i];
            double d = 0;
            try {
                if (!e.IsScalar()) return false;
                d = YamlAs<double>(e);
            } catch (const std::exception&) {
                return false;
            }
            // Far below the limit of float, so the cast can't overflow, and neither a NaN nor an
            // infinity gets into the scene.
            if (!std::isfinite(d) || std::fabs(d) > 1e9) return false;
            out[i] = float(d);
        }
        _v = {out[0], out[1], out[2]};
        return true;
    }

    // Reads the object's own keys (not its components or children); each error at its own key.
    void ReadObjectKeys(const YAML::Node& _n, SceneObject* _o, const std::string& _file, Scope* _s) {
        auto wrong = [&](const char* _key, const std::string& _expected) {
            Error(_file, KeyLine(_n, _key), _o->Name() + "." + _key,
                  "wrong value " + Quote(At(_n, _key)) + ", expected " + _expected);
        };
        // The name comes first, so the messages for the other keys already carry the new name.
        if (auto n = At(_n, "name")) {
            if (n.IsScalar() && !n.Scalar().empty())
                _o->SetName(n.Scalar());
            else
                wrong("name", "a text");
        }
        if (auto n = At(_n, "active")) {
            bool b = true;
            try {
                b = n.as<bool>();
                _o->SetActive(b);
            } catch (const std::exception&) {
                wrong("active", "a boolean (true or false)");
            }
        }
        if (auto n = At(_n, "layer")) {
            try {
                auto l = YamlAs<int64_t>(n);
                // Thrown into the handler just below, so a number out of range and a text that is
                // no number give the same message.
                if (l < 0 || l > 31) throw std::out_of_range("layer");
                _o->layer = int(l);
            } catch (const std::exception&) {
                wrong("layer", "an integer from 0 to 31");
            }
        }
        if (auto n = At(_n, "position"))
            if (!ReadVector(n, _o->localPosition, 0))
                wrong("position", "a list of two or three finite numbers");
        if (auto n = At(_n, "scale"))
            if (!ReadVector(n, _o->localScale, 1)) wrong("scale", "a list of two or three finite numbers");
        // EnsureRect gives an object its rectangle on demand; an object whose keys hold no rect
        // doesn't get one here.
        if (auto n = At(_n, "rect")) ReadRect(n, _o->EnsureRect(), _file, _s, _o->Name());
    }

    void RecordFields(const void* _key, const YAML::Node& _fields, const std::string& _file) {
        // Adds to the entry that is there. An override therefore replaces the place of just the
        // fields it gives, and a later fault in another field still points into the template.
        auto& origin = origins[_key];
        if (_fields.IsMap())
            for (auto kv : _fields)
                if (kv.first.IsScalar()) origin.fields[kv.first.Scalar()] = {_file, LineOf(kv.first)};
    }

    // _s is where references are looked up and _file is where faults are reported. For an override
    // these differ: references start in the template, while the faults belong to the including
    // file.
    void ReadComponentFields(Component* _c, const YAML::Node& _n, Scope* _s, const std::string& _file,
                             const std::string& _owner, std::set<std::string> _reserved) {
        Reader r(content, _file, _s, pending, nullptr);
        r.Begin(_n, _owner, std::move(_reserved));
        _c->Fields(r);
        r.End();
    }

    void AddComponents(const YAML::Node& _list, SceneObject* _o, Scope* _s) {
        const std::string& file = _s->file;
        if (!_list.IsSequence()) {
            Error(file, LineOf(_list), _o->Name() + ".components", "expected a list");
            return;
        }
        // A faulty item is reported and skipped, so one run shows the faults of the components
        // after it too.
        for (auto cn : _list) {
            YAML::Node typeNode = At(cn, "type");
            if (!typeNode || !typeNode.IsScalar() || typeNode.Scalar().empty()) {
                Error(file, LineOf(cn), _o->Name() + ".components",
                      "a component needs a type (a map with \"type\")");
                continue;
            }
            std::string type = typeNode.Scalar();
            auto comp = content.registry_.Create(type);
            if (!comp) {
                Error(file, LineOf(typeNode), _o->Name() + ".type",
                      "unknown component type [" + type + "]" +
                          DidYouMean(type, content.registry_.TypeNames()));
                continue;
            }
            Component* c = _o->AddComponent(std::move(comp), type);
            // Recorded before the fields are, because RecordFields adds its lines to this same
            // entry.
            origins[c] = {file, LineOf(cn), {}};
            if (auto en = At(cn, "enabled")) {
                try {
                    c->SetEnabled(en.as<bool>());
                } catch (const std::exception&) {
                    Error(file, LineOf(en), _o->Name() + "." + type + ".enabled",
                          "wrong value " + Quote(en) + ", expected a boolean (true or false)");
                }
            }
            // Registered before the fields are read, so that a component with faulty fields still
            // has its id and references to it don't add errors of their own.
            RegisterId(_s, file, At(cn, "id"), {_o, c});
            // A component whose fields include "type", "id" or "enabled" gives its fields under "fields".
            if (auto fields = At(cn, "fields")) {
                for (auto kv : cn) {
                    std::string key = KeyText(kv.first);
                    // Beside "fields" only the component's own keys may stand. A field written
                    // next to it by mistake would not be read, so it is reported.
                    if (!kComponentKeys.count(key) && key != "fields")
                        Error(file, LineOf(kv.first), _o->Name() + "." + type + "." + key,
                              "unknown field (the fields of this component are under \"fields\")");
                }
                if (!fields.IsMap()) {
                    Error(file, LineOf(fields), _o->Name() + "." + type + ".fields",
                          "expected a map of fields");
                    continue;
                }
                RecordFields(c, fields, file);
                // Nothing is reserved in here: a "type" under "fields" is the component's own
                // field and must be taken by it.
                ReadComponentFields(c, fields, _s, file, _o->Name() + "." + type, {});
            } else {
                RecordFields(c, cn, file);
                ReadComponentFields(c, cn, _s, file, _o->Name() + "." + type, kComponentKeys);
            }
        }
    }

    // Builds an object with its components and children, detached from any parent. Null when the
    // node is no map or its template can't be included; other faults are reported and the object
    // is built as far as it goes.
    SceneObject* BuildObject(const YAML::Node& _n, Scope* _s) {
        const std::string& file = _s->file;
        if (!_n.IsMap()) {
            Error(file, LineOf(_n), "", "expected an object (a map with a name), not " + Quote(_n));
            return nullptr;
        }
        SceneObject* o = nullptr;
        Scope* inner = nullptr;
        if (auto t = At(_n, "template")) {
            o = Include(t, _s, inner);
            if (!o) return nullptr;
        } else {
            auto name = At(_n, "name");
            o = world.NewDetached(name && name.IsScalar() && !name.Scalar().empty() ? name.Scalar()
                                                                                    : "Object");
            if (!name) Error(file, LineOf(_n), "name", "an object needs a name");
        }
        // For an included template this replaces the root's entry, so faults of the root point at
        // the line that includes it.
        origins[o] = {file, LineOf(_n), {}};
        for (auto kv : _n) {
            std::string key = KeyText(kv.first);
            if (!kObjectKeys.count(key))
                Error(file, LineOf(kv.first), o->Name() + "." + key,
                      "unknown field of an object" + DidYouMean(key, Names(kObjectKeys)));
        }
        // For an include these are the keys beside "template". They are applied on top of what the
        // template gave its root, and so is its name.
        ReadObjectKeys(_n, o, file, _s);
        // In the scope of this file, not of the template, so that the including file can refer to
        // the included root by its own id.
        RegisterId(_s, file, At(_n, "id"), {o, nullptr});
        // Applied before this object's own components and children are added, so a path or a
        // component type in it means something of the template.
        if (auto ov = At(_n, "overrides")) {
            if (At(_n, "template"))
                ApplyOverrides(ov, o, _s, inner);
            else
                Error(file, KeyLine(_n, "overrides"), o->Name() + ".overrides",
                      "overrides change an included template; this object has no \"template\"");
        }
        if (auto comps = At(_n, "components")) AddComponents(comps, o, _s);
        if (auto ch = At(_n, "children")) AddChildren(ch, o, _s);
        return o;
    }

    // Children written in this file, added after the object's own (an override's go into the template).
    void AddChildren(const YAML::Node& _ch, SceneObject* _parent, Scope* _s) {
        if (!_ch.IsSequence()) {
            Error(_s->file, LineOf(_ch), _parent->Name() + ".children", "expected a list");
            return;
        }
        // A child is attached once it is complete; one that could not be built is left out and its
        // siblings follow.
        for (auto cn : _ch)
            if (auto* child = BuildObject(cn, _s)) child->SetParent(_parent);
    }

    // _inner: the template's scope, where the including object's overrides resolve references first.
    SceneObject* Include(const YAML::Node& _t, Scope* _s, Scope*& _inner) {
        if (!_t.IsScalar() || _t.Scalar().empty()) {
            Error(_s->file, LineOf(_t), "template",
                  "wrong value " + Quote(_t) + ", expected a template's path");
            return nullptr;
        }
        std::string path = _t.Scalar();
        // Finds longer circles too: when A includes B and B includes A again, A is still on the
        // stack.
        for (auto& p : includeStack)
            if (p == path) {
                Error(_s->file, LineOf(_t), "template", "template [" + path + "] includes itself");
                return nullptr;
            }
        YAML::Node doc;
        if (!LoadYaml(path, LineOf(_t), _s->file, doc)) return nullptr;
        // Noted only after the file could be loaded and parsed.
        included.insert(path);
        YAML::Node obj = At(doc, "object");
        if (!obj) {
            Error(path, 1, "object", "a template holds one object under \"object\"");
            return nullptr;
        }
        includeStack.push_back(path);
        // Its parent is the including scope, so a reference inside the template that finds nothing
        // there is looked up in the including file.
        Scope* inner = NewScope(path, _s);
        inner->isTemplate = true;
        // Read from the template's text, before the including object has a chance to rename the
        // root.
        if (auto n = At(obj, "name"); n && n.IsScalar()) inner->rootName = n.Scalar();
        SceneObject* root = BuildObject(obj, inner);
        // Filled after the object is built, which is early enough: paths are resolved when the
        // whole file has been read.
        if (root) inner->roots.push_back(root);
        includeStack.pop_back();
        _inner = inner;
        return root;
    }

    // overrides: { "Child/Path": { active: false, name: X, rect: {...}, Type: {field: value} } }
    void ApplyOverrides(const YAML::Node& _ov, SceneObject* _root, Scope* _s, Scope* _inner) {
        const std::string& file = _s->file;
        // References in an override read as if written in the template, then in this file.
        Scope* scope = _inner ? _inner : _s;
        if (!_ov.IsMap()) {
            Error(file, LineOf(_ov), "overrides", "expected a map from paths in the template to changes");
            return;
        }
        for (auto kv : _ov) {
            if (!kv.first.IsScalar()) {
                Error(file, LineOf(kv.first), "overrides", "expected a path in the template as the key");
                continue;
            }
            std::string path = kv.first.Scalar();
            // An empty key or "." means the template's root; other keys are paths below it.
            SceneObject* target = path.empty() || path == "." ? _root : _root->FindPath(path);
            if (!target) {
                Error(file, LineOf(kv.first), "overrides." + path,
                      "no object at this path in the template" + PathSuggestion(_root, path));
                continue;
            }
            if (!kv.second.IsMap()) {
                Error(file, LineOf(kv.second), "overrides." + path,
                      "wrong value " + Quote(kv.second) +
                          ", expected a map of changes (active, name, rect, ... or a component type)");
                continue;
            }
            for (auto change : kv.second) {
                std::string key = KeyText(change.first);
                // Left for ReadObjectKeys at the end of this loop, which reads these keys
                // together.
                if (kOverrideKeys.count(key)) continue;
                // Written in this file: its references read here, its ids are this file's.
                if (key == "children") {
                    AddChildren(change.second, target, _s);
                    continue;
                }
                Component* c = nullptr;
                // Collected for the suggestion only: what could have been meant is a key of the
                // object, "children" or one of the component types present.
                std::vector<std::string> types = Names(kOverrideKeys);
                types.push_back("children");
                for (auto& comp : target->Components()) {
                    types.push_back(comp->TypeName());
                    // With two components of one type, the first one gets the override.
                    if (comp->TypeName() == key && !c) c = comp.get();
                }
                if (!c) {
                    Error(file, LineOf(change.first), "overrides." + path + "." + key,
                          "no component of this type at this path" + DidYouMean(key, types));
                    continue;
                }
                if (!change.second.IsMap()) {
                    Error(file, LineOf(change.second), "overrides." + path + "." + key,
                          "wrong value " + Quote(change.second) + ", expected a map of fields");
                    continue;
                }
                RecordFields(c, change.second, file);
                ReadComponentFields(c, change.second, scope, file, target->Name() + "." + key, {});
            }
            ReadObjectKeys(kv.second, target, file, _s);
        }
    }

    // " (did you mean [...]?)" for the first step of a path that names no child.
    static std::string PathSuggestion(SceneObject* _from, const std::string& _path) {
        // Walks down as long as the steps exist. For "Panel/Titel" it finds Panel, fails at
        // "Titel" and offers the closest of Panel's children, for example "Title".
        SceneObject* at = _from;
        size_t start = 0;
        while (at && start <= _path.size()) {
            size_t slash = _path.find('/', start);
            std::string step =
                _path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            SceneObject* next = at->FindChild(step);
            if (!next) {
                std::vector<std::string> names;
                for (auto* c : at->Children())
                    names.push_back(c->Name());
                std::string best = ClosestName(step, names);
                if (best.empty()) return " (nothing named [" + step + "] below [" + at->Name() + "])";
                return " (below [" + at->Name() + "]: did you mean [" + best + "]?)";
            }
            at = next;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        // Reached when each step was found, so there is nothing to correct.
        return "";
    }

    // _from and _line tell where the file was asked for, and faults in finding or reading it are
    // reported there. Faults inside the file carry its own name.
    bool LoadYaml(const std::string& _relative, int _line, const std::string& _from, YAML::Node& _out) {
        std::string file = content.AssetPath(_relative);
        if (file.empty()) {
            Error(_from, _line, "",
                  "content file [" + _relative + "] is not a path below the content folder");
            return false;
        }
        // A tree parsed ahead spares reading and parsing. A file with faults is not kept ahead, so
        // no message is lost by taking this way.
        if (content.TakePrefetched(_relative, file, _out)) return true;
        std::string text;
        if (!content.ReadText(file, _relative, _line, _from, text)) return false;
        return content.Parse(text, _relative, _out);
    }

    // Template paths first (relative to the template's root, or led by the root's own name), then
    // the including file's top-level objects by name.
    static bool ResolvePath(const std::string& _text, Scope* _s, Target& _t) {
        std::string p = _text;
        // A leading slash is optional and carries no meaning of its own.
        if (!p.empty() && p[0] == '/') p.erase(0, 1);
        if (p.empty()) return false;
        size_t slash = p.find('/');
        std::string top = p.substr(0, slash);
        std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);
        // From the innermost scope outwards; the first that has the path wins.
        for (Scope* s = _s; s; s = s->parent) {
            if (s->isTemplate && s->roots.size() == 1) {
                SceneObject* r = s->roots.front();
                // First as a path below the root. "Handle" under the root "Door" is found here.
                if (SceneObject* o = r->FindPath(p)) {
                    _t = {o, nullptr};
                    return true;
                }
                // Then with the root's name in front, for "Door/Handle": the first part names the
                // root and the rest is looked up below it. Both the authored and the present name
                // are accepted.
                if (top == s->rootName || top == r->Name()) {
                    SceneObject* o = rest.empty() ? r : r->FindPath(rest);
                    if (o) {
                        _t = {o, nullptr};
                        return true;
                    }
                }
                continue;
            }
            // In a scene, objects at the top level may share a name. The search goes on when the
            // first of them doesn't have the rest of the path.
            for (auto* r : s->roots) {
                if (r->Name() != top) continue;
                SceneObject* o = rest.empty() ? r : r->FindPath(rest);
                if (o) {
                    _t = {o, nullptr};
                    return true;
                }
            }
        }
        return false;
    }

    static bool ResolveText(const std::string& _text, Scope* _s, Target& _t) {
        if (!_text.empty() && _text[0] == '#') {
            std::string id = _text.substr(1);
            // The nearest scope wins, so a template's id hides the same id in the file that
            // includes it. A text starting with # is never tried as a path.
            for (Scope* s = _s; s; s = s->parent) {
                auto it = s->ids.find(id);
                if (it != s->ids.end()) {
                    _t = it->second;
                    return true;
                }
            }
            return false;
        }
        return ResolvePath(_text, _s, _t);
    }

    // Why a reference found nothing, with the closest id or child name.
    static std::string DanglingHint(const std::string& _text, Scope* _s) {
        if (!_text.empty() && _text[0] == '#') {
            std::vector<std::string> ids;
            for (Scope* s = _s; s; s = s->parent)
                for (auto& [id, t] : s->ids)
                    ids.push_back(id);
            // Ids from the whole chain of scopes are offered, since a reference may use any of
            // them.
            std::string best = ClosestName(_text.substr(1), ids);
            return best.empty() ? "" : " (did you mean [#" + best + "]?)";
        }
        // A path hint comes from the innermost template only. References written directly in a
        // scene's file get no hint for a path.
        for (Scope* s = _s; s; s = s->parent)
            if (s->isTemplate && s->roots.size() == 1) {
                std::string p = _text[0] == '/' ? _text.substr(1) : _text;
                SceneObject* r = s->roots.front();
                size_t slash = p.find('/');
                std::string top = p.substr(0, slash);
                if ((top == s->rootName || top == r->Name()) && slash != std::string::npos)
                    return PathSuggestion(r, p.substr(slash + 1));
                return PathSuggestion(r, p);
            }
        return "";
    }

    // Run once, after the whole file is built: only then do ids, roots and components exist that
    // were written after the reference. A failed entry is reported and leaves the others
    // unaffected.
    void ResolveAll() {
        for (auto& r : pending.refs) {
            Target t;
            if (!ResolveText(r.text, r.scope, t)) {
                Error(r.file, r.line, r.field,
                      "dangling reference [" + r.text + "]" + DanglingHint(r.text, r.scope));
                continue;
            }
            // False when the target was found but doesn't suit the field, which is a different
            // fault from a reference that leads nowhere.
            if (!r.slot.set(t.object, t.component))
                Error(r.file, r.line, r.field,
                      "reference [" + r.text + "] has no target of the field's type");
        }
        for (auto& c : pending.calls) {
            Target t;
            if (!ResolveText(c.target, c.scope, t)) {
                Error(c.file, c.line, c.field,
                      "dangling reference [" + c.target + "]" + DanglingHint(c.target, c.scope));
                continue;
            }
            Component* comp = t.component;
            // The target may be an object and not a component. Then its first component that has
            // the method takes the call.
            if (!comp && t.object)
                for (auto& cand : t.object->Components())
                    if (content.registry_.HasMethod(cand.get(), c.method)) {
                        comp = cand.get();
                        break;
                    }
            // The event's argument type is part of the search, so a method of the right name that
            // can't take the argument counts as missing.
            auto fn = content.registry_.Bind(comp, c.method, c.event->ArgType());
            if (!fn) {
                Error(c.file, c.line, c.field,
                      "no method [" + c.method + "] on [" + c.target + "] that this event can call");
                continue;
            }
            auto& call = c.event->calls[c.index];
            call.target.Reset(comp);
            call.method = c.method;
            call.bound = fn;
        }
    }
};

// ---- Content

Content::Content(std::string _root) : root_(std::move(_root)) {}
// Prefetches still running are waited for: a future from std::async blocks in its destructor until
// its thread is done.
Content::~Content() = default;

// Logs at once and stores. Code that later cuts errors_ back removes the entry, but the log line
// stays.
void Content::ReportError(ContentError _error) {
    Log::Error("content: " + _error.Text());
    errors_.push_back(std::move(_error));
}

std::string Content::AssetPath(const std::string& _relative) const {
    return platform::ConfinedAssetPath(root_, _relative);
}

bool Content::AssetExists(const std::string& _relative) const {
    // Pictures and sounds may be named without their extension, as the loaders allow.
    return !platform::ResolveAssetFile(root_, _relative, {".png", ".svg", ".ogg", ".wav"}).empty();
}

bool Content::ReadText(const std::string& _file, const std::string& _label, int _line,
                       const std::string& _from, std::string& _text) {
    std::error_code ec;
    auto status = fs::status(_file, ec);
    // A missing file is handled below with a message of its own; what is left here is, for
    // example, a folder that may not be entered.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        ReportError({_from, _line, "", "content file [" + _label + "] can't be read: " + ec.message()});
        return false;
    }
    if (!fs::exists(status)) {
        ReportError({_from, _line, "", "content file [" + _label + "] not found"});
        return false;
    }
    // A folder is stopped here: on some platforms it can be opened like a file and fails only when
    // it is read.
    if (!fs::is_regular_file(status)) {
        ReportError({_from, _line, "", "content file [" + _label + "] is not a file"});
        return false;
    }
    std::ifstream in(_file, std::ios::binary);
    std::stringstream ss;
    // Copying nothing sets the fail bit of ss and not of in, so an empty file passes the test
    // below and gives an empty text.
    if (in) ss << in.rdbuf();
    if (!in) {
        ReportError({_from, _line, "", "content file [" + _label + "] can't be read"});
        return false;
    }
    _text = ss.str();
    return true;
}

namespace {
// Where each document of a text starts, and nothing else of it.
struct DocumentStarts : YAML::EventHandler {
    // Where each document starts, and where its first node is (the line an author looks at).
    std::vector<YAML::Mark> marks, firstNodes;
    void OnDocumentStart(const YAML::Mark& _mark) override {
        marks.push_back(_mark);
        // The document's own mark stands in until its first node is seen, so both lists have the
        // same length even for a document with no node.
        firstNodes.push_back(_mark);
        pending = true;
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& _m, YAML::anchor_t) override { Node(_m); }
    void OnAlias(const YAML::Mark& _m, YAML::anchor_t) override { Node(_m); }
    void OnScalar(const YAML::Mark& _m, const std::string&, YAML::anchor_t, const std::string&) override {
        Node(_m);
    }
    void OnSequenceStart(const YAML::Mark& _m, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {
        Node(_m);
    }
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark& _m, const std::string&, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {
        Node(_m);
    }
    void OnMapEnd() override {}

  private:
    // Set between a document's start and its first node, so only the first of the node events
    // moves the mark.
    bool pending = false;
    void Node(const YAML::Mark& _m) {
        if (pending) firstNodes.back() = _m;
        pending = false;
    }
};
} // namespace

namespace {
// Parses a YAML text, its faults in _errors: UTF-8, the reader's limits, documents, keys given twice.
// No state of its own, so it runs on any thread. False when the text gave nothing to build.
bool ParseText(const std::string& _text, const std::string& _label, YAML::Node& _out,
               std::vector<ContentError>& _errors) {
    // Points at the caller's text, so valid input is not copied; only mended text needs a string
    // of its own.
    const std::string* text = &_text;
    std::string mended;
    size_t bad = InvalidUtf8(_text);
    if (bad != std::string::npos) {
        // Said once, at the first bad byte; the rest of the file still loads, with U+FFFD in place.
        int line = 1 + int(std::count(_text.begin(), _text.begin() + long(bad), '\n'));
        _errors.push_back({_label, line, "", "not valid UTF-8 (save the file as UTF-8)"});
        mended = MendUtf8(_text);
        text = &mended;
    }
    try {
        // Reads the first document. An empty text gives a null node without any fault here, and
        // the caller finds out that there is nothing to build.
        _out = YAML::Load(*text);
        // A second document would be silently left unread: say so. The reader's own LoadAll never
        // ends on a stray "," outside brackets (it yields empty documents without moving on), so
        // documents are counted here, and one that starts where the last one did is that fault.
        std::istringstream again(*text);
        YAML::Parser parser(again);
        DocumentStarts starts;
        // Stops at two: it only matters whether there is a second document, and the bound ends the
        // loop on the stray comma as well.
        while (starts.marks.size() < 2 && parser.HandleNextDocument(starts)) {
        }
        if (starts.marks.size() > 1) {
            const YAML::Mark& second = starts.marks[1];
            if (second.pos == starts.marks[0].pos) {
                _errors.push_back(
                    {_label, second.line + 1, "", "not readable YAML: a stray ',' outside brackets"});
                return false;
            }
            // Added to _errors, yet the function goes on and returns true, because the first
            // document is usable.
            _errors.push_back({_label, starts.firstNodes[1].line + 1, "",
                               "a second YAML document; only the first is read"});
        }
    } catch (const YAML::DeepRecursion& e) {
        // DeepRecursion is itself a YAML::Exception, so this handler has to stand before the
        // general one or its message would never appear.
        _errors.push_back(
            {_label, e.mark.line + 1, "",
             "nested too deeply: the YAML reader takes at most about 500 levels of lists and maps"});
        return false;
    } catch (const YAML::Exception& e) {
        _errors.push_back({_label, e.mark.line + 1, "", "not readable YAML: " + e.msg});
        return false;
    } catch (const std::exception& e) {
        _errors.push_back({_label, 0, "", std::string("not readable YAML: ") + e.what()});
        return false;
    }
    FindDuplicateKeys(_out, _errors, _label);
    return true;
}

// The templates a parsed file includes, as written.
void IncludedTemplates(const YAML::Node& _n, std::vector<std::string>& _out) {
    if (_n.IsMap()) {
        for (auto kv : _n) {
            // Takes any key called "template", even one among a component's fields. A wrong hit
            // costs little: the prefetch skips names that lead to no readable file.
            if (kv.first.IsScalar() && kv.first.Scalar() == "template" && kv.second.IsScalar())
                _out.push_back(kv.second.Scalar());
            IncludedTemplates(kv.second, _out);
        }
    } else if (_n.IsSequence()) {
        for (auto e : _n)
            IncludedTemplates(e, _out);
    }
}
} // namespace

bool Content::Parse(const std::string& _text, const std::string& _label, YAML::Node& _out) {
    std::vector<ContentError> errors;
    bool ok = ParseText(_text, _label, _out, errors);
    // ParseText only collects; the reporting happens here, on the calling thread, because
    // ReportError writes to the log and to errors_. Faults may be present although ok is true.
    for (auto& e : errors)
        ReportError(std::move(e));
    return ok;
}

// A tree parsed ahead, with the path, time and size the file had then, so that TakePrefetched can
// tell whether it has changed since.
struct Content::Prefetched {
    std::string relative, file;
    fs::file_time_type written;
    uintmax_t size = 0;
    YAML::Node doc;
};

void Content::Prefetch(const std::string& _relative) {
    if (prefetched_.count(_relative)) return;
    // The files and their paths are worked out here; the thread touches nothing of this object's.
    std::string root = root_;
    try {
        prefetching_.push_back(std::async(std::launch::async, [root, first = _relative] {
            std::vector<std::shared_ptr<Prefetched>> out;
            std::vector<std::string> todo{first};
            std::set<std::string> seen;
            // A bound, so that a content folder of endless includes costs no more than a large room.
            while (!todo.empty() && seen.size() < 64) {
                std::string relative = todo.back();
                todo.pop_back();
                // A template included from several places, or one that includes itself, is read
                // once.
                if (!seen.insert(relative).second) continue;
                auto p = std::make_shared<Prefetched>();
                p->relative = relative;
                p->file = platform::ConfinedAssetPath(root, relative);
                std::error_code ec;
                if (p->file.empty() || !fs::is_regular_file(p->file, ec)) continue;
                p->written = fs::last_write_time(p->file, ec);
                p->size = fs::file_size(p->file, ec);
                if (ec) continue;
                std::ifstream in(p->file, std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                std::vector<ContentError> errors;
                // A file with any fault is dropped. The build then reads it again and reports the
                // fault in the usual way, from the main path and with the usual line.
                if (!in || !ParseText(text.str(), relative, p->doc, errors) || !errors.empty()) continue;
                // Adds the templates this file includes to the list, so one call fetches the whole
                // chain up to the bound.
                IncludedTemplates(p->doc, todo);
                out.push_back(std::move(p));
            }
            return out;
        }));
    } catch (const std::system_error&) {
        // No thread to spare: the build reads the files itself, as it always could.
    }
}

bool Content::TakePrefetched(const std::string& _relative, const std::string& _file, YAML::Node& _out) {
    if (prefetching_.empty() && prefetched_.empty()) return false;
    // A load during a parse ahead is the one it was for: waiting costs less than parsing again.
    for (auto& job : prefetching_) {
        try {
            // get() waits for the thread and hands over what it parsed; a failure inside the
            // thread comes out here as an exception.
            for (auto& p : job.get())
                prefetched_[p->relative] = std::move(p);
        } catch (const std::exception&) {
            // Nothing parsed ahead then (out of memory, a thread refused): the build reads the files.
        }
    }
    // A future can be read only once, so the finished jobs have to go.
    prefetching_.clear();
    auto it = prefetched_.find(_relative);
    if (it == prefetched_.end()) return false;
    std::shared_ptr<Prefetched> p = std::move(it->second);
    // Handed out once. YAML nodes are references to shared data, so keeping this one would leave
    // two owners of the same tree; a second include of the template reads the file.
    prefetched_.erase(it);
    std::error_code ec;
    // The tree is used only when the file is still the one that was parsed. A file edited or
    // removed in the meantime gives false, and the caller reads it anew.
    if (p->file != _file || fs::last_write_time(_file, ec) != p->written || ec ||
        fs::file_size(_file, ec) != p->size || ec)
        return false;
    _out = std::move(p->doc);
    takenAhead_.insert(_relative);
    return true;
}

// Builds a parsed document into _world and adds its top objects to _roots. False only when the
// document has neither of the known shapes; faults in single objects are reported and the result
// is still true.
bool Content::BuildNode(const YAML::Node& _doc, const std::string& _label, World& _world,
                        std::vector<SceneObject*>& _roots, bool _sceneHint, const Built& _built) {
    Build b{*this, _world};
    try {
        Scope* s = b.NewScope(_label, nullptr);
        YAML::Node list;
        // A bare list at the top is taken as a scene, just as one under "objects".
        if (_doc.IsSequence())
            list = _doc;
        else if (auto objects = At(_doc, "objects"))
            list = objects;
        YAML::Node single = At(_doc, "object");
        if (list && list.IsSequence()) {
            for (auto n : list)
                if (auto* o = b.BuildObject(n, s)) {
                    s->roots.push_back(o);
                    _roots.push_back(o);
                }
        } else if (single) {
            // A file with one "object" is treated like an included template, so its paths mean the
            // same when it is built on its own.
            s->isTemplate = true;
            if (auto n = At(single, "name"); n && n.IsScalar()) s->rootName = n.Scalar();
            if (auto* o = b.BuildObject(single, s)) {
                s->roots.push_back(o);
                _roots.push_back(o);
            }
        } else {
            b.Error(_label, 1, "",
                    _sceneHint ? "a scene holds a list of objects under \"objects\""
                               : "expected \"objects\" (a scene) or \"object\" (a template)");
            return false;
        }
        // Only now do all objects of the file exist, and s->roots, which paths are resolved
        // against, is filled.
        b.ResolveAll();
        for (auto* r : _roots)
            CheckUniqueNames(b, r, _label);
        // Called while the Build still lives: the origins and pending names it passes on are gone
        // when this function returns.
        if (_built) _built(b, _roots);
    } catch (const std::exception& e) {
        // Every shape of YAML is read with checks; this is the last line, so that no file ends the game.
        ReportError({_label, 0, "", std::string("content could not be built: ") + e.what()});
    }
    return true;
}

bool Content::BuildFile(const std::string& _relative, World& _world, std::vector<SceneObject*>& _roots,
                        bool _scene) {
    // Used only for its LoadYaml; BuildNode makes a Build of its own for the objects.
    Build probe{*this, _world};
    YAML::Node doc;
    if (!probe.LoadYaml(_relative, 0, _relative, doc)) return false;
    return BuildNode(doc, _relative, _world, _roots, _scene);
}

bool Content::BuildScene(const std::string& _name, World& _world, std::vector<SceneObject*>& _roots) {
    return BuildFile("Scenes/" + _name + ".yaml", _world, _roots, true);
}

SceneObject* Content::BuildTemplate(const std::string& _path, World& _world) {
    std::vector<SceneObject*> roots;
    if (!BuildFile(_path, _world, roots, false) || roots.empty()) return nullptr;
    // A file given as a template may hold a list. The first object is the result, and the others
    // are destroyed so that they don't stay behind in the world.
    for (size_t i = 1; i < roots.size(); ++i)
        _world.Destroy(roots[i]);
    return roots.front();
}

bool Content::BuildText(const std::string& _yaml, const std::string& _label, World& _world,
                        std::vector<SceneObject*>& _roots) {
    YAML::Node doc;
    if (!Parse(_yaml, _label, doc)) return false;
    return BuildNode(doc, _label, _world, _roots, false);
}

void Content::CheckUniqueNames(Build& _b, SceneObject* _root, const std::string& _label) {
    if (uniqueNameTypes_.empty()) return;
    auto where = [&](SceneObject* _o) {
        auto it = _b.origins.find(_o);
        // An object the build has no record of is reported under the label, without a line.
        return it != _b.origins.end() ? it->second : ContentOrigin{_label, 0, {}};
    };
    std::function<void(SceneObject*, bool)> walk = [&](SceneObject* _o, bool _inside) {
        // Passed by value: once an object has one of the listed component types, the whole tree
        // below it is checked, while its siblings are not affected.
        if (!_inside)
            for (auto& c : _o->Components())
                for (auto& t : uniqueNameTypes_)
                    if (c->TypeName() == t) _inside = true;
        if (_inside) {
            std::map<std::string, SceneObject*> seen;
            for (auto* ch : _o->Children()) {
                auto [it, fresh] = seen.emplace(ch->Name(), ch);
                if (fresh) continue;
                auto first = where(it->second), second = where(ch);
                // The other object's file is named only when it differs, as it can when one
                // sibling comes from a template.
                std::string at = first.file == second.file ? "line " + std::to_string(first.line)
                                                           : first.file + ":" + std::to_string(first.line);
                ReportError({second.file, second.line, ch->Path(),
                             "two siblings named [" + ch->Name() + "] below [" + _o->Path() +
                                 "] would share a save key (the other at " + at + ")"});
            }
        }
        for (auto* ch : _o->Children())
            walk(ch, _inside);
    };
    walk(_root, false);
}

SceneObject* Content::CloneTree(const SceneObject& _source, World& _world) {
    // Number the source's objects and components, build the copy's skeleton, then read each
    // component's written fields back with references mapped to the copy.
    std::unordered_map<const SceneObject*, size_t> objIndex;
    std::unordered_map<const Component*, size_t> compIndex;
    std::vector<const SceneObject*> objs;
    std::vector<const Component*> comps;
    std::function<void(const SceneObject*)> number = [&](const SceneObject* _o) {
        // Numbers parents before their children. The loop that builds the copy relies on it: a
        // parent's copy must exist when its child is attached.
        objIndex[_o] = objs.size();
        objs.push_back(_o);
        for (auto& c : _o->Components())
            if (!c->IsDestroyed()) {
                compIndex[c.get()] = comps.size();
                comps.push_back(c.get());
            }
        for (auto* ch : _o->Children())
            number(ch);
    };
    number(&_source);

    CloneMap map;
    std::vector<SceneObject*> newObjs(objs.size());
    std::vector<Component*> newComps(comps.size(), nullptr);
    for (size_t i = 0; i < objs.size(); ++i) {
        const SceneObject* o = objs[i];
        SceneObject* n = _world.NewDetached(o->Name());
        n->SetActive(o->ActiveSelf());
        n->layer = o->layer;
        n->localPosition = o->localPosition;
        n->localScale = o->localScale;
        if (o->Rect()) n->EnsureRect() = *o->Rect();
        // The first object is the root of the copy. It gets no parent, even if the source has one.
        if (i > 0) n->SetParent(newObjs[objIndex.at(o->Parent())]);
        newObjs[i] = n;
        for (auto& c : o->Components()) {
            if (c->IsDestroyed()) continue;
            auto made = registry_.Create(c->TypeName());
            // Leaves a null in newComps at this index: the later passes skip the component, and
            // references to it come out empty.
            if (!made) {
                Log::Error("copy of [" + o->Name() + "]: component type [" + c->TypeName() +
                           "] is not registered");
                continue;
            }
            Component* nc = n->AddComponent(std::move(made), c->TypeName());
            nc->SetEnabled(c->Enabled());
            newComps[compIndex.at(c.get())] = nc;
        }
    }
    for (size_t i = 0; i < objs.size(); ++i)
        map.inside.push_back({newObjs[i], nullptr});
    // Objects and components share one row of numbers, objects first. With 3 objects, "@2" is the
    // last object and "@3" the first component.
    size_t compBase = map.inside.size();
    for (size_t i = 0; i < comps.size(); ++i)
        map.inside.push_back({newComps[i] ? newComps[i]->Object() : nullptr, newComps[i]});

    // Names a target for Writer. What lies inside the copied tree gets its number and so leads to
    // the copy; anything else is put in the outside list and keeps pointing at the original.
    auto namer = [&](SceneObject* _o, Component* _c) -> std::string {
        if (_c) {
            auto it = compIndex.find(_c);
            if (it != compIndex.end()) return std::string("@").append(std::to_string(compBase + it->second));
        } else if (_o) {
            auto it = objIndex.find(_o);
            if (it != objIndex.end()) return std::string("@").append(std::to_string(it->second));
        }
        map.outside.push_back({_o, _c});
        return std::string("@@").append(std::to_string(map.outside.size() - 1));
    };

    Pending pending;
    Scope scope;
    scope.file = "copy of " + _source.Name();
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!newComps[i]) continue;
        Writer w(namer);
        // Fields isn't const because Reader writes through it. Writer only reads the values, so
        // the source stays unchanged.
        const_cast<Component*>(comps[i])->Fields(w);
        YAML::Node written = w.Result();
        // The objects of the copy and their components were made in the loop above, so a token can
        // be resolved whichever way it points, forward or back.
        Reader r(*this, scope.file, &scope, pending, &map);
        r.Begin(written, comps[i]->TypeName(), {});
        newComps[i]->Fields(r);
        r.End();
    }
    // Events: rebind every authored call by method name on the copied (or kept) target.
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!newComps[i]) continue;
        // Goes through the fields only to find the events. The other visits do nothing, but
        // records and lists have to be entered, as an event may sit inside one.
        struct Rebind : FieldVisitor {
            TypeRegistry& reg;
            explicit Rebind(TypeRegistry& _r) : reg(_r) {}
            void VisitBool(const char*, bool&) override {}
            void VisitInt(const char*, int64_t&, int64_t, int64_t, const FieldHint&) override {}
            void VisitFloat(const char*, double&, const FieldHint&) override {}
            void VisitString(const char*, std::string&, const FieldHint&) override {}
            void VisitFloats(const char*, float*, int) override {}
            void VisitEnum(const char*, int64_t&, const char* const*, size_t, const FieldHint&) override {}
            void VisitRef(const char*, const RefSlot&) override {}
            void VisitEvent(const char*, Event& _e) override {
                for (auto& c : _e.calls)
                    c.bound = reg.Bind(c.target.get(), c.method, _e.ArgType());
            }
            bool EnterRecord(const char*) override { return true; }
            void LeaveRecord() override {}
            bool EnterList(const char*, size_t&) override { return true; }
            void EnterElement(size_t) override {}
            void LeaveElement() override {}
            void LeaveList() override {}
        } rebind(registry_);
        newComps[i]->Fields(rebind);
    }
    // The root of the copy, still detached; placing it is up to the caller.
    return newObjs.front();
}

std::string Content::Dump(const SceneObject& _object) const {
    std::function<YAML::Node(const SceneObject&)> dumpObj = [&](const SceneObject& _o) {
        YAML::Node n(YAML::NodeType::Map);
        n["name"] = _o.Name();
        // Active is the default, so only the exception is written.
        if (!_o.ActiveSelf()) n["active"] = false;
        YAML::Node comps(YAML::NodeType::Sequence);
        for (auto& c : _o.Components()) {
            Writer w([](SceneObject* _t, Component* _c) {
                std::string p = _t ? _t->Path() : "";
                // A reference is shown as the target's path, and for a component with its type
                // behind it, for example "Door/Handle (Button)".
                return _c ? p + " (" + _c->TypeName() + ")" : p;
            });
            c->Fields(w);
            YAML::Node cn = w.Result();
            YAML::Node full(YAML::NodeType::Map);
            full["type"] = c->TypeName();
            bool clash = false;
            for (auto kv : cn)
                clash = clash || kComponentKeys.count(kv.first.Scalar()) || kv.first.Scalar() == "fields";
            // The same rule as when reading: field names that collide with a component's own keys
            // go under "fields", so that a field "type" doesn't overwrite the component's type.
            if (clash)
                full["fields"] = cn;
            else
                for (auto kv : cn)
                    full[kv.first] = kv.second;
            comps.push_back(full);
        }
        if (comps.size()) n["components"] = comps;
        YAML::Node ch(YAML::NodeType::Sequence);
        for (auto* c : _o.Children())
            ch.push_back(dumpObj(*c));
        if (ch.size()) n["children"] = ch;
        return n;
    };
    YAML::Emitter e;
    e << dumpObj(_object);
    return e.c_str();
}

bool Content::ReadDataFile(const std::string& _file, const std::function<void(FieldVisitor&)>& _fields,
                           std::vector<ContentError>& _errors) {
    // Marks where this file's faults begin. done copies what came after into _errors, and the same
    // entries also stay in errors_.
    size_t before = errors_.size();
    auto done = [&](bool _ok) {
        _errors.assign(errors_.begin() + long(before), errors_.end());
        return _ok;
    };
    std::string text;
    YAML::Node doc;
    if (!ReadText(_file, _file, 0, _file, text) || !Parse(text, _file, doc)) return done(false);
    // yaml-cpp nodes are references: assigning one would overwrite the document, so build anew.
    YAML::Node root(YAML::NodeType::Map);
    // A file that is just a list is offered as a map with the one key "items", because Reader
    // looks fields up by name.
    if (doc.IsSequence())
        root["items"] = doc;
    else
        root = YAML::Clone(doc);
    if (!root.IsMap()) {
        ReportError({_file, 1, "", "expected a list or a map"});
        return done(false);
    }
    // Needed by Reader but not resolved afterwards: no objects are built here that a reference
    // could lead to.
    Pending pending;
    Scope scope;
    scope.file = _file;
    Reader r(*this, _file, &scope, pending, nullptr);
    r.Begin(root, "", {});
    _fields(r);
    r.End();
    // True says that the file could be read as a whole. Wrong or unknown fields show up in
    // _errors, not in this result.
    return done(true);
}

// Checks one file by building it into _scratch. _names, _included and _ruleErrors are carried from
// file to file by Check, which decides at the end which rule faults count.
void Content::CheckFile(const std::string& _file, const std::string& _label, World& _scratch,
                        std::map<std::string, std::set<std::string>>& _names,
                        std::set<std::string>& _included,
                        std::vector<std::pair<std::string, ContentError>>& _ruleErrors) {
    std::string text;
    YAML::Node doc;
    if (!ReadText(_file, _label, 0, _label, text) || !Parse(text, _label, doc)) return;
    std::vector<SceneObject*> roots;
    // The checks run inside BuildNode's callback, since they need the lines and names that the
    // Build collected.
    BuildNode(doc, _label, _scratch, roots, false, [&](Build& _b, const std::vector<SceneObject*>& _built) {
        _included.insert(_b.included.begin(), _b.included.end());
        // Names that point at content, against what the content defines.
        for (auto& n : _b.pending.names) {
            auto source = names_.find(n.kind);
            if (source == names_.end()) continue;
            auto known = _names.find(n.kind);
            // The names of a kind are gathered when they are first needed and kept in _names, so
            // that a folder of files pays for it once.
            if (known == _names.end()) {
                // Gathering builds other files: their faults are reported where they are checked.
                size_t keep = errors_.size();
                std::set<std::string> found;
                try {
                    found = source->second(*this, _scratch);
                } catch (const std::exception& e) {
                    Log::Error(std::string("content: the names of [") + n.kind +
                               "] could not be gathered: " + e.what());
                }
                errors_.resize(keep);
                known = _names.emplace(n.kind, std::move(found)).first;
            }
            if (known->second.count(n.value)) continue;
            ReportError({n.file, n.line, n.field,
                         "no " + n.kind + " named [" + n.value + "]" +
                             DidYouMean(n.value, {known->second.begin(), known->second.end()})});
        }
        ContentCheck check(*this, _label, _built, _b.origins);
        auto run = [&](const std::string& _name, const ContentRule& _rule) {
            try {
                _rule(check);
            } catch (const std::exception& e) {
                ReportError({_label, 0, "", "rule [" + _name + "] failed: " + e.what()});
            }
        };
        for (auto& [name, rule] : rules_) {
            // Faults that a rule adds are moved out of errors_ into _ruleErrors with this file's
            // label. Check puts them back unless the file proves to be a template that others
            // include.
            size_t before = errors_.size();
            run(name, rule);
            for (size_t i = before; i < errors_.size(); ++i)
                _ruleErrors.push_back({_label, errors_[i]});
            errors_.resize(before);
        }
        // These faults stay in errors_ at once: they count for the file itself, whether or not
        // another file includes it.
        for (auto& [name, rule] : fileRules_)
            run(name, rule);
    });
    // Emptied after each file, so that the next one isn't built beside leftovers.
    for (auto* r : roots)
        _scratch.Destroy(r);
}

std::vector<ContentError> Content::Check(const std::string& _path) {
    ClearErrors();
    std::error_code ec;
    // As the shell gives it: from the current folder when it is there, else below the content folder.
    fs::path given(_path);
    fs::path p = given;
    std::string looked;
    if (!given.is_absolute()) {
        fs::path here = fs::absolute(given, ec);
        std::error_code e2;
        // symlink_status doesn't follow links, so a broken link in the current folder counts as
        // found and is reported as such, instead of being sought below the content folder.
        if (ec || !fs::exists(fs::symlink_status(given, e2))) {
            p = fs::path(root_) / given;
            looked = " (looked in [" + (ec ? given.string() : here.string()) + "] and [" + p.string() + "])";
        }
        // An error from making the path absolute has been dealt with, and must not be taken for
        // one of the calls below.
        ec.clear();
    }
    auto status = fs::status(p, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        ReportError({_path, 0, "", "can't read [" + p.string() + "]: " + ec.message()});
        return errors_;
    }
    if (!fs::exists(status)) {
        ReportError({_path, 0, "", "no such content file or folder" + looked});
        return errors_;
    }
    // Labels are relative to the content folder when the file is inside it.
    auto label = [&](const fs::path& _f) {
        std::error_code e;
        auto inside = [](const fs::path& _file, const fs::path& _root) {
            std::string rel = _file.lexically_relative(_root).generic_string();
            // A relative path that starts with ".." leads out of the folder, so it counts as
            // outside and gives an empty text.
            return rel.empty() || rel.rfind("..", 0) == 0 ? std::string() : rel;
        };
        // Lexically first (a file that is a broken link has no canonical form), then through links.
        std::string rel =
            inside(fs::absolute(_f, e).lexically_normal(), fs::absolute(root_, e).lexically_normal());
        // Through links as a second try: a content folder reached by a link has another spelling
        // than the file, although the file lies inside it.
        if (rel.empty()) rel = inside(fs::weakly_canonical(_f, e), fs::weakly_canonical(root_, e));
        return rel.empty() ? _f.string() : rel;
    };
    std::vector<fs::path> files;
    if (fs::is_directory(status)) {
        fs::recursive_directory_iterator it(p, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            auto ext = it->path().extension();
            if (ext != ".yaml" && ext != ".yml") continue;
            std::error_code fe;
            bool regular = it->is_regular_file(fe);
            // One unreadable entry is reported and the walk goes on; an error of the walk itself
            // ends the loop and is reported after it.
            if (fe)
                ReportError({label(it->path()), 0, "", "can't read this file: " + fe.message()});
            else if (regular)
                files.push_back(it->path());
        }
        if (ec) ReportError({label(p), 0, "", "can't read the whole folder: " + ec.message()});
        // Sorted, because the order a folder is listed in depends on the file system, and so would
        // the order of the log lines.
        std::sort(files.begin(), files.end());
    } else {
        // A file named directly is checked whatever its extension is.
        files.push_back(p);
    }
    // A world of its own that never runs a frame: nothing of the content is made live.
    World* keep = World::CurrentOrNull();
    {
        // World wants a shared_ptr to its content. This one is made with an empty owner, so it
        // points at this object without owning it, and its end doesn't delete the Content.
        World scratch(std::shared_ptr<Content>(std::shared_ptr<Content>{}, this));
        std::map<std::string, std::set<std::string>> names;
        // Grows while the files are checked. Whether a template is included somewhere is known
        // only after the last file, hence the separate list of rule faults.
        std::set<std::string> included;
        std::vector<std::pair<std::string, ContentError>> ruleErrors;
        for (auto& f : files)
            CheckFile(f.string(), label(f), scratch, names, included, ruleErrors);
        // A template that other files include is judged by its rules where it is included (with the
        // overrides it gets there), not alone.
        for (auto& [file, e] : ruleErrors)
            if (!included.count(file) || files.size() == 1) errors_.push_back(e);
    }
    // Done after the block, when scratch is gone, so that the caller's world is the current one
    // again.
    World::SetCurrent(keep);
    // A template included by several files reports its faults once; in file and line order.
    std::vector<ContentError> unique;
    // Compares whole errors, so two faults on the same line with different messages both stay.
    for (auto& e : errors_)
        if (std::find(unique.begin(), unique.end(), e) == unique.end()) unique.push_back(e);
    // Stable, so faults on one line keep the order in which they were found.
    std::stable_sort(unique.begin(), unique.end(), [](const ContentError& _a, const ContentError& _b) {
        return _a.file != _b.file ? _a.file < _b.file : _a.line < _b.line;
    });
    errors_ = std::move(unique);
    return errors_;
}

} // namespace engine
