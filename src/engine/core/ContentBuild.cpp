// Building objects from parsed content: objects and their components, included templates and their
// overrides, references resolved once everything exists; copies of built trees and their dump.
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Content.h"
#include "engine/core/ContentFields.h"
#include "engine/core/ContentYaml.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/YamlNumber.h"

namespace engine {

using namespace content_detail;

namespace {

// Keys a component's map uses for itself, so they can't be field names next to it. AddComponents
// hands them to the Reader as reserved, and Dump moves a component's fields under "fields" when
// one of them has such a name.
const std::set<std::string> kComponentKeys = {"type", "id", "enabled"};
const std::set<std::string> kObjectKeys = {"name", "active",     "id",       "layer",    "position", "scale",
                                           "rect", "components", "children", "template", "overrides"};
// What an override may change on an object besides its components' fields (and add: "children").
const std::set<std::string> kOverrideKeys = {"active", "name", "rect", "layer", "position", "scale"};

// A std::set is sorted, so the names come out in alphabetical order, whatever order they were
// written in.
std::vector<std::string> Names(const std::set<std::string>& _s) {
    return {_s.begin(), _s.end()};
}

} // namespace

// ---- one build: a file and the templates it includes

struct Content::Build : BuildRecord {
    // Holds plain references: the Content and the World must outlive the build.
    Build(Content& _content, World& _world) : content(_content), world(_world) {}
    Content& content;
    World& world;
    // Held by pointer, so that a Scope keeps its address while the vector grows. Pending
    // references, child scopes and Include's callers hold on to those addresses until ResolveAll
    // has run.
    std::vector<std::unique_ptr<Scope>> scopes;
    // Paths of the templates being built right now, outermost first. Include pushes a path before
    // building its object and pops it after, so a path found here means a circle.
    std::vector<std::string> includeStack;

    // The pointer belongs to the build and lasts as long as it does. _parent is where a lookup
    // goes on when this scope doesn't have the name; null ends the chain.
    Scope* NewScope(const std::string& _file, Scope* _parent) {
        scopes.push_back(std::make_unique<Scope>());
        scopes.back()->file = _file;
        scopes.back()->parent = _parent;
        return scopes.back().get();
    }

    // Reports and returns: nothing is thrown, so the caller decides whether to skip one value, one
    // component or the whole object, and one build can report many errors.
    void Error(const std::string& _file, int _line, const std::string& _field, const std::string& _msg) {
        content.ReportError({_file, _line, _field, _msg});
    }

