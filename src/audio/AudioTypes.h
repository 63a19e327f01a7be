/*
 * Declares the registration of the audio types with a Content.
 */
#pragma once

namespace engine {
class Content;
}

namespace game {
void RegisterAudioTypes(engine::Content& _content);
}
