#pragma once
#include "frame/SceneMain.h"

namespace game {

// Placeholder of the escape scene host until it lands: ending a chapter only logs.
class SceneEscape : public SceneMain {
  public:
    static void EndEscape(bool _clear, bool _deleteCache);
};

} // namespace game
