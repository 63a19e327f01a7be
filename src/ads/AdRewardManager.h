#pragma once
#include "frame/Debug.h"

namespace game {

// Placeholder of the rewarded video manager until it lands: preparing the service only logs.
class AdRewardManager {
  public:
    static void Initialize() { Debug::Log("AdRewardManager Initialize"); }
};

} // namespace game
