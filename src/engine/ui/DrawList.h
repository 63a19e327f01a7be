#pragma once
#include "engine/core/DrawList.h"

// The UI draws into the frame's picture under these names.
namespace engine::ui {
using engine::DrawCommand;
using engine::DrawList;
using engine::TextAnchor;
using engine::TextStyle;
} // namespace engine::ui
