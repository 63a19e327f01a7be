#pragma once
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Threads.h"
#include "engine/core/TypeRegistry.h"

namespace YAML {
class Node;
}

namespace engine {

namespace content_detail {
struct BuildRecord;
}

class World;
class SceneObject;
class Content;

struct ContentError {
    std::string file;
    int line = 0;
    std::string field;
    std::string message;
    // Where on the line, for faults of the text itself (a tab, a wrong indentation); 0 when not known.
    int column = 0;
    // Advice rather than a fault: printed, and the check still passes (what the content should come to,
    // before all of it does).
    bool advice = false;
    std::string Text() const;
    bool operator==(const ContentError&) const = default;
};

// Where an object or a component was written, and where each of its fields was last set (an override
// sets it in the including file).
struct ContentOrigin {
    std::string file;
    int line = 0;
    std::map<std::string, std::pair<std::string, int>> fields;
};

// What a content rule sees of one checked file: its built trees (detached, never made live) and a way
// to report a fault at the line where the author wrote it.
class ContentCheck {
  public:
    using NameSource = std::function<const std::set<std::string>*(const std::string&)>;
    ContentCheck(Content& _content, std::string _file, const std::vector<SceneObject*>& _roots,
                 const std::unordered_map<const void*, ContentOrigin>& _origins, NameSource _names = {})
        : content_(_content), file_(std::move(_file)), roots_(_roots), origins_(_origins),
          names_(std::move(_names)) {}

    Content& GetContent() { return content_; }
    // The checked file, relative to the content folder.
    const std::string& File() const { return file_; }
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    // Every component of type T below the roots, inactive objects included, in hierarchy order.
    template <class T> void ForEach(const std::function<void(T&)>& _f) const {
        std::function<void(SceneObject*)> walk = [&](SceneObject* _o) {
            for (auto& c : _o->Components())
                if (auto* t = dynamic_cast<T*>(c.get())) _f(*t);
            for (auto* ch : _o->Children())
                walk(ch);
        };
        for (auto* r : roots_)
            walk(r);
    }
    // Every reference the trees hold (reference fields and the targets of event calls), with the
    // component holding it: what leads to a view, what gives an item.
    void ForEachReference(
        const std::function<void(Component& _from, SceneObject* _object, Component* _component)>& _f) const;
    // Reports at the line of the field when it was written, else at the component's line.
    void Report(const Component& _component, const std::string& _field, const std::string& _message);
    void Report(const SceneObject& _object, const std::string& _field, const std::string& _message);
    // Advice at the line where the component (or the field) was written, the template's own line for
    // what a template holds, so that it is said once however many files include it.
    void Advise(const Component& _component, const std::string& _field, const std::string& _message);
    const ContentOrigin* OriginOf(const void* _objectOrComponent) const;
    // The names of a kind that the content defines (Content::DefineNames: the sounds, the chapters),
    // gathered once per check; empty for a kind nothing defines.
    const std::set<std::string>& Names(const std::string& _kind) const;

  private:
    // The nearest object at or above this one that the checked file itself wrote (a template's root
    // counts as written where it is included).
    const ContentOrigin* WrittenHere(const SceneObject* _object) const;

    Content& content_;
    std::string file_;
    const std::vector<SceneObject*>& roots_;
    const std::unordered_map<const void*, ContentOrigin>& origins_;
    NameSource names_;
};

using ContentRule = std::function<void(ContentCheck&)>;
// The names of one kind that the content defines (the sounds), gathered once per check.
using ContentNames = std::function<std::set<std::string>(Content&, World&)>;

// Authored data below the content folder: scenes, templates and assets, in YAML.
class Content {
  public:
    explicit Content(std::string _root);
    ~Content();

    // The largest content file read (a scene, a template, a data file): larger ones are refused, as
    // they would hold the game for seconds.
    static constexpr uintmax_t kMaxFileBytes = uintmax_t(4) << 20;

