/*
 * Declares the single call that registers the developer tools' component types.
 */
#pragma once

namespace engine {
class Content;
}

namespace game {
void RegisterDevtoolsTypes(engine::Content& _content);
}
