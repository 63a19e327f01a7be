/*
 * Declares the registration of the interface types, with Content only forward declared.
 */
#pragma once

namespace engine {
class Content;
}

namespace game {
void RegisterUiTypes(engine::Content& _content);
}
