#include "audio/AudioTypes.h"

#include "audio/AudioManager.h"
#include "engine/core/Content.h"

namespace game {

void RegisterAudioTypes(engine::Content& _content) {
    _content.Registry().Register<AudioManager>("AudioManager");
}

} // namespace game