    // Ids belong to one scope, so a template included twice registers its ids twice without a
    // clash. A missing id is no error.
    void RegisterId(Scope* _s, const std::string& _file, const YAML::Node& _id, Target _t) {
        if (!_id) return;
        if (!_id.IsScalar() || _id.Scalar().empty()) {
            Error(_file, LineOf(_id), "id", "wrong value " + Quote(_id) + ", expected a name");
            return;
        }
        const std::string& id = _id.Scalar();
        // A duplicate is reported, and then the later target replaces the earlier one.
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
        // The real fields and the short forms are gathered in one struct, so that a single pass of
        // the Reader knows all the keys a rect may hold. The short forms are turned into real
        // fields afterwards.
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
        // Starts from the rectangle as it is, so an override that writes the pivot alone keeps the
        // template's anchors and size.
        f.r = _r;
        Reader reader(content, _file, _s, pending, nullptr);
        reader.Begin(_n, _owner + ".rect", {});
        f.Fields(reader);
        reader.End();
        // Asks the node and not the value: a field written as zero would otherwise look like one
        // left out.
        auto has = [&](const char* _k) { return bool(At(_n, _k)); };
        // Reports the pair at its second key and goes on; the steps below then settle which value
        // stands.
        auto clash = [&](const char* _a, const char* _b) {
            if (has(_a) && has(_b))
                Error(_file, KeyLine(_n, _b), _owner + ".rect." + _b,
                      std::string("give either ") + _a + " or " + _b + ", not both");
        };
        clash("stretch", "size");
        clash("stretch", "center");
        clash("center", "anchoredPosition");
        clash("size", "sizeDelta");
        // Stretching replaces the anchors even where they are written, but a written sizeDelta or
        // anchoredPosition stays. Over a template with a sizeDelta of 200 by 100, "stretch: true"
        // alone gives anchors 0,0 to 1,1 and a sizeDelta of 0,0.
        if (f.stretch) {
            f.r.anchorMin = {0, 0};
            f.r.anchorMax = {1, 1};
            if (!has("sizeDelta")) f.r.sizeDelta = {0, 0};
            if (!has("anchoredPosition")) f.r.anchoredPosition = {0, 0};
        }
        if (has("size") || has("center")) {
            // has looks at this node alone, so an override with just a size also moves the anchors
            // to the middle, whatever the template had. size: [200, 100] gives both anchors 0.5,
            // 0.5 and a sizeDelta of 200 by 100.
            if (!has("anchorMin")) f.r.anchorMin = {0.5f, 0.5f};
            if (!has("anchorMax")) f.r.anchorMax = {0.5f, 0.5f};
            if (has("size")) f.r.sizeDelta = f.size;
            f.r.anchoredPosition = f.center;
        }
        // Comes last because the offset that isn't written is taken from the rectangle as worked
        // out so far, with the anchors, size and position set above.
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
        if (!_n.IsSequence() || (_n.size() != 2 && _n.size() != 3)) return false;
        // The third number starts as _z, for a list of two: a position gets 0, and a scale gets 1,
        // so that [2, 3] becomes 2, 3, 1.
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
            // YAML can write infinity and not-a-number, which convert without an exception, so
            // they are refused here. The bound of 1e9 holds for both signs.
            if (!std::isfinite(d) || std::fabs(d) > 1e9) return false;
            out[i] = float(d);
        }
        // Set after the whole list has proved good, so a wrong third number doesn't leave the
        // object with half a new vector.
        _v = {out[0], out[1], out[2]};
        return true;
    }

