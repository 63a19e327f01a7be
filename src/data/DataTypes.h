/*
 * Declares the registration call, with engine::Content only forward-declared to spare includers
 * its header.
 */
#pragma once

namespace engine {
class Content;
}

namespace game {
void RegisterDataTypes(engine::Content& _content);
}
