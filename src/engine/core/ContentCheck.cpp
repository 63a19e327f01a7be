// The checker: every file below a path built without running, the game's rules run on each, content
// names looked up, and the suggestions ("did you mean") its errors give.
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <system_error>

#include "engine/core/Content.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;

namespace engine {

using namespace content_detail;

namespace {

// Edit distance with transpositions, so "Pirorim" is one step from "Pirorin" and "nmuber" from "number".
size_t Distance(const std::string& _a, const std::string& _b) {
    // d[i][j] holds the fewest edits that turn the first i characters of _a into the first j of
    // _b, so the last cell is the answer. The table has (n + 1) * (m + 1) cells, and ClosestName
    // keeps both words to 200 characters to bound it.
    size_t n = _a.size(), m = _b.size();
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            // Case is ignored here: [pirorin] and [Pirorin] are 0 apart.
            size_t cost = std::tolower(_a[i - 1]) == std::tolower(_b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two neighbours swapped count as one edit instead of two. For "nmuber" and "number"
            // the test holds at i = 3, j = 3, where d[1][1] + 1 gives 1. Unlike the cost above,
            // this compares letters with their case.
            if (i > 1 && j > 1 && _a[i - 1] == _b[j - 2] && _a[i - 2] == _b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

} // namespace

// Returns an empty string when no candidate is near enough, which DidYouMean turns into no
// suggestion at all.
std::string ClosestName(const std::string& _word, const std::vector<std::string>& _candidates) {
    if (_word.empty() || _word.size() > 200) return {};
    std::string best;
    // Starts one past the largest distance accepted, which is a third of the word but at least 1.
    // A word of 7 letters starts at 3, so 2 edits still match and 3 do not; a word of 2 letters
    // allows 1 edit.
    size_t bestDistance = std::max<size_t>(1, _word.size() / 3) + 1;
    for (auto& c : _candidates) {
        // The word itself is never suggested, but a candidate that differs only in case is, and it
        // wins with distance 0.
        if (c.empty() || c == _word || c.size() > 200) continue;
        size_t d = Distance(_word, c);
        // The strict comparison keeps the earlier candidate on a tie, so the order of _candidates
        // decides between equals.
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

// The text starts with its own space, so callers append it straight to a message whether or not a
// name was found.
std::string DidYouMean(const std::string& _word, const std::vector<std::string>& _candidates) {
    std::string best = ClosestName(_word, _candidates);
    return best.empty() ? "" : " (did you mean [" + best + "]?)";
}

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
        } else if (file != file_) {
            // A slot a template left for the including file to fill: the fault is where it was left empty.
            if (auto* at = WrittenHere(_component.Object())) {
                file = at->file;
                line = at->line;
            }
        }
    }
    // A component without an object is labelled by its type alone, and an empty _field leaves out
    // the last part.
    std::string owner = _component.Object() ? _component.Object()->Name() + "." : "";
    content_.ReportError(
        {file, line, owner + _component.TypeName() + (_field.empty() ? "" : "." + _field), _message});
}

void ContentCheck::Advise(const Component& _component, const std::string& _field,
                          const std::string& _message) {
    // Takes the field's own line, or else the component's. Unlike Report, it does not move from a
    // template to the file that includes it.
    ContentError e{file_, 0, "", _message};
    if (auto* o = OriginOf(&_component)) {
        auto it = o->fields.find(_field);
        e.file = it != o->fields.end() ? it->second.first : o->file;
        e.line = it != o->fields.end() ? it->second.second : o->line;
    }
    std::string owner = _component.Object() ? _component.Object()->Name() + "." : "";
    e.field = owner + _component.TypeName() + (_field.empty() ? "" : "." + _field);
    // This flag is what makes Check move the entry to advice_ instead of returning it with the
    // errors.
    e.advice = true;
    content_.ReportError(std::move(e));
}

void ContentCheck::Report(const SceneObject& _object, const std::string& _field,
                          const std::string& _message) {
    std::string file = file_;
    int line = 0;
    // No line is looked up for _field here, it only goes into the label. An object from another
    // file is therefore placed at the nearest object written in the checked file, if there is one.
    if (auto* o = OriginOf(&_object)) {
        file = o->file;
        line = o->line;
        if (file != file_)
            if (auto* at = WrittenHere(&_object)) {
                file = at->file;
                line = at->line;
            }
    }
    content_.ReportError({file, line, _object.Name() + (_field.empty() ? "" : "." + _field), _message});
}

// Calls _f once for each filled slot or event call, so a target that is referred to twice is
// passed twice. Empty references are skipped, and either pointer given to _f may be null.
void ContentCheck::ForEachReference(
    const std::function<void(Component&, SceneObject*, Component*)>& _f) const {
    struct Collect : FieldSkipper {
        std::function<void(SceneObject*, Component*)> found;
        void VisitRef(const char*, const RefSlot& _slot) override {
            SceneObject* o = nullptr;
            Component* c = nullptr;
            _slot.get(o, c);
            if (o || c) found(o, c);
        }
        void VisitEvent(const char*, Event& _e) override {
            // An event call names a component, so its object is passed along with it.
            for (auto& call : _e.calls)
                if (auto* c = call.target.get()) found(c->Object(), c);
        }
    };
    ForEach<Component>([&](Component& _from) {
        // Made anew for each component, because the callback it holds is bound to that component
        // as the source.
        Collect collect;
        collect.found = [&](SceneObject* _o, Component* _c) { _f(_from, _o, _c); };
        _from.Fields(collect);
    });
}

const ContentOrigin* ContentCheck::WrittenHere(const SceneObject* _object) const {
    // Starts at the object itself and climbs through its parents, so the nearest one written in
    // the checked file wins. Null means that none was.
    for (const SceneObject* o = _object; o; o = o->Parent())
        if (auto* origin = OriginOf(o); origin && origin->file == file_) return origin;
    return nullptr;
}

// Objects and components share one map, keyed by address. The result points into origins_ and is
// null for anything without a recorded position.
const ContentOrigin* ContentCheck::OriginOf(const void* _p) const {
    auto it = origins_.find(_p);
    return it != origins_.end() ? &it->second : nullptr;
}

void Content::CheckUniqueNames(const std::unordered_map<const void*, ContentOrigin>& _origins,
                               SceneObject* _root, const std::string& _label) {
    // Without registered types no subtree needs unique names, so the walk is skipped.
    if (uniqueNameTypes_.empty()) return;
    auto where = [&](SceneObject* _o) {
        auto it = _origins.find(_o);
        return it != _origins.end() ? it->second : ContentOrigin{_label, 0, {}};
    };
    // _inside is passed by value: once a component of a listed type turns it on, it holds for that
    // object's whole subtree but does not leak to its siblings.
    std::function<void(SceneObject*, bool)> walk = [&](SceneObject* _o, bool _inside) {
        if (!_inside)
            for (auto& c : _o->Components())
                for (auto& t : uniqueNameTypes_)
                    if (c->TypeName() == t) _inside = true;
        if (_inside) {
            // A new map for each parent, so equal names clash only between siblings, not between
            // different branches.
            std::map<std::string, SceneObject*> seen;
            for (auto* ch : _o->Children()) {
                // The first child keeps the name. With three equal siblings two errors are
                // reported, and both point to the first.
                auto [it, fresh] = seen.emplace(ch->Name(), ch);
                if (fresh) continue;
                auto first = where(it->second), second = where(ch);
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

// Null means that no source is registered for the kind; an empty set means that the kind is known
// but has no names. CheckFile relies on the difference.
const std::set<std::string>* Content::GatherNames(const std::string& _kind, World& _scratch,
                                                  std::map<std::string, std::set<std::string>>& _cache) {
    auto source = names_.find(_kind);
    if (source == names_.end()) return nullptr;
    // Each kind is gathered once per cache, as a source may build many files.
    auto known = _cache.find(_kind);
    if (known != _cache.end()) return &known->second;
    // Gathering builds other files: their faults are reported where they are checked.
    size_t keep = errors_.size();
    std::set<std::string> found;
    // If the source throws, the set stays empty and is still cached, so the source is not run
    // again for this kind.
    try {
        found = source->second(*this, _scratch);
    } catch (const std::exception& e) {
        Log::Error(std::string("content: the names of [") + _kind + "] could not be gathered: " + e.what());
    }
    errors_.resize(keep);
    // The pointer stays valid while other kinds are added, since a std::map does not move its
    // entries.
    return &_cache.emplace(_kind, std::move(found)).first->second;
}

const std::set<std::string>& ContentCheck::Names(const std::string& _kind) const {
    // Static because a reference is returned. A rule sees the same empty set for an unknown kind
    // as for one without names.
    static const std::set<std::string> none;
    const std::set<std::string>* found = names_ ? names_(_kind) : nullptr;
    return found ? *found : none;
}

void Content::CheckFile(const std::string& _file, const std::string& _label, World& _scratch,
                        std::map<std::string, std::set<std::string>>& _names,
                        std::set<std::string>& _included,
                        std::vector<std::pair<std::string, ContentError>>& _ruleErrors) {
    std::string text;
    YAML::Node doc;
    if (!ReadText(_file, _label, 0, _label, text) || !Parse(text, _label, doc)) return;
    std::vector<SceneObject*> roots;
    // The checks run inside this callback, where the build record and the built objects are both
    // at hand. The objects are destroyed only after BuildNode returns.
    BuildNode(doc, _label, _scratch, roots, false,
              [&](const BuildRecord& _b, const std::vector<SceneObject*>& _built) {
                  _included.insert(_b.included.begin(), _b.included.end());
                  // Names that point at content, against what the content defines.
                  for (auto& n : _b.pending.names) {
                      const std::set<std::string>* known = GatherNames(n.kind, _scratch, _names);
                      // A kind without a source can't be judged, so its names are passed over
                      // rather than reported as missing.
                      if (!known || known->count(n.value)) continue;
                      ReportError({n.file, n.line, n.field,
                                   "no " + n.kind + " named [" + n.value + "]" +
                                       DidYouMean(n.value, {known->begin(), known->end()})});
                  }
                  // With a broken include the tree is incomplete, and rules would report faults
                  // that only follow from it. The name lookups above still count.
                  if (_b.brokenInclude) return;
                  ContentCheck check(*this, _label, _built, _b.origins, [&](const std::string& _kind) {
                      return GatherNames(_kind, _scratch, _names);
                  });
                  auto run = [&](const std::string& _name, const ContentRule& _rule) {
                      // A rule that throws becomes an error of its own, and the remaining rules
                      // still run.
                      try {
                          _rule(check);
                      } catch (const std::exception& e) {
                          ReportError({_label, 0, "", "rule [" + _name + "] failed: " + e.what()});
                      }
                  };
                  // What these rules report is moved out of errors_, so that Check can decide
                  // later whether it counts. With 4 errors before and 2 added, entries 4 and 5 are
                  // copied and the list is cut back to 4.
                  for (auto& [name, rule] : rules_) {
                      size_t before = errors_.size();
                      run(name, rule);
                      for (size_t i = before; i < errors_.size(); ++i)
                          _ruleErrors.push_back({_label, errors_[i]});
                      errors_.resize(before);
                  }
                  // Errors of these rules stay in errors_, so they count even when the file is a
                  // template that others include.
                  for (auto& [name, rule] : fileRules_)
                      run(name, rule);
              });
    // The scratch world is shared by all files of a run, so objects left here would still be
    // present when the next file is built.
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
        // symlink_status does not follow the link, so a broken link in the current folder counts
        // as found and is not searched for below the content folder.
        if (ec || !fs::exists(fs::symlink_status(given, e2))) {
            p = fs::path(root_) / given;
            looked = " (looked in [" + (ec ? given.string() : here.string()) + "] and [" + p.string() + "])";
        }
        ec.clear();
    }
    auto status = fs::status(p, ec);
    // A missing path is let through to the next test, whose message can also say where it was
    // looked for.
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
            // An empty result means outside the root. With the root /game/content,
            // /game/content/maps/a.yaml gives maps/a.yaml, while /game/a.yaml gives ../a.yaml and
            // is refused.
            return rel.empty() || rel.rfind("..", 0) == 0 ? std::string() : rel;
        };
        // Lexically first (a file that is a broken link has no canonical form), then through links.
        std::string rel =
            inside(fs::absolute(_f, e).lexically_normal(), fs::absolute(root_, e).lexically_normal());
        if (rel.empty()) rel = inside(fs::weakly_canonical(_f, e), fs::weakly_canonical(root_, e));
        // A file outside the content folder keeps its path as it is.
        return rel.empty() ? _f.string() : rel;
    };
    std::vector<fs::path> files;
    if (fs::is_directory(status)) {
        // The error_code forms don't throw: a failure ends the loop, the files found so far are
        // still checked, and the error is reported below.
        fs::recursive_directory_iterator it(p, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            auto ext = it->path().extension();
            if (ext != ".yaml" && ext != ".yml") continue;
            std::error_code fe;
            bool regular = it->is_regular_file(fe);
            if (fe)
                ReportError({label(it->path()), 0, "", "can't read this file: " + fe.message()});
            else if (regular)
                files.push_back(it->path());
        }
        if (ec) ReportError({label(p), 0, "", "can't read the whole folder: " + ec.message()});
        // Directory order is unspecified; sorting makes the files be checked in the same order on
        // each run.
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(p);
    }
    // A world of its own that never runs a frame: nothing of the content is made live.
    World* keep = World::CurrentOrNull();
    {
        // The shared_ptr has no owner and merely points at this, so the world's end does not
        // delete the Content. It must not outlive this object, which the enclosing block ensures.
        World scratch(std::shared_ptr<Content>(std::shared_ptr<Content>{}, this));
        std::map<std::string, std::set<std::string>> names;
        std::set<std::string> included;
        std::vector<std::pair<std::string, ContentError>> ruleErrors;
        for (auto& f : files)
            CheckFile(f.string(), label(f), scratch, names, included, ruleErrors);
        // A template that other files include is judged by its rules where it is included (with the
        // overrides it gets there), not alone.
        for (auto& [file, e] : ruleErrors)
            if (!included.count(file) || files.size() == 1) errors_.push_back(e);
    }
    // Puts back the world that was current before the check, possibly none, once the scratch world
    // is gone.
    World::SetCurrent(keep);
    // A template included by several files reports its faults once; in file and line order.
    std::vector<ContentError> unique;
    for (auto& e : errors_)
        if (std::find(unique.begin(), unique.end(), e) == unique.end()) unique.push_back(e);
    std::stable_sort(unique.begin(), unique.end(), [](const ContentError& _a, const ContentError& _b) {
        return _a.file != _b.file ? _a.file < _b.file : _a.line < _b.line;
    });
    errors_.clear();
    advice_.clear();
    // The entries in unique are copies, so both lists could be emptied above and are now refilled,
    // each in sorted order. Only the errors are returned; advice stays in advice_.
    for (auto& e : unique)
        (e.advice ? advice_ : errors_).push_back(std::move(e));
    return errors_;
}

} // namespace engine
