#pragma once
#include <string>

namespace engine::ui {

// A picture a scene can show, at the size in screen pixels it would be drawn (SVGs are rasterised
// at that size); shown: on screen now, so wanted before the rest.
struct PictureNeed {
    std::string path;
    int width = 0, height = 0;
    bool shown = false;
    bool operator==(const PictureNeed&) const = default;
};

} // namespace engine::ui
