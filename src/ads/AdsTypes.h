/*
 * Declares the call that adds the banner components to a registry.
 */
#pragma once

namespace engine {
class Content;
}

namespace game {
void RegisterAdsTypes(engine::Content& _content);
}
