#include "data/SaveWorld.h"

#include "data/MD5.h"

namespace test {

std::string SaveWorld::KeyFile() const {
    return dir / game::MD5::GetHash(game::SaveData::PasswordFile);
}

void SaveWorld::Boot() {
    tw_ = std::make_unique<TestWorld>();
    if (setup_) setup_(*tw_);
    tw_->Load(R"(
- name: System
  components: [{type: SaveData}, {type: PlayerData}, {type: OptionData}]
)" + extra_);
    tw_->Step();
}

} // namespace test
