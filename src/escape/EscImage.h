/*
 * Gives the engine's raw image a type of its own, nothing more.
 */
#pragma once
#include "engine/ui/Graphics.h"

namespace game {

class EscImage : public engine::ui::RawImage {
  public:
    static constexpr const char* Description = "The room's own raw image.";
};

} // namespace game
