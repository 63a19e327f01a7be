#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace YAML {
class Node;
}

namespace engine {

class World;
class SceneObject;

struct ContentError {
    std::string file;
    int line = 0;
    std::string field;
    std::string message;
    std::string Text() const;
};

// Authored data below the content folder: scenes, templates and assets, in YAML.
class Content {
  public:
    explicit Content(std::string _root);
    ~Content();

    TypeRegistry& Registry() { return registry_; }
    const TypeRegistry& Registry() const { return registry_; }
    const std::string& Root() const { return root_; }
    // The file of an asset path below the content folder; empty for paths that would leave it.
    std::string AssetPath(const std::string& _relative) const;
    bool AssetExists(const std::string& _relative) const;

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

    // Builds every YAML file below a path (file or folder) without running anything; the errors found.
    std::vector<ContentError> Check(const std::string& _path);

    // A rule of the game the checker applies to every tree it builds: the mistakes it finds, as texts.
    using CheckRule = std::function<std::vector<std::string>(const SceneObject& _root)>;
    void AddCheckRule(CheckRule _rule) { checkRules_.push_back(std::move(_rule)); }

    // Types whose object's subtree must not hold two siblings of one name (they would share a save key).
    void RequireUniqueNamesBelow(const std::string& _typeName) { uniqueNameTypes_.push_back(_typeName); }

    const std::vector<ContentError>& Errors() const { return errors_; }
    void ClearErrors() { errors_.clear(); }
    void ReportError(ContentError _error);

  private:
    struct Build;
    bool BuildFile(const std::string& _relative, World& _world, std::vector<SceneObject*>& _roots,
                   bool _scene);
    bool BuildNode(const YAML::Node& _doc, const std::string& _label, World& _world,
                   std::vector<SceneObject*>& _roots, bool _sceneHint);
    void CheckUniqueNames(SceneObject* _root, const std::string& _label);

    std::string root_;
    TypeRegistry registry_;
    std::vector<ContentError> errors_;
    std::vector<std::string> uniqueNameTypes_;
    std::vector<CheckRule> checkRules_;
};

} // namespace engine