    TypeRegistry& Registry() { return registry_; }
    const TypeRegistry& Registry() const { return registry_; }
    const std::string& Root() const { return root_; }
    // The file of an asset path below the content folder; empty for paths that would leave it.
    std::string AssetPath(const std::string& _relative) const;
    bool AssetExists(const std::string& _relative) const;
    // Where an asset path really leads when a symbolic link takes it outside the content folder (such
    // files are refused); empty otherwise.
    std::string AssetLinkOutside(const std::string& _relative) const;
    // Told of asset files (pictures, sounds) that changed while the program runs, by their paths below
    // the folder (a development build's live reload): a front end that keeps what it made of them
    // makes it again from the file.
    std::function<void(const std::vector<std::string>&)> onFilesChanged;

    // Reads and parses a content file and the templates it includes on a thread of its own, so that
    // building it soon after (the next scene, while the fade to it runs) finds it parsed. What has
    // changed since, or is not clean YAML, is read again by the build, which reports it as ever.
    void Prefetch(const std::string& _relative);
    // Where parsing ahead runs: on threads, or (a build without threads) in WorkAhead, a file or more
    // each frame.
    struct AheadSettings {
        bool threads = kThreads;
        double sliceSeconds = kWorkSliceSeconds;
    };
    void SetAhead(AheadSettings _settings) { ahead_ = _settings; }
    // The main thread's slice of parsing ahead, once a frame: files until the slice is spent, at least
    // one. Nothing to do when threads parse ahead.
    void WorkAhead();
    // Parses ahead still running in slices, or (on threads) not yet collected by a build.
    bool WorkingAhead() const { return !prefetching_.empty() || !slicing_.empty(); }
    // Whether a build has taken that file as parsed ahead (tests: the read-ahead is used).
    bool TakenAhead(const std::string& _relative) const { return takenAhead_.count(_relative) != 0; }

    // Builds "Scenes/<name>.yaml" as detached, wired, inactive trees; the world makes them live.
    bool BuildScene(const std::string& _name, World& _world, std::vector<SceneObject*>& _roots);
    // Builds a template file's single tree (detached).
    SceneObject* BuildTemplate(const std::string& _path, World& _world);
    // Builds inline YAML text (a scene's object list or a template's object), for tests and tools.
    bool BuildText(const std::string& _yaml, const std::string& _label, World& _world,
                   std::vector<SceneObject*>& _roots);
    // A detached copy of a tree; references into it point at the copy, others are kept.
    SceneObject* CloneTree(const SceneObject& _source, World& _world);
    // The authored form of a tree, for debugging.
    std::string Dump(const SceneObject& _object) const;

    // Reads a data file (any path) through a field declaration: a list at the top is read as the
    // field "items". The errors name the file, line and field; false when it could not be read at all.
    bool ReadDataFile(const std::string& _file, const std::function<void(FieldVisitor&)>& _fields,
                      std::vector<ContentError>& _errors);

    // Builds every YAML file below a path (file or folder) without running anything, and runs the
    // rules on each; the errors found. A relative path is taken from the current folder when it
    // exists there, else below the content folder.
    std::vector<ContentError> Check(const std::string& _path);
    // The advice of the last check (ContentError::advice), kept apart from its errors.
    const std::vector<ContentError>& Advice() const { return advice_; }

    // Game rules the checker runs on every file it builds (a room without a start view, ...).
    void AddRule(const std::string& _name, ContentRule _rule) { rules_.push_back({_name, std::move(_rule)}); }
    // A rule about the checked file itself, not about its trees as an including file shapes them (a
    // room's list of save keys): its faults are reported even when other files include the file.
    void AddFileRule(const std::string& _name, ContentRule _rule) {
        fileRules_.push_back({_name, std::move(_rule)});
    }
    // A rule run for every component of type T in a checked file.
    template <class T> void AddRule(const std::string& _name, std::function<void(T&, ContentCheck&)> _rule) {
        AddRule(_name,
                [_rule](ContentCheck& _check) { _check.ForEach<T>([&](T& _c) { _rule(_c, _check); }); });
    }
    // Where the checker finds the names that text fields hinted with FieldHint::Names(_kind) may hold.
    void DefineNames(const std::string& _kind, ContentNames _names) { names_[_kind] = std::move(_names); }