    // Reads the object's own keys (not its components or children); each error at its own key.
    void ReadObjectKeys(const YAML::Node& _n, SceneObject* _o, const std::string& _file, Scope* _s) {
        // Uses the object's name at the time of the error. The name is read first, so errors in
        // the keys after it carry the new name.
        auto wrong = [&](const char* _key, const std::string& _expected) {
            Error(_file, KeyLine(_n, _key), _o->Name() + "." + _key,
                  "wrong value " + Quote(At(_n, _key)) + ", expected " + _expected);
        };
        // A key that is missing or wrong leaves the object as it was. That lets the same method
        // serve new objects, the root of an included template and the targets of overrides.
        if (auto n = At(_n, "name")) {
            if (n.IsScalar() && !n.Scalar().empty())
                _o->SetName(n.Scalar());
            else
                wrong("name", "a text");
        }
        if (auto n = At(_n, "active")) {
            bool b = true;
            try {
                // Converted before SetActive is called: a value that is no boolean throws here and
                // the object keeps its state.
                b = n.as<bool>();
                _o->SetActive(b);
            } catch (const std::exception&) {
                wrong("active", "a boolean (true or false)");
            }
        }
        if (auto n = At(_n, "layer")) {
            try {
                // Read as 64 bits and checked before it is narrowed; cut to 32 bits first,
                // 4294967297 would pass as layer 1. A number out of range throws into the same
                // catch as a text does, so both give one message.
                auto l = YamlAs<int64_t>(n);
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
        if (auto n = At(_n, "rect")) ReadRect(n, _o->EnsureRect(), _file, _s, _o->Name());
    }

    // Notes file and line for each field that is written. Overrides come after the template's own
    // fields and replace their entries, so a field points to the place that wrote it last, while
    // its neighbours still point to the template.
    void RecordFields(const void* _key, const YAML::Node& _fields, const std::string& _file) {
        auto& origin = origins[_key];
        if (_fields.IsMap())
            for (auto kv : _fields)
                if (kv.first.IsScalar()) origin.fields[kv.first.Scalar()] = {_file, LineOf(kv.first)};
    }

    // The component names its fields through Fields, with the Reader as the visitor. References
    // and event calls are left in pending, because their targets may not be built yet; ResolveAll
    // settles them.
    void ReadComponentFields(Component* _c, const YAML::Node& _n, Scope* _s, const std::string& _file,
                             const std::string& _owner, std::set<std::string> _reserved) {
        Reader r(content, _file, _s, pending, nullptr);
        r.Begin(_n, _owner, std::move(_reserved));
        _c->Fields(r);
        r.End();
    }

    // A fault in one entry skips that entry or a part of it, and the rest of the list is still
    // read. The file for messages is the scope's, so a template's components are reported in the
    // template.
    void AddComponents(const YAML::Node& _list, SceneObject* _o, Scope* _s) {
        const std::string& file = _s->file;
        if (!_list.IsSequence()) {
            Error(file, LineOf(_list), _o->Name() + ".components", "expected a list");
            return;
        }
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
            // On the object before its fields are read, so a component with wrong fields is still
            // there for ids, overrides and references to find.
            Component* c = _o->AddComponent(std::move(comp), type);
            // Must come before RecordFields: this assigns a whole new entry with no fields, and
            // would wipe what had been recorded.
            origins[c] = {file, LineOf(cn), {}};
            if (auto en = At(cn, "enabled")) {
                try {
                    c->SetEnabled(en.as<bool>());
                } catch (const std::exception&) {
                    Error(file, LineOf(en), _o->Name() + "." + type + ".enabled",
                          "wrong value " + Quote(en) + ", expected a boolean (true or false)");
                }
            }
            // Holds the object as well as the component, and ResolveAll hands both to the field
            // that refers to this id.
            RegisterId(_s, file, At(cn, "id"), {_o, c});
            // A component whose fields include "type", "id" or "enabled" gives its fields under "fields".
            if (auto fields = At(cn, "fields")) {
                // With "fields" present the keys beside it are not read as fields, so one left
                // there by mistake is reported instead of being lost in silence.
                for (auto kv : cn) {
                    std::string key = KeyText(kv.first);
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
                // Nothing is reserved here: under "fields", the names "type", "id" and "enabled"
                // are the component's own.
                ReadComponentFields(c, fields, _s, file, _o->Name() + "." + type, {});
            } else {
                RecordFields(c, cn, file);
                ReadComponentFields(c, cn, _s, file, _o->Name() + "." + type, kComponentKeys);
            }
        }
    }

    // Builds one object and, through AddChildren, what is below it. Null means that the error has
    // been reported and there is no object to attach. The order matters: the template first, then
    // this file's keys, overrides, components and children on top of it.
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
            // Without its template the object is dropped whole: the keys, components and children
            // written here are not read either.
            if (!o) return nullptr;
        } else {
            auto name = At(_n, "name");
            // Named when it is made, so that messages from the key check below already carry the
            // name. Without a usable one it is called "Object", and building goes on.
            o = world.NewDetached(name && name.IsScalar() && !name.Scalar().empty() ? name.Scalar()
                                                                                    : "Object");
            if (!name) Error(file, LineOf(_n), "name", "an object needs a name");
        }
        // For an included template this replaces the entry its root got while the template was
        // built: the root then counts as written where it is included, and the objects below it
        // keep their place in the template.
        origins[o] = {file, LineOf(_n), {}};
        for (auto kv : _n) {
            std::string key = KeyText(kv.first);
            if (!kObjectKeys.count(key))
                Error(file, LineOf(kv.first), o->Name() + "." + key,
                      "unknown field of an object" + DidYouMean(key, Names(kObjectKeys)));
        }
        ReadObjectKeys(_n, o, file, _s);
        // Goes into the including file's scope, while the ids written inside the template are in
        // the template's own.
        RegisterId(_s, file, At(_n, "id"), {o, nullptr});
        // Applied before this object's components and children are added, so an override's paths
        // and types are looked up in what the template brought, not in what this file adds below.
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
        // A child is attached once it is complete with its own children. One that could not be
        // built gives null and is left out, and its siblings follow.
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
        // Swapped before the check for circles and before loading, so from here on the build, its
        // messages and the include stack know only the path really used.
        std::string path = content.TemplateFor(_t.Scalar());
        // Compares with the templates still open, not with those already finished: two buttons
        // side by side may include the same template.
        for (auto& p : includeStack)
            if (p == path) {
                Error(_s->file, LineOf(_t), "template", "template [" + path + "] includes itself");
                return nullptr;
            }
        YAML::Node doc;
        if (!LoadYaml(path, LineOf(_t), _s->file, doc)) {
            // Tells ResolveAll to keep quiet about references that find nothing.
            brokenInclude = true;
            return nullptr;
        }
        // The path after substitution, noted once the file has been read and parsed.
        included.insert(path);
        YAML::Node obj = At(doc, "object");
        if (!obj) {
            Error(path, 1, "object", "a template holds one object under \"object\"");
            brokenInclude = true;
            return nullptr;
        }
        includeStack.push_back(path);
        Scope* inner = NewScope(path, _s);
        inner->isTemplate = true;
        // The name as the template writes it, kept because the including object may rename the
        // root. With a root "Button" included as "Play", a reference "Button/Label" inside the
        // template still resolves through this name, and "Play/Label" through the new one.
        if (auto n = At(obj, "name"); n && n.IsScalar()) inner->rootName = n.Scalar();
        SceneObject* root = BuildObject(obj, inner);
        // The scope learns its root only after the root is built. That is early enough, since
        // paths are first resolved in ResolveAll.
        if (root) inner->roots.push_back(root);
        includeStack.pop_back();
        // Left unset on the early returns above, which give no root to override.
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
            // An empty path or "." means the template's root itself.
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
                // Skipped here and read by ReadObjectKeys below the loop, which takes them from
                // the same map.
                if (kOverrideKeys.count(key)) continue;
                // Written in this file: its references read here, its ids are this file's.
                if (key == "children") {
                    AddChildren(change.second, target, _s);
                    continue;
                }
                Component* c = nullptr;
                // The names offered when the key matches nothing: the object's keys, "children"
                // and the types that are really on this object.
                std::vector<std::string> types = Names(kOverrideKeys);
                types.push_back("children");
                for (auto& comp : target->Components()) {
                    types.push_back(comp->TypeName());
                    // With several components of one type on the object, the first gets the
                    // change.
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
            // Runs after the component changes, so their messages carry the old name when this
            // override renames the object. Paths further down the overrides are looked up after
            // the rename.
            ReadObjectKeys(kv.second, target, file, _s);
        }
    }

