/*
 * Writes a Markdown page about the component types a registry holds. ComponentReference makes one
 * instance of each type, walks its Fields declaration with Describer, and prints the collected
 * rows as a table, then the bindable methods and the caller's extras. Describer keeps two stacks
 * during the walk: the name prefixes of the records and lists it is inside, and the row index of
 * each open list, so that a nameless visit can be folded into its list's row. The printed defaults
 * are simply the values the fresh instance holds.
 */
#include "engine/core/Reference.h"

#include <cmath>
#include <cxxabi.h>
#include <sstream>

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

// Whole values below 1e15 print as integers, so 60.0 gives "60". The bound keeps the cast within
// int64_t and sends infinity and NaN to the stream, whose six significant digits also turn a float
// 0.3 widened to double back into "0.3".
std::string Number(double _v) {
    if (std::fabs(_v) < 1e15 && _v == std::floor(_v)) return std::to_string(int64_t(_v));
    std::ostringstream s;
    s << _v;
    return s.str();
}

// An infinite bound means that side is open: 0 and infinity give "≥ 0", 0 and 1 give "0 to 1", and
// two open sides give an empty cell.
std::string Range(double _min, double _max) {
    bool lo = _min > -std::numeric_limits<double>::infinity();
    bool hi = _max < std::numeric_limits<double>::infinity();
    if (lo && hi) return Number(_min) + " to " + Number(_max);
    if (lo) return "≥ " + Number(_min);
    if (hi) return "≤ " + Number(_max);
    return "";
}

// A bare '|' would end the table cell and a newline the row, so the first is escaped and the
// second becomes a space.
std::string Cell(std::string _s) {
    std::string out;
    for (char c : _s) {
        if (c == '|') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out;
}

// Walks a default-made component's declaration and writes one row per field.
class Describer : public FieldVisitor {
  public:
    // The name is the full dotted path built by Join, which VisitOrder and VisitNote compare
    // against. Cells are kept raw here and escaped only when printed.
    struct Row {
        std::string name, kind, def, range, note;
    };
    explicit Describer(const TypeRegistry& _registry) : registry_(_registry) {}
    std::vector<Row> rows;

    void VisitBool(const char* _n, bool& _v) override { Add(_n, "boolean", _v ? "true" : "false", "", {}); }
    void VisitInt(const char* _n, int64_t& _v, int64_t _min, int64_t _max, const FieldHint& _h) override {
        // A minimum of 0 is worth showing even without a declared range. A maximum of INT32_MAX or
        // more counts as open, so 0 to INT32_MAX prints "≥ 0".
        std::string range = _h.HasRange() || _min == 0
                                ? Range(double(_min), _max >= INT32_MAX ? INFINITY : double(_max))
                                : "";
        Add(_n, "integer", std::to_string(_v), range, _h);
    }
    void VisitFloat(const char* _n, double& _v, const FieldHint& _h) override {
        Add(_n, "number", Number(_v), _h.HasRange() ? Range(_h.min, _h.max) : "finite", _h);
    }
    void VisitString(const char* _n, std::string& _v, const FieldHint& _h) override {
        // The first hint that is set decides: asset, then names, then words.
        std::string kind = _h.asset   ? "asset path"
                           : _h.names ? std::string(_h.names) + " name"
                           : _h.words ? std::string(_h.words->kind) + " name"
                                      : "text";
        Add(_n, kind, _v.empty() ? "empty" : "\"" + _v + "\"", "", _h);
    }
    void VisitFloats(const char* _n, float* _v, int _count) override {
        // Indexed by the number of floats, so _count must not exceed 4; 2 picks "[x, y]".
        static const char* kinds[] = {"", "", "[x, y]", "[x, y, z]",
                                      "4 numbers ([r, g, b, a] or \"#RRGGBB\" for a colour)"};
        std::string def = "[";
        for (int i = 0; i < _count; ++i)
            def += (i ? ", " : "") + Number(_v[i]);
        Add(_n, kinds[_count], def + "]", "finite", {});
    }
    void VisitEnum(const char* _n, int64_t& _v, const char* const* _names, size_t _count,
                   const FieldHint& _h) override {
        std::string values;
        for (size_t i = 0; i < _count; ++i)
            values += std::string(i ? ", " : "") + _names[i];
        // A default outside the list of names is printed as its number instead of being used as an
        // index.
        std::string def = _v >= 0 && size_t(_v) < _count ? _names[_v] : std::to_string(_v);
        Add(_n, "enumeration", def, values, _h);
    }
    void VisitOrder(const char* _low, double, const char* _high, double) override {
        // The rule is added to the higher field's row, so that field has to be visited before the
        // order is declared. A range "0 to 1" with a lower field "min" becomes "0 to 1; not below
        // min".
        for (auto& r : rows)
            if (r.name == Join(_high))
                r.range += std::string(r.range.empty() ? "" : "; ") + "not below " + _low;
    }
    void VisitRef(const char* _n, const RefSlot& _slot) override {
        std::string target = "object";
        // A slot without a type, or one for SceneObject itself, stays "object". Other types use
        // the name content knows, or the plain C++ name when they are not registered.
        if (_slot.type && *_slot.type != typeid(SceneObject)) {
            target = registry_.NameOf(std::type_index(*_slot.type));
            if (target.empty()) target = PlainTypeName(*_slot.type);
        }
        Add(_n, "reference to " + target, "none", "", {});
    }
    void VisitEvent(const char* _n, Event&) override { Add(_n, "calls (event)", "none", "", {}); }
    // What the kind's own visit could not carry (references, lists, records, flags).
    void VisitNote(const char* _n, const char* _note) override {
        const std::string name = Join(_n);
        // Searched from the end, so the latest row of that name gets the note. A note that came
        // with the field's hint is kept.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (it->name == name) {
                if (it->note.empty()) it->note = _note;
                return;
            }
    }
    bool EnterRecord(const char* _n) override {
        // A nameless record is the element of a list: it gets no row of its own and only changes
        // what the list's row says.
        if (!_n && !lists_.empty()) rows[lists_.back()].kind = "list of records";
        if (_n) Add(_n, "record", "", "", {});
        // Pushed even when empty, because LeaveRecord pops without asking; Join skips empty parts.
        prefix_.push_back(_n ? _n : "");
        return true;
    }
    void LeaveRecord() override { prefix_.pop_back(); }
    bool EnterList(const char* _n, size_t& _count) override {
        Add(_n, "list", _count ? std::to_string(_count) + " entries" : "empty", "", {});
        // A list directly inside a list adds no row, as Add folds it into the outer one; the last
        // row is then the outer list's, which is the right one to describe.
        lists_.push_back(rows.size() - 1);
        // Fields of the elements read as "steps[].time" for a list named "steps".
        prefix_.push_back(std::string(_n ? _n : "") + "[]");
        // One element is enough to say what the list holds; the instance is thrown away after.
        _count = 1;
        return true;
    }
    void EnterElement(size_t) override {}
    void LeaveElement() override {}
    void LeaveList() override {
        prefix_.pop_back();
        lists_.pop_back();
    }

  private:
    std::string Join(const char* _n) const {
        std::string s;
        auto part = [&s](std::string_view _p) {
            if (!s.empty()) s += '.';
            s += _p;
        };
        for (auto& p : prefix_)
            if (!p.empty()) part(p);
        if (_n) part(_n);
        return s;
    }
    void Add(const char* _n, const std::string& _kind, const std::string& _def, const std::string& _range,
             const FieldHint& _h) {
        // Only while the list's row is still the last one is a nameless visit taken as its
        // element: a float in a list turns the kind into "list of number".
        if (!_n && !lists_.empty() && lists_.back() + 1 == rows.size()) {
            // A list's element: the list's own row says what it holds.
            auto& list = rows[lists_.back()];
            list.kind = "list of " + _kind;
            if (!_range.empty()) list.range = _range;
            if (_h.note) list.note = _h.note;
            return;
        }
        rows.push_back({Join(_n), _kind, _def, _range, _h.note ? _h.note : ""});
    }

    const TypeRegistry& registry_;
    std::vector<std::string> prefix_;
    std::vector<size_t> lists_;
};

} // namespace

