#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/SaveData.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/TempDir.h"
#include "support/TestWorld.h"

namespace game {
class EscSaveCache;
}

namespace test {

// A chapter's room reduced to what its record holds: one view with lamps (toggles; lamp i, from 1, is
// "/View1/Lamp<i>/Lamp<i>" in the record) and the state cache, as the escape scene holds it. The
// tests of the saved record play it in a SaveWorld (as its extra YAML).
std::string LampRoom(const std::string& _escapeID, const std::vector<bool>& _lampsOn);
// The world's state cache made ready for the room of _escapeID, as the scene host does after building
// the room; none when the world has no cache.
game::EscSaveCache* BindRecord(const std::string& _escapeID);

// A program run over a data directory of its own: the persistent data components as the boot scene
// holds them. Restart() ends the run (the store closes) and starts the next one on the same directory.
class SaveWorld {
  public:
    // _setup runs on each new world before anything is built (to register test types).
    explicit SaveWorld(std::string _extraYaml = {}, std::function<void(TestWorld&)> _setup = {})
        : extra_(std::move(_extraYaml)), setup_(std::move(_setup)) {
        engine::platform::SetDataDirectory(dir.path());
        Boot();
    }
    ~SaveWorld() {
        Shutdown();
        engine::platform::SetDataDirectory({});
    }

    TestWorld& tw() { return *tw_; }
    TestWorld* operator->() { return tw_.get(); }
    engine::platform::PreferenceStore& Store() { return *engine::platform::PreferenceStore::Current(); }
    // The key file's path.
    std::string KeyFile() const;

    // What the next Boot builds after the data components.
    void SetExtra(std::string _yaml) { extra_ = std::move(_yaml); }
    void Restart() {
        Shutdown();
        Boot();
    }
    // Ends the run without starting another (to tamper with the files in between).
    void Shutdown() {
        tw_.reset();
        engine::platform::PreferenceStore::CloseCurrent();
    }
    void Boot();

    TempDir dir;

  private:
    std::string extra_;
    std::function<void(TestWorld&)> setup_;
    std::unique_ptr<TestWorld> tw_;
};

} // namespace test