    // " (did you mean [...]?)" for the first step of a path that names no child.
    static std::string PathSuggestion(SceneObject* _from, const std::string& _path) {
        // Follows the path child by child to the first step that fails. For "Panel/Titel", where
        // Panel has a child Title, the walk stops below Panel and offers [Title]. If every step is
        // found, the text is empty.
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
        return "";
    }

    // Finds the file, then takes the document parsed ahead or reads and parses it now. _line and
    // _from say where the file was asked for, so that a bad path is reported at the include and
    // not in the file it names.
    bool LoadYaml(const std::string& _relative, int _line, const std::string& _from, YAML::Node& _out) {
        std::string file = content.AssetPath(_relative);
        if (file.empty()) {
            Error(_from, _line, "",
                  "content file [" + _relative + "] is not a path below the content folder");
            return false;
        }
        // Asked first, and true only if the file's path, time and size still match what was parsed
        // ahead. Otherwise the file is read as if nothing had been prepared.
        if (content.TakePrefetched(_relative, file, _out)) return true;
        std::string text;
        if (!content.ReadText(file, _relative, _line, _from, text)) return false;
        return content.Parse(text, _relative, _out);
    }

    // Template paths first (relative to the template's root, or led by the root's own name), then
    // the including file's top-level objects by name.
    static bool ResolvePath(const std::string& _text, Scope* _s, Target& _t) {
        // One leading slash is dropped, so "/Menu/Play" and "Menu/Play" mean the same. The slash
        // does not skip the template's scope.
        std::string p = _text;
        if (!p.empty() && p[0] == '/') p.erase(0, 1);
        if (p.empty()) return false;
        size_t slash = p.find('/');
        std::string top = p.substr(0, slash);
        // "Menu/Play/Label" splits into "Menu" and "Play/Label". Without a slash the rest is
        // empty, and the top object itself is meant.
        std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);
        // From the scope of the reference outwards, so a name inside a template hides the same
        // name in the file that includes it.
        for (Scope* s = _s; s; s = s->parent) {
            if (s->isTemplate && s->roots.size() == 1) {
                SceneObject* r = s->roots.front();
                // Below the root first: a child that has the root's own name wins over the reading
                // where the path starts at the root.
                if (SceneObject* o = r->FindPath(p)) {
                    _t = {o, nullptr};
                    return true;
                }
                if (top == s->rootName || top == r->Name()) {
                    SceneObject* o = rest.empty() ? r : r->FindPath(rest);
                    if (o) {
                        _t = {o, nullptr};
                        return true;
                    }
                }
                continue;
            }
            // Several top-level objects may share a name. One that lacks the rest of the path
            // doesn't end the search, and the next is tried.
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

    // A text led by "#" is an id and is never tried as a path. The nearest scope that has the id
    // wins, so a template's own id hides the same id further out.
    static bool ResolveText(const std::string& _text, Scope* _s, Target& _t) {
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

    // Why a reference found nothing, with the closest id or child name.
    static std::string DanglingHint(const std::string& _text, Scope* _s) {
        if (!_text.empty() && _text[0] == '#') {
            std::vector<std::string> ids;
            // The same scopes that ResolveText searched, so an id suggested here would have been
            // found from this reference.
            for (Scope* s = _s; s; s = s->parent)
                for (auto& [id, t] : s->ids)
                    ids.push_back(id);
            std::string best = ClosestName(_text.substr(1), ids);
            return best.empty() ? "" : " (did you mean [#" + best + "]?)";
        }
        // The hint comes from the nearest template around the reference, and outside templates
        // there is none. Reading _text[0] is defined for an empty text too: it gives the
        // terminating zero.
        for (Scope* s = _s; s; s = s->parent)
            if (s->isTemplate && s->roots.size() == 1) {
                std::string p = _text[0] == '/' ? _text.substr(1) : _text;
                SceneObject* r = s->roots.front();
                size_t slash = p.find('/');
                std::string top = p.substr(0, slash);
                // A path led by the root's name is followed from its second step; otherwise the
                // hint would complain of the root's name, which is right.
                if ((top == s->rootName || top == r->Name()) && slash != std::string::npos)
                    return PathSuggestion(r, p.substr(slash + 1));
                return PathSuggestion(r, p);
            }
        return "";
    }

    // Run once after the whole tree is built, so a reference may point to an object written
    // further down. One that fails is reported and the others still go on.
    void ResolveAll() {
        // A template that could not be built is reported where it is; what pointed into it would only
        // repeat that fault at every reference.
        auto dangling = [&](const std::string& _file, int _line, const std::string& _field,
                            const std::string& _text, Scope* _scope) {
            if (!brokenInclude)
                Error(_file, _line, _field,
                      "dangling reference [" + _text + "]" + DanglingHint(_text, _scope));
        };
        for (auto& r : pending.refs) {
            Target t;
            if (!ResolveText(r.text, r.scope, t)) {
                dangling(r.file, r.line, r.field, r.text, r.scope);
                continue;
            }
            // Both parts of the target are handed over, and the component is null unless an id
            // named one. False means that neither fits the field.
            if (!r.slot.set(t.object, t.component))
                Error(r.file, r.line, r.field,
                      "reference [" + r.text + "] has no target of the field's type");
        }
        for (auto& c : pending.calls) {
            Target t;
            if (!ResolveText(c.target, c.scope, t)) {
                dangling(c.file, c.line, c.field, c.target, c.scope);
                continue;
            }
            Component* comp = t.component;
            // A target that names only an object leaves the component open: the first one on it
            // that has the method is taken.
            if (!comp && t.object)
                for (auto& cand : t.object->Components())
                    if (content.registry_.HasMethod(cand.get(), c.method)) {
                        comp = cand.get();
                        break;
                    }
            auto fn = content.registry_.Bind(comp, c.method, c.event->ArgType());
            if (!fn) {
                Error(c.file, c.line, c.field,
                      "no method [" + c.method + "] on [" + c.target + "] that this event can call");
                continue;
            }
            // Found by its index in the event, which holds even if the list of calls has moved in
            // memory since the call was noted.
            auto& call = c.event->calls[c.index];
            call.target.Reset(comp);
            // The name is kept beside the bound function because CloneTree binds the copy's calls
            // again by name.
            call.method = c.method;
            call.bound = fn;
        }
    }
};

bool Content::BuildNode(const YAML::Node& _doc, const std::string& _label, World& _world,
                        std::vector<SceneObject*>& _roots, bool _sceneHint, const Built& _built) {
    // Lives for this call: the scopes that pending references point to go with it, so ResolveAll
    // has to run in here.
    Build b{*this, _world};
    try {
        Scope* s = b.NewScope(_label, nullptr);
        YAML::Node list;
        if (_doc.IsSequence())
            list = _doc;
        else if (auto objects = At(_doc, "objects"))
            list = objects;
        YAML::Node single = At(_doc, "object");
        // A document may be a bare list, a map with "objects" or a map with "object". If it has
        // both keys, a list under "objects" wins.
        if (list && list.IsSequence()) {
            for (auto n : list)
                if (auto* o = b.BuildObject(n, s)) {
                    s->roots.push_back(o);
                    _roots.push_back(o);
                }
        } else if (single) {
            // A template built on its own gets the same kind of scope as an included one, so its
            // inner paths resolve alike in both cases.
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
        b.ResolveAll();
        for (auto* r : _roots)
            CheckUniqueNames(b.origins, r, _label);
        // Copied out because the build's record ends with this call. The keys are the addresses of
        // objects and components.
        if (keepOrigins_)
            for (auto& [at, origin] : b.origins)
                keptOrigins_[at] = origin;
        // Called while the build is still alive, after references are resolved, so the callback
        // can read its record beside the finished roots.
        if (_built) _built(b, _roots);
    } catch (const std::exception& e) {
        // Every shape of YAML is read with checks; this is the last line, so that no file ends the game.
        ReportError({_label, 0, "", std::string("content could not be built: ") + e.what()});
    }
    // True says that the document had a shape to build from, not that it was free of errors: those
    // have been reported, and roots finished before an exception stay in _roots.
    return true;
}

// An empty _to removes the substitute. Templates already built are not touched; the change shows
// at the next include.
void Content::SubstituteTemplate(const std::string& _from, const std::string& _to) {
    if (_to.empty())
        substitutes_.erase(_from);
    else
        substitutes_[_from] = _to;
}

// One step, not a chain: with A to B and B to C, asking for A gives B. With no substitute the
// result is the argument itself, so don't keep the reference longer than the string passed in.
const std::string& Content::TemplateFor(const std::string& _path) const {
    auto it = substitutes_.find(_path);
    return it == substitutes_.end() ? _path : it->second;
}

// Null for something with no entry, as when it was built while origins were not kept. The pointer
// leads into the map, so it is good no longer than the entry.
const ContentOrigin* Content::OriginOf(const void* _objectOrComponent) const {
    auto it = keptOrigins_.find(_objectOrComponent);
    return it == keptOrigins_.end() ? nullptr : &it->second;
}

bool Content::BuildFile(const std::string& _relative, World& _world, std::vector<SceneObject*>& _roots,
                        bool _scene) {
    Build probe{*this, _world};
    YAML::Node doc;
    if (!probe.LoadYaml(_relative, 0, _relative, doc)) return false;
    return BuildNode(doc, _relative, _world, _roots, _scene);
}

bool Content::BuildScene(const std::string& _name, World& _world, std::vector<SceneObject*>& _roots) {
    return BuildFile("Scenes/" + _name + ".yaml", _world, _roots, true);
}

SceneObject* Content::BuildTemplate(const std::string& _path, World& _world) {
    // A document with a list may give several roots. The first is returned and the others are
    // destroyed, so they don't stay behind in the world with nobody holding them.
    std::vector<SceneObject*> roots;
    if (!BuildFile(_path, _world, roots, false) || roots.empty()) return nullptr;
    for (size_t i = 1; i < roots.size(); ++i)
        _world.Destroy(roots[i]);
    return roots.front();
}

// Builds from text in memory; _label takes the place of the file's path in messages and origins.
bool Content::BuildText(const std::string& _yaml, const std::string& _label, World& _world,
                        std::vector<SceneObject*>& _roots) {
    YAML::Node doc;
    if (!Parse(_yaml, _label, doc)) return false;
    return BuildNode(doc, _label, _world, _roots, false);
}

// The copy comes back detached, for the caller to place. A reference to something inside the
// source leads to its twin in the copy; one to something outside still leads to the same target.
SceneObject* Content::CloneTree(const SceneObject& _source, World& _world) {
    // Number the source's objects and components, build the copy's skeleton, then read each
    // component's written fields back with references mapped to the copy.
    std::unordered_map<const SceneObject*, size_t> objIndex;
    std::unordered_map<const Component*, size_t> compIndex;
    std::vector<const SceneObject*> objs;
    std::vector<const Component*> comps;
    // Numbers a parent before its children, so the source is 0 and the loop that makes the copies
    // has each parent ready when its child needs it.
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
        // The first object is left out because the source's own parent has no number, and at()
        // would throw for it.
        if (i > 0) n->SetParent(newObjs[objIndex.at(o->Parent())]);
        newObjs[i] = n;
        for (auto& c : o->Components()) {
            if (c->IsDestroyed()) continue;
            auto made = registry_.Create(c->TypeName());
            if (!made) {
                // The place in newComps stays null, so the numbers of the components after it
                // don't shift. The later loops skip it.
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
    // Objects come first and components after them in one list. With three objects and two
    // components the base is 3, so the second component is written as "@4".
    size_t compBase = map.inside.size();
    for (size_t i = 0; i < comps.size(); ++i)
        map.inside.push_back({newComps[i] ? newComps[i]->Object() : nullptr, newComps[i]});

    // Turns a target into a text that the Reader can look up in map: "@n" for a place in
    // map.inside, "@@n" for one in map.outside. A given component decides over its object.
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
        // Fields is not const because the same method also serves the Reader, which fills the
        // fields. The cast is there to let the Writer visit a const source.
        const_cast<Component*>(comps[i])->Fields(w);
        YAML::Node written = w.Result();
        Reader r(*this, scope.file, &scope, pending, &map);
        r.Begin(written, comps[i]->TypeName(), {});
        newComps[i]->Fields(r);
        r.End();
    }
    // Events: rebind every authored call by method name on the copied (or kept) target.
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!newComps[i]) continue;
        struct Rebind : FieldSkipper {
            TypeRegistry& reg;
            explicit Rebind(TypeRegistry& _r) : reg(_r) {}
            void VisitEvent(const char*, Event& _e) override {
                for (auto& c : _e.calls)
                    c.bound = reg.Bind(c.target.get(), c.method, _e.ArgType());
            }
        } rebind(registry_);
        newComps[i]->Fields(rebind);
    }
    return newObjs.front();
}

// References are written as text to be read, and keys such as layer, position and rect are not
// part of the dump, so it describes a tree rather than giving a file to build it from.
std::string Content::Dump(const SceneObject& _object) const {
    std::function<YAML::Node(const SceneObject&)> dumpObj = [&](const SceneObject& _o) {
        YAML::Node n(YAML::NodeType::Map);
        n["name"] = _o.Name();
        // Written only when false; a missing "active" means that the object is active.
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
            // The same rule that AddComponents reads by: one field called "type", "id", "enabled"
            // or "fields" sends the component's whole set under "fields", since mixing the two is
            // an error there.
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
    // The characters belong to the emitter, but the returned string copies them before it goes.
    return e.c_str();
}

bool Content::ReadDataFile(const std::string& _file, const std::function<void(FieldVisitor&)>& _fields,
                           std::vector<ContentError>& _errors) {
    // Errors gather in one list for the whole Content. This marks where this call's begin, and
    // done hands the caller the part from here on, replacing what _errors held; they stay in the
    // common list too.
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
    // A bare list is put under "items", so _fields must visit that name to read it.
    if (doc.IsSequence())
        root["items"] = doc;
    else
        root = YAML::Clone(doc);
    // A document that is a single value ends here, before a Reader is set on it.
    if (!root.IsMap()) {
        ReportError({_file, 1, "", "expected a list or a map"});
        return done(false);
    }
    Pending pending;
    Scope scope;
    scope.file = _file;
    Reader r(*this, _file, &scope, pending, nullptr);
    r.Begin(root, "", {});
    _fields(r);
    r.End();
    // True means that the file was read as a map or list; wrong fields don't change it, so the
    // caller has to look at _errors as well.
    return done(true);
}

} // namespace engine