    // Types whose object's subtree must not hold two siblings of one name (they would share a save key).
    void RequireUniqueNamesBelow(const std::string& _typeName) { uniqueNameTypes_.push_back(_typeName); }

    const std::vector<ContentError>& Errors() const { return errors_; }
    void ClearErrors() {
        errors_.clear();
        advice_.clear();
    }
    void ReportError(ContentError _error);

    // Every include of the template _from builds _to instead (a scene made around another room); an
    // empty _to takes the substitution back.
    void SubstituteTemplate(const std::string& _from, const std::string& _to);
    // The template an include of _path builds: _path itself unless substituted.
    const std::string& TemplateFor(const std::string& _path) const;
    // While on, builds keep where each object and component was written, for tools that report faults
    // found in play at their lines. Off by default: a game has no use for it.
    void KeepOrigins(bool _keep) { keepOrigins_ = _keep; }
    // Where a built object or component was written, if builds kept it.
    const ContentOrigin* OriginOf(const void* _objectOrComponent) const;

  private:
    struct Build;
    using Built = std::function<void(const content_detail::BuildRecord&, const std::vector<SceneObject*>&)>;
    bool BuildFile(const std::string& _relative, World& _world, std::vector<SceneObject*>& _roots,
                   bool _scene);
    bool BuildNode(const YAML::Node& _doc, const std::string& _label, World& _world,
                   std::vector<SceneObject*>& _roots, bool _sceneHint, const Built& _built = {});
    // Reads and parses a YAML file or text: UTF-8, the reader's limits, keys given twice.
    bool ReadText(const std::string& _file, const std::string& _label, int _line, const std::string& _from,
                  std::string& _text);
    bool Parse(const std::string& _text, const std::string& _label, YAML::Node& _out);
    // A file parsed ahead, taken when it is still what is on disk.
    bool TakePrefetched(const std::string& _relative, const std::string& _file, YAML::Node& _out);
    struct Prefetched;
    struct AheadJob;
    void CheckUniqueNames(const std::unordered_map<const void*, ContentOrigin>& _origins, SceneObject* _root,
                          const std::string& _label);
    const std::set<std::string>* GatherNames(const std::string& _kind, World& _scratch,
                                             std::map<std::string, std::set<std::string>>& _cache);
    void CheckFile(const std::string& _file, const std::string& _label, World& _scratch,
                   std::map<std::string, std::set<std::string>>& _names, std::set<std::string>& _included,
                   std::vector<std::pair<std::string, ContentError>>& _ruleErrors);

    std::string root_;
    // Parses ahead: running ones, and the files they gave (main thread only).
    std::vector<std::future<std::vector<std::shared_ptr<Prefetched>>>> prefetching_;
    std::vector<std::shared_ptr<AheadJob>> slicing_; // parses ahead done in slices of frames
    AheadSettings ahead_;
    std::unordered_map<std::string, std::shared_ptr<Prefetched>> prefetched_;
    std::set<std::string> takenAhead_;
    TypeRegistry registry_;
    std::vector<ContentError> errors_;
    std::vector<ContentError> advice_;
    std::vector<std::string> uniqueNameTypes_;
    std::vector<std::pair<std::string, ContentRule>> rules_;
    std::vector<std::pair<std::string, ContentRule>> fileRules_;
    std::map<std::string, ContentNames> names_;
    std::map<std::string, std::string> substitutes_;
    bool keepOrigins_ = false;
    std::unordered_map<const void*, ContentOrigin> keptOrigins_;
};

// The closest of the candidates to a mistyped word, or empty when none is close.
std::string ClosestName(const std::string& _word, const std::vector<std::string>& _candidates);
// " (did you mean [X]?)" for the closest candidate, or empty.
std::string DidYouMean(const std::string& _word, const std::vector<std::string>& _candidates);

} // namespace engine
