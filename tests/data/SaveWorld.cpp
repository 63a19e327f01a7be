/*
 * Builds the YAML scenes and the restartable world behind the save tests. Boot makes a new
 * TestWorld and loads the data components followed by the extra YAML, which may be a LampRoom;
 * BindRecord then ties the cache to that room.
 */
#include "data/SaveWorld.h"

#include "data/MD5.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"

namespace test {

std::string LampRoom(const std::string& _escapeID, const std::vector<bool>& _lampsOn) {
    std::string lamps;
    for (size_t i = 0; i < _lampsOn.size(); ++i) {
        const std::string name = "Lamp" + std::to_string(i + 1);
        // The eight spaces place each lamp among View1's children; other indentation would change
        // the tree.
        lamps += "        - {name: " + name +
                 ", components: [{type: EscToggle, isOn: " + (_lampsOn[i] ? "true" : "false") + "}]}\n";
    }
    return R"(
- name: Room
  components: [{type: EscSystem, escapeID: ")" +
           _escapeID + R"("}]
  children:
    - name: View1
      components: [{type: EscActionView}]
      children:
)" + lamps +
           R"(- name: Cache
  components: [{type: EscSaveCache}]
)";
}

game::EscSaveCache* BindRecord(const std::string& _escapeID) {
    auto* cache = game::EscSaveCache::instance.get();
    if (cache) cache->Initialize(_escapeID, game::EscSystem::instance.get());
    return cache;
}

std::string SaveWorld::KeyFile() const {
    return dir / game::MD5::GetHash(game::SaveData::PasswordFile);
}

void SaveWorld::Boot() {
    tw_ = std::make_unique<TestWorld>();
    // Must precede Load, which needs the test's types already registered.
    if (setup_) setup_(*tw_);
    tw_->Load(R"(
- name: System
  components: [{type: SaveData}, {type: PlayerData}, {type: OptionData}]
)" + extra_);
    tw_->Step();
}

} // namespace test
