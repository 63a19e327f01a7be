#include "engine/core/Content.h"

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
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

int LineOf(const YAML::Node& _n) {
    auto m = _n.Mark();
    return m.line >= 0 ? m.line + 1 : 0;
}

struct Target {
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

// Ids are scoped per file: a template's ids resolve inside it first, then in the file including it.
struct Scope {
    std::string file;
    Scope* parent = nullptr;
    std::map<std::string, Target> ids;
    std::vector<SceneObject*> roots; // for path references
};

struct PendingRef {
    RefSlot slot;
    std::string text;
    Scope* scope;
    int line;
    std::string field;
};

struct PendingCall {
    Event* event;
    size_t index;
    std::string target;
    std::string method;
    Scope* scope;
    int line;
    std::string field;
};

// Resolves the special tokens a copy writes ("@n" points into the copied tree, "@@n" outside it).
struct CloneMap {
    std::vector<Target> inside;  // by index, the copy's targets
    std::vector<Target> outside; // by index, the original targets
};

// Reads fields from YAML into a component.
class Reader : public FieldVisitor {
  public:
    Reader(Content& _content, std::string _file, Scope* _scope, std::vector<PendingRef>& _refs,
           std::vector<PendingCall>& _calls, const CloneMap* _clone)
        : content_(_content), file_(std::move(_file)), scope_(_scope), refs_(_refs), calls_(_calls),
          clone_(_clone) {}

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
        Read(
            _n, [&](const YAML::Node& n) { _v = n.as<bool>(); }, "a boolean");
    }
    void VisitInt(const char* _n, int64_t& _v, int64_t _min, int64_t _max) override {
        Read(
            _n,
            [&](const YAML::Node& n) {
                auto v = n.as<int64_t>();
                if (v < _min || v > _max) throw std::out_of_range("out of range");
                _v = v;
            },
            "an integer in range");
    }
    void VisitFloat(const char* _n, double& _v) override {
        Read(
            _n, [&](const YAML::Node& n) { _v = n.as<double>(); }, "a number");
    }
    void VisitString(const char* _n, std::string& _v) override {
        Read(
            _n,
            [&](const YAML::Node& n) {
                if (n.IsNull())
                    _v.clear();
                else if (!n.IsScalar())
                    throw YAML::BadConversion(n.Mark());
                else
                    _v = n.Scalar();
            },
            "a text");
    }
    void VisitAsset(const char* _n, std::string& _v) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        VisitString(_n, _v);
        if (!_v.empty() && !content_.AssetExists(_v))
            Error(LineOf(n), FieldName(_n), "missing asset [" + _v + "]");
    }
    void VisitFloats(const char* _n, float* _v, int _count) override {
        Read(
            _n,
            [&](const YAML::Node& n) {
                if (n.IsSequence()) {
                    if (int(n.size()) != _count && !(_count == 4 && n.size() == 3))
                        throw YAML::BadConversion(n.Mark());
                    for (size_t i = 0; i < n.size(); ++i)
                        _v[i] = n[i].as<float>();
                    if (n.size() == 3 && _count == 4) _v[3] = 1;
                } else if (n.IsScalar() && !n.Scalar().empty() && n.Scalar()[0] == '#' && _count == 4) {
                    ParseHexColour(n, _v);
                } else if (n.IsMap()) {
                    static const char* xyzw[] = {"x", "y", "z", "w"};
                    static const char* rgba[] = {"r", "g", "b", "a"};
                    static const char* rect[] = {"x", "y", "width", "height"};
                    const char** keys = n["r"] ? rgba : (n["width"] ? rect : xyzw);
                    for (int i = 0; i < _count; ++i)
                        if (n[keys[i]]) _v[i] = n[keys[i]].as<float>();
                } else {
                    throw YAML::BadConversion(n.Mark());
                }
            },
            _count == 4 ? "a list of numbers or a #RRGGBB colour" : "a list of numbers");
    }
    void VisitEnum(const char* _n, int64_t& _v, const char* const* _names, size_t _count) override {
        Read(
            _n,
            [&](const YAML::Node& n) {
                const std::string& s = n.Scalar();
                for (size_t i = 0; i < _count; ++i)
                    if (s == _names[i]) {
                        _v = int64_t(i);
                        return;
                    }
                _v = n.as<int64_t>();
            },
            EnumHint(_names, _count).c_str());
    }
    void VisitRef(const char* _n, const RefSlot& _slot) override {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        if (n.IsNull() || (n.IsScalar() && n.Scalar().empty())) {
            _slot.set(nullptr, nullptr);
            return;
        }
        if (!n.IsScalar()) {
            Error(LineOf(n), FieldName(_n), "expected a reference (#id or a path)");
            return;
        }
        if (clone_ && ResolveCloneToken(n.Scalar(), _slot)) return;
        refs_.push_back({_slot, n.Scalar(), scope_, LineOf(n), FieldName(_n)});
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
            if (item.IsMap() && item["target"] && item["method"]) {
                target = item["target"].Scalar();
                method = item["method"].Scalar();
            } else if (item.IsScalar()) {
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
                Target t;
                if (CloneTarget(target, t)) {
                    // Bound after the whole copy exists.
                    _e.calls.back().target.Reset(t.component);
                    _e.calls.back().method = method;
                    continue;
                }
            }
            calls_.push_back({&_e, _e.calls.size() - 1, target, method, scope_, LineOf(item), FieldName(_n)});
        }
    }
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
        CheckUnused(stack_.back());
        stack_.pop_back();
    }
    Form FormOf(const char* _n) override {
        auto& top = stack_.back();
        if (_n && !top.node.IsMap()) return Form::Absent;
        // A node of its own: assigning one yaml-cpp node to another would overwrite the document.
        const YAML::Node n = _n ? top.node[_n] : top.node;
        if (!n.IsDefined() || n.IsNull()) return Form::Absent;
        return n.IsSequence() ? Form::List : n.IsMap() ? Form::Map : Form::Scalar;
    }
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
        stack_.push_back(Frame(top.node[_i], std::string("[").append(std::to_string(_i)).append("]")));
    }
    // A record element reports its own unused keys when it is left.
    void LeaveElement() override { stack_.pop_back(); }
    void LeaveList() override { stack_.pop_back(); }

  private:
    struct Frame {
        Frame(YAML::Node _node, std::string _path = {}) : node(std::move(_node)), path(std::move(_path)) {}
        YAML::Node node;
        std::set<std::string> used;
        std::string path;
    };

    bool Lookup(const char* _n, YAML::Node& _out) {
        auto& top = stack_.back();
        if (!_n) {
            _out = top.node;
            return true;
        }
        if (!top.node.IsMap()) return false;
        top.used.insert(_n);
        YAML::Node n = top.node[_n];
        if (!n.IsDefined()) return false;
        _out = n;
        return true;
    }

    template <class F> void Read(const char* _n, F&& _f, const char* _expected) {
        YAML::Node n;
        if (!Lookup(_n, n)) return;
        try {
            _f(n);
        } catch (const std::exception&) {
            Error(LineOf(n), FieldName(_n), std::string("wrong value, expected ") + _expected);
        }
    }

    // owner.field[2].inner: the frames' own names joined.
    std::string PathOf(size_t _depth) const {
        std::string s = owner_;
        for (size_t i = 0; i < _depth && i < stack_.size(); ++i) {
            const auto& p = stack_[i].path;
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

    void CheckUnused(const Frame& _f) {
        if (!_f.node.IsMap()) return;
        for (auto kv : _f.node) {
            std::string key = kv.first.Scalar();
            if (_f.used.count(key) || (stack_.size() == 1 && reserved_.count(key))) continue;
            std::string where = PathOf(stack_.size());
            Error(LineOf(kv.first), where.empty() ? key : where + "." + key, "unknown field");
        }
    }

    void Error(int _line, const std::string& _field, const std::string& _msg) {
        content_.ReportError({file_, _line, _field, _msg});
    }

    static std::string EnumHint(const char* const* _names, size_t _count) {
        std::string s = "one of";
        for (size_t i = 0; i < _count; ++i)
            s += std::string(i ? ", " : " ") + _names[i];
        return _count ? s : "an integer";
    }

    static void ParseHexColour(const YAML::Node& _n, float* _v) {
        std::string h = _n.Scalar().substr(1);
        if (h.size() != 6 && h.size() != 8) throw YAML::BadConversion(_n.Mark());
        for (size_t i = 0; i < h.size() / 2; ++i) {
            size_t used = 0;
            int b = std::stoi(h.substr(i * 2, 2), &used, 16);
            if (used != 2) throw YAML::BadConversion(_n.Mark());
            _v[i] = float(b) / 255.f;
        }
        if (h.size() == 6) _v[3] = 1;
    }

    bool CloneTarget(const std::string& _s, Target& _t) const {
        if (_s.size() < 2 || _s[0] != '@') return false;
        bool outside = _s[1] == '@';
        size_t idx = std::stoul(_s.substr(outside ? 2 : 1));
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
    std::vector<PendingRef>& refs_;
    std::vector<PendingCall>& calls_;
    const CloneMap* clone_;
    std::vector<Frame> stack_;
    std::string owner_;
    std::set<std::string> reserved_;
};

// Writes fields as YAML; references through a callback that names their targets.
class Writer : public FieldVisitor {
  public:
    using Namer = std::function<std::string(SceneObject*, Component*)>;
    explicit Writer(Namer _namer) : namer_(std::move(_namer)) {
        stack_.push_back(YAML::Node(YAML::NodeType::Map));
    }
    YAML::Node Result() { return stack_.front(); }

    void VisitBool(const char* _n, bool& _v) override { Put(_n, YAML::Node(_v)); }
    void VisitInt(const char* _n, int64_t& _v, int64_t, int64_t) override { Put(_n, YAML::Node(_v)); }
    void VisitFloat(const char* _n, double& _v) override { Put(_n, YAML::Node(_v)); }
    void VisitString(const char* _n, std::string& _v) override { Put(_n, YAML::Node(_v)); }
    void VisitFloats(const char* _n, float* _v, int _count) override {
        YAML::Node s(YAML::NodeType::Sequence);
        for (int i = 0; i < _count; ++i)
            s.push_back(_v[i]);
        s.SetStyle(YAML::EmitterStyle::Flow);
        Put(_n, s);
    }
    void VisitEnum(const char* _n, int64_t& _v, const char* const* _names, size_t _count) override {
        if (_v >= 0 && size_t(_v) < _count)
            Put(_n, YAML::Node(std::string(_names[_v])));
        else
            Put(_n, YAML::Node(_v));
    }
    void VisitRef(const char* _n, const RefSlot& _slot) override {
        SceneObject* o = nullptr;
        Component* c = nullptr;
        _slot.get(o, c);
        if (!o && !c)
            Put(_n, YAML::Node(YAML::NodeType::Null));
        else
            Put(_n, YAML::Node(namer_(o, c)));
    }
    void VisitEvent(const char* _n, Event& _e) override {
        YAML::Node s(YAML::NodeType::Sequence);
        for (auto& call : _e.calls) {
            Component* c = call.target.get();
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
    bool EnterList(const char* _n, size_t&) override {
        pendingName_.push_back(_n ? _n : "");
        stack_.push_back(YAML::Node(YAML::NodeType::Sequence));
        return true;
    }
    void EnterElement(size_t) override {}
    void LeaveElement() override {}
    void LeaveList() override { Pop(); }

  private:
    void Put(const char* _n, const YAML::Node& _v) {
        auto& top = stack_.back();
        if (!_n || top.IsSequence())
            top.push_back(_v);
        else
            top[_n] = _v;
    }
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

const std::set<std::string> kComponentKeys = {"type", "id", "enabled"};
const std::set<std::string> kObjectKeys = {"name", "active",     "id",       "layer",    "position", "scale",
                                           "rect", "components", "children", "template", "overrides"};

} // namespace

// ---- one build: a file and the templates it includes

struct Content::Build {
    Content& content;
    World& world;
    std::vector<std::unique_ptr<Scope>> scopes;
    std::vector<PendingRef> refs;
    std::vector<PendingCall> calls;
    std::vector<std::string> includeStack;

    Scope* NewScope(const std::string& _file, Scope* _parent) {
        scopes.push_back(std::make_unique<Scope>());
        scopes.back()->file = _file;
        scopes.back()->parent = _parent;
        return scopes.back().get();
    }

    void Error(const std::string& _file, int _line, const std::string& _field, const std::string& _msg) {
        content.ReportError({_file, _line, _field, _msg});
    }

    void RegisterId(Scope* _s, const YAML::Node& _id, Target _t) {
        if (!_id || !_id.IsScalar()) return;
        const std::string& id = _id.Scalar();
        if (_s->ids.count(id)) Error(_s->file, LineOf(_id), "id", "two targets with the id [" + id + "]");
        _s->ids[id] = _t;
    }

    static void ReadRect(const YAML::Node& _n, RectTransform& _r, Reader& _reader) {
        struct RectFields {
            explicit RectFields(RectTransform& _r) : r(_r) {}
            RectTransform& r;
            bool stretch = false;
            void Fields(FieldVisitor& v) {
                v("anchorMin", r.anchorMin);
                v("anchorMax", r.anchorMax);
                v("anchoredPosition", r.anchoredPosition);
                v("sizeDelta", r.sizeDelta);
                v("pivot", r.pivot);
                v("stretch", stretch);
            }
        } f(_r);
        _reader.Begin(_n, "rect", {"offsetMin", "offsetMax"});
        f.Fields(_reader);
        _reader.End();
        if (f.stretch) _r.Stretch();
        if (_n["offsetMin"] || _n["offsetMax"]) {
            Vec2 mn = _r.offsetMin(), mx = _r.offsetMax();
            if (_n["offsetMin"]) mn = {_n["offsetMin"][0].as<float>(), _n["offsetMin"][1].as<float>()};
            if (_n["offsetMax"]) mx = {_n["offsetMax"][0].as<float>(), _n["offsetMax"][1].as<float>()};
            _r.SetOffsets(mn, mx);
        }
    }

    // Reads the object's own keys (not its components or children).
    void ReadObjectKeys(const YAML::Node& _n, SceneObject* _o, Scope* _s) {
        try {
            if (_n["name"]) _o->SetName(_n["name"].as<std::string>());
            if (_n["active"]) _o->SetActive(_n["active"].as<bool>());
            if (_n["layer"]) _o->layer = _n["layer"].as<int>();
            if (_n["position"]) {
                auto p = _n["position"];
                _o->localPosition = {p[0].as<float>(), p[1].as<float>(),
                                     p.size() > 2 ? p[2].as<float>() : 0.f};
            }
            if (_n["scale"]) {
                auto p = _n["scale"];
                _o->localScale = {p[0].as<float>(), p[1].as<float>(), p.size() > 2 ? p[2].as<float>() : 1.f};
            }
        } catch (const std::exception&) {
            Error(_s->file, LineOf(_n), _o->Name(), "wrong value in name, active, layer, position or scale");
        }
        if (_n["rect"]) {
            if (!_n["rect"].IsMap()) {
                Error(_s->file, LineOf(_n["rect"]), _o->Name() + ".rect", "expected a map");
            } else {
                Reader r(content, _s->file, _s, refs, calls, nullptr);
                try {
                    ReadRect(_n["rect"], _o->EnsureRect(), r);
                } catch (const std::exception&) {
                    Error(_s->file, LineOf(_n["rect"]), _o->Name() + ".rect", "wrong value");
                }
            }
        }
    }

    void ReadComponentFields(Component* _c, const YAML::Node& _n, Scope* _s, const std::string& _owner,
                             std::set<std::string> _reserved) {
        Reader r(content, _s->file, _s, refs, calls, nullptr);
        r.Begin(_n, _owner, std::move(_reserved));
        _c->Fields(r);
        r.End();
    }

    void AddComponents(const YAML::Node& _list, SceneObject* _o, Scope* _s) {
        if (!_list.IsSequence()) {
            Error(_s->file, LineOf(_list), _o->Name() + ".components", "expected a list");
            return;
        }
        for (auto cn : _list) {
            if (!cn.IsMap() || !cn["type"]) {
                Error(_s->file, LineOf(cn), _o->Name() + ".components", "a component needs a type");
                continue;
            }
            std::string type = cn["type"].Scalar();
            auto comp = content.registry_.Create(type);
            if (!comp) {
                Error(_s->file, LineOf(cn["type"]), _o->Name() + ".type",
                      "unknown component type [" + type + "]");
                continue;
            }
            Component* c = _o->AddComponent(std::move(comp), type);
            if (cn["enabled"]) {
                try {
                    c->SetEnabled(cn["enabled"].as<bool>());
                } catch (const std::exception&) {
                    Error(_s->file, LineOf(cn["enabled"]), type + ".enabled",
                          "wrong value, expected a boolean");
                }
            }
            RegisterId(_s, cn["id"], {_o, c});
            // A component whose fields include "type", "id" or "enabled" gives its fields under "fields".
            if (auto fields = cn["fields"]) {
                for (auto kv : cn) {
                    std::string key = kv.first.Scalar();
                    if (!kComponentKeys.count(key) && key != "fields")
                        Error(_s->file, LineOf(kv.first), _o->Name() + "." + type + "." + key,
                              "unknown field (the fields of this component are under \"fields\")");
                }
                ReadComponentFields(c, fields, _s, _o->Name() + "." + type, {});
            } else {
                ReadComponentFields(c, cn, _s, _o->Name() + "." + type, kComponentKeys);
            }
        }
    }

    SceneObject* BuildObject(const YAML::Node& _n, Scope* _s) {
        if (!_n.IsMap()) {
            Error(_s->file, LineOf(_n), "", "expected an object (a map with a name)");
            return nullptr;
        }
        SceneObject* o = nullptr;
        if (_n["template"]) {
            o = Include(_n["template"], _s);
            if (!o) return nullptr;
        } else {
            o = world.NewDetached(_n["name"] ? _n["name"].as<std::string>("Object") : "Object");
            if (!_n["name"]) Error(_s->file, LineOf(_n), "name", "an object needs a name");
        }
        for (auto kv : _n) {
            std::string key = kv.first.Scalar();
            if (!kObjectKeys.count(key))
                Error(_s->file, LineOf(kv.first), o->Name() + "." + key, "unknown field of an object");
        }
        ReadObjectKeys(_n, o, _s);
        RegisterId(_s, _n["id"], {o, nullptr});
        if (_n["overrides"]) ApplyOverrides(_n["overrides"], o, _s);
        if (_n["components"]) AddComponents(_n["components"], o, _s);
        if (auto ch = _n["children"]) {
            if (!ch.IsSequence()) {
                Error(_s->file, LineOf(ch), o->Name() + ".children", "expected a list");
            } else {
                for (auto cn : ch)
                    if (auto* child = BuildObject(cn, _s)) child->SetParent(o);
            }
        }
        return o;
    }

    SceneObject* Include(const YAML::Node& _t, Scope* _s) {
        std::string path = _t.as<std::string>("");
        for (auto& p : includeStack)
            if (p == path) {
                Error(_s->file, LineOf(_t), "template", "template [" + path + "] includes itself");
                return nullptr;
            }
        YAML::Node doc;
        if (!LoadYaml(path, LineOf(_t), _s->file, doc)) return nullptr;
        YAML::Node obj = doc["object"];
        if (!obj) {
            Error(path, 1, "object", "a template holds one object under \"object\"");
            return nullptr;
        }
        includeStack.push_back(path);
        Scope* inner = NewScope(path, _s);
        SceneObject* root = BuildObject(obj, inner);
        if (root) inner->roots.push_back(root);
        includeStack.pop_back();
        return root;
    }

    // overrides: { "Child/Path": { active: false, name: X, rect: {...}, Type: {field: value} } }
    void ApplyOverrides(const YAML::Node& _ov, SceneObject* _root, Scope* _s) {
        if (!_ov.IsMap()) {
            Error(_s->file, LineOf(_ov), "overrides", "expected a map from paths to changes");
            return;
        }
        for (auto kv : _ov) {
            std::string path = kv.first.Scalar();
            SceneObject* target = path.empty() || path == "." ? _root : _root->FindPath(path);
            if (!target) {
                Error(_s->file, LineOf(kv.first), "overrides." + path,
                      "no object at this path in the template");
                continue;
            }
            if (!kv.second.IsMap() && !kv.second.IsNull()) {
                Error(_s->file, LineOf(kv.second), "overrides." + path, "expected a map of changes");
                continue;
            }
            for (auto change : kv.second) {
                std::string key = change.first.Scalar();
                if (key == "active" || key == "name" || key == "rect" || key == "layer" ||
                    key == "position" || key == "scale")
                    continue;
                Component* c = nullptr;
                for (auto& comp : target->Components())
                    if (comp->TypeName() == key) {
                        c = comp.get();
                        break;
                    }
                if (!c) {
                    Error(_s->file, LineOf(change.first), "overrides." + path + "." + key,
                          "no component of this type at this path");
                    continue;
                }
                ReadComponentFields(c, change.second, _s, target->Name() + "." + key, {});
            }
            ReadObjectKeys(kv.second, target, _s);
        }
    }

    bool LoadYaml(const std::string& _relative, int _line, const std::string& _from, YAML::Node& _out) {
        std::string file = content.AssetPath(_relative);
        if (file.empty() || !fs::is_regular_file(file)) {
            Error(_from, _line, "", "content file [" + _relative + "] not found");
            return false;
        }
        try {
            _out = YAML::LoadFile(file);
        } catch (const YAML::Exception& e) {
            Error(_relative, e.mark.line + 1, "", "not readable YAML: " + e.msg);
            return false;
        }
        return true;
    }

    bool ResolvePath(const std::string& _text, Scope* _s, Target& _t) {
        // A path names objects from the file's top level down; templates' paths start at their root.
        std::string p = _text;
        if (!p.empty() && p[0] == '/') p.erase(0, 1);
        for (Scope* s = _s; s; s = s->parent) {
            size_t slash = p.find('/');
            std::string top = p.substr(0, slash);
            for (auto* r : s->roots) {
                if (r->Name() != top) continue;
                SceneObject* o = slash == std::string::npos ? r : r->FindPath(p.substr(slash + 1));
                if (o && (o != r || slash == std::string::npos)) {
                    _t = {o, nullptr};
                    return true;
                }
            }
        }
        return false;
    }

    bool ResolveText(const std::string& _text, Scope* _s, Target& _t) {
        if (!_text.empty() && _text[0] == '#') {
            std::string id = _text.substr(1);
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

    void ResolveAll() {
        for (auto& r : refs) {
            Target t;
            if (!ResolveText(r.text, r.scope, t)) {
                Error(r.scope->file, r.line, r.field, "dangling reference [" + r.text + "]");
                continue;
            }
            if (!r.slot.set(t.object, t.component))
                Error(r.scope->file, r.line, r.field,
                      "reference [" + r.text + "] has no target of the field's type");
        }
        for (auto& c : calls) {
            Target t;
            if (!ResolveText(c.target, c.scope, t)) {
                Error(c.scope->file, c.line, c.field, "dangling reference [" + c.target + "]");
                continue;
            }
            Component* comp = t.component;
            if (!comp && t.object)
                for (auto& cand : t.object->Components())
                    if (content.registry_.HasMethod(cand.get(), c.method)) {
                        comp = cand.get();
                        break;
                    }
            auto fn = content.registry_.Bind(comp, c.method, c.event->ArgType());
            if (!fn) {
                Error(c.scope->file, c.line, c.field,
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
Content::~Content() = default;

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

bool Content::BuildNode(const YAML::Node& _doc, const std::string& _label, World& _world,
                        std::vector<SceneObject*>& _roots, bool _sceneHint) {
    Build b{*this, _world, {}, {}, {}, {_label}};
    Scope* s = b.NewScope(_label, nullptr);
    YAML::Node list;
    if (_doc.IsSequence())
        list = _doc;
    else if (_doc.IsMap() && _doc["objects"])
        list = _doc["objects"];
    if (list && list.IsSequence()) {
        for (auto n : list)
            if (auto* o = b.BuildObject(n, s)) {
                s->roots.push_back(o);
                _roots.push_back(o);
            }
    } else if (_doc.IsMap() && _doc["object"]) {
        if (auto* o = b.BuildObject(_doc["object"], s)) {
            s->roots.push_back(o);
            _roots.push_back(o);
        }
    } else {
        b.Error(_label, 1, "",
                _sceneHint ? "a scene holds a list of objects under \"objects\""
                           : "expected \"objects\" (a scene) or \"object\" (a template)");
        return false;
    }
    b.ResolveAll();
    for (auto* r : _roots)
        CheckUniqueNames(r, _label);
    return true;
}

bool Content::BuildFile(const std::string& _relative, World& _world, std::vector<SceneObject*>& _roots,
                        bool _scene) {
    Build probe{*this, _world, {}, {}, {}, {}};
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
    for (size_t i = 1; i < roots.size(); ++i)
        _world.Destroy(roots[i]);
    return roots.front();
}

bool Content::BuildText(const std::string& _yaml, const std::string& _label, World& _world,
                        std::vector<SceneObject*>& _roots) {
    YAML::Node doc;
    try {
        doc = YAML::Load(_yaml);
    } catch (const YAML::Exception& e) {
        ReportError({_label, e.mark.line + 1, "", "not readable YAML: " + e.msg});
        return false;
    }
    return BuildNode(doc, _label, _world, _roots, false);
}

void Content::CheckUniqueNames(SceneObject* _root, const std::string& _label) {
    if (uniqueNameTypes_.empty()) return;
    std::function<void(SceneObject*, bool)> walk = [&](SceneObject* _o, bool _inside) {
        if (!_inside)
            for (auto& c : _o->Components())
                for (auto& t : uniqueNameTypes_)
                    if (c->TypeName() == t) _inside = true;
        if (_inside) {
            std::set<std::string> seen;
            for (auto* ch : _o->Children())
                if (!seen.insert(ch->Name()).second)
                    ReportError({_label, 0, ch->Path(),
                                 "two siblings named [" + ch->Name() + "] below [" + _o->Path() +
                                     "] would share a save key"});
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
        if (i > 0) n->SetParent(newObjs[objIndex.at(o->Parent())]);
        newObjs[i] = n;
        for (auto& c : o->Components()) {
            if (c->IsDestroyed()) continue;
            auto made = registry_.Create(c->TypeName());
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
    size_t compBase = map.inside.size();
    for (size_t i = 0; i < comps.size(); ++i)
        map.inside.push_back({newComps[i] ? newComps[i]->Object() : nullptr, newComps[i]});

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

    std::vector<PendingRef> refs;
    std::vector<PendingCall> calls;
    Scope scope;
    scope.file = "copy of " + _source.Name();
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!newComps[i]) continue;
        Writer w(namer);
        const_cast<Component*>(comps[i])->Fields(w);
        YAML::Node written = w.Result();
        Reader r(*this, scope.file, &scope, refs, calls, &map);
        r.Begin(written, comps[i]->TypeName(), {});
        newComps[i]->Fields(r);
        r.End();
    }
    // Events: rebind every authored call by method name on the copied (or kept) target.
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!newComps[i]) continue;
        struct Rebind : FieldVisitor {
            TypeRegistry& reg;
            explicit Rebind(TypeRegistry& _r) : reg(_r) {}
            void VisitBool(const char*, bool&) override {}
            void VisitInt(const char*, int64_t&, int64_t, int64_t) override {}
            void VisitFloat(const char*, double&) override {}
            void VisitString(const char*, std::string&) override {}
            void VisitFloats(const char*, float*, int) override {}
            void VisitEnum(const char*, int64_t&, const char* const*, size_t) override {}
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
    return newObjs.front();
}

std::string Content::Dump(const SceneObject& _object) const {
    std::function<YAML::Node(const SceneObject&)> dumpObj = [&](const SceneObject& _o) {
        YAML::Node n(YAML::NodeType::Map);
        n["name"] = _o.Name();
        if (!_o.ActiveSelf()) n["active"] = false;
        YAML::Node comps(YAML::NodeType::Sequence);
        for (auto& c : _o.Components()) {
            Writer w([](SceneObject* _t, Component* _c) {
                std::string p = _t ? _t->Path() : "";
                return _c ? p + " (" + _c->TypeName() + ")" : p;
            });
            c->Fields(w);
            YAML::Node cn = w.Result();
            YAML::Node full(YAML::NodeType::Map);
            full["type"] = c->TypeName();
            bool clash = false;
            for (auto kv : cn)
                clash = clash || kComponentKeys.count(kv.first.Scalar()) || kv.first.Scalar() == "fields";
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
    size_t before = errors_.size();
    YAML::Node doc;
    try {
        // A second document would be silently left unread: say so.
        auto docs = YAML::LoadAllFromFile(_file);
        if (!docs.empty()) doc = docs.front();
        if (docs.size() > 1)
            ReportError(
                {_file, docs[1].Mark().line + 1, "", "a second YAML document; only the first is read"});
    } catch (const YAML::Exception& e) {
        ReportError({_file, e.mark.line + 1, "", "not readable YAML: " + e.msg});
        _errors.assign(errors_.begin() + long(before), errors_.end());
        return false;
    }
    // yaml-cpp nodes are references: assigning one would overwrite the document, so build anew.
    YAML::Node root(YAML::NodeType::Map);
    if (doc.IsSequence())
        root["items"] = doc;
    else
        root = YAML::Clone(doc);
    if (!root.IsMap()) {
        ReportError({_file, 1, "", "expected a list or a map"});
        _errors.assign(errors_.begin() + long(before), errors_.end());
        return false;
    }
    std::vector<PendingRef> refs;
    std::vector<PendingCall> calls;
    Scope scope;
    scope.file = _file;
    Reader r(*this, _file, &scope, refs, calls, nullptr);
    r.Begin(root, "", {});
    _fields(r);
    r.End();
    _errors.assign(errors_.begin() + long(before), errors_.end());
    return true;
}

std::vector<ContentError> Content::Check(const std::string& _path) {
    ClearErrors();
    std::vector<std::string> files;
    fs::path p = fs::path(_path).is_absolute() ? fs::path(_path) : fs::path(root_) / _path;
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        for (auto& e : fs::recursive_directory_iterator(p, ec))
            if (e.is_regular_file() && (e.path().extension() == ".yaml" || e.path().extension() == ".yml"))
                files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(p, ec)) {
        files.push_back(p.string());
    } else {
        ReportError({_path, 0, "", "no such content file or folder"});
        return errors_;
    }
    // A world of its own that never runs a frame: nothing of the content is made live.
    World scratch(std::shared_ptr<Content>(std::shared_ptr<Content>{}, this));
    World* keep = World::CurrentOrNull();
    for (auto& f : files) {
        std::string rel = fs::relative(f, root_, ec).string();
        if (ec || rel.rfind("..", 0) == 0) rel = f;
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        std::vector<SceneObject*> roots;
        YAML::Node doc;
        try {
            doc = YAML::Load(ss.str());
        } catch (const YAML::Exception& e) {
            ReportError({rel, e.mark.line + 1, "", "not readable YAML: " + e.msg});
            continue;
        }
        BuildNode(doc, rel, scratch, roots, false);
        for (auto* r : roots) {
            for (auto& rule : checkRules_)
                for (auto& problem : rule(*r))
                    ReportError({rel, 0, "", problem});
            scratch.Destroy(r);
        }
    }
    World::SetCurrent(keep);
    return errors_;
}

} // namespace engine
