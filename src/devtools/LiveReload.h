#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Graphics.h"

namespace game {

// Development builds: a few times a second, looks whether a content file has changed. A change that
// checks rebuilds the shown scene, the room coming back from its state cache as it stood; one that
// does not keeps the scene as it is and shows the faults over it until a later change mends them. A
// changed picture is only read again (the front end is told), so the scene goes on as it is.
class LiveReload : public engine::Component {
  public:
    static constexpr const char* Description =
        "Development builds: rebuilds the shown scene when a content file changes, or shows why it can't.";
    // Seconds of real time between two looks at the content folder.
    float interval = 0.25f;
    engine::Ref<engine::SceneObject> errorPanel;
    engine::Ref<engine::ui::Text> errorText;
    // The faults shown at most; the rest are counted.
    static constexpr size_t kMaxShownErrors = 10;

    void OnCreate() override;
    void OnUpdate() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("interval", interval, engine::FieldHint::Range(0.05, 10).Note("seconds between two looks"));
        _v("errorPanel", errorPanel, engine::FieldHint{}.Note("shown while a change does not check"));
        _v("errorText", errorText, engine::FieldHint{}.Note("the faults of that change"));
    }

    // The content files (.yaml) and the pictures and sounds added, changed or removed since the last
    // look, relative to the folder.
    std::vector<std::string> Changed();
    // Checks the changed files and the shown room's; rebuilds the scene when they are clean, else shows
    // the faults. False when it had to wait (a scene change runs).
    bool Apply(const std::vector<std::string>& _files);

  private:
    struct Stamp {
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> Look() const;
    void ShowErrors(const std::vector<std::string>& _lines);

    std::map<std::string, Stamp> stamps_;
    std::vector<std::string> waiting_;
    double nextLook_ = 0;
};

} // namespace game
