/*
 * Declares the registration of the story types, with Content only forward declared.
 */
#pragma once

namespace engine {
class Content;
}

namespace game {
void RegisterStoryTypes(engine::Content& _content);
}