std::string ComponentReference(const TypeRegistry& _registry, const ReferenceExtras& _extras) {
    std::ostringstream out;
    out << "# Component reference\n\n"
           "Every component type that content can use, with its fields as the loader reads them. This page "
           "is\n"
           "written by `escape-game --reference docs/reference.md` from the components' field declarations; "
           "a\n"
           "test fails when it is out of date. How to write content is in `docs/content.md`.\n\n"
           "Kinds: a *reference* is `\"#id\"` or a path; *calls* are a list of `\"#id.Method\"` or\n"
           "`{target, method}`; an *asset path* is below `content/` (the extension may be left out); a "
           "*sound name*\n"
           "is an effect under `/System/Sounds/SE` (\"None\" or empty for none); an *enumeration* is written "
           "by\n"
           "name. Numbers must be finite; a range is inclusive.\n";
    // The names come from an ordered map, so the page is sorted and does not depend on the order
    // of registration.
    for (auto& name : _registry.TypeNames()) {
        // This instance belongs to no object and lives for one turn of the loop. The same one is
        // walked for its fields, tested for methods and passed to the extras.
        auto component = _registry.Create(name);
        if (!component) continue;
        out << "\n## " << name << "\n\n";
        std::string description = _registry.Description(name);
        out << (description.empty() ? "(no description)" : description) << "\n";
        Describer d(_registry);
        component->Fields(d);
        if (!d.rows.empty()) {
            out << "\n| field | kind | default | range or values | note |\n|---|---|---|---|---|\n";
            for (auto& r : d.rows)
                out << "| `" << Cell(r.name) << "` | " << Cell(r.kind) << " | " << Cell(r.def) << " | "
                    << Cell(r.range) << " | " << Cell(r.note) << " |\n";
        }
        auto methods = _registry.MethodsOf(component.get());
        if (!methods.empty()) {
            out << "\nMethods that calls can name:";
            for (size_t i = 0; i < methods.size(); ++i)
                out << (i ? ", " : " ") << "`" << methods[i] << "`";
            out << ".\n";
        }
        if (_extras.more) {
            std::string more = _extras.more(*component);
            if (!more.empty()) out << "\n" << more;
        }
    }
    if (!_extras.appendix.empty()) out << "\n" << _extras.appendix;
    return out.str();
}

} // namespace engine
