#include "escape/SceneEscape.h"

namespace game {

void SceneEscape::EndEscape(bool _clear, bool _deleteCache) {
    Debug::Log(std::string("EndEscape clear:") + Debug::Bool(_clear) +
               " delete:" + Debug::Bool(_deleteCache));
}

} // namespace game
