#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

// The picture of one frame, as the UI draws it and a front end shows it.
namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Text drawing parameters, in screen pixels.
struct TextStyle {
    float fontSize = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1; // multiple of the font's line height
    bool wrap = true;      // break lines at the rectangle's width (per character)
    bool clip = true;      // overflow is cut at the rectangle
    bool operator==(const TextStyle&) const = default;
};

// One thing to draw. Rectangles are in screen pixels with y upward (0 is the bottom edge).
struct DrawCommand {
    enum class Kind { Fill, Texture, Text, PushClip, PopClip };
    Kind kind = Kind::Fill;
    Rect rect;
    Color color;
    std::string texture; // asset path below the content folder (Texture)
    Rect uv{0, 0, 1, 1}; // part of the texture, y upward (Texture)
    std::string text;    // UTF-8 (Text)
    TextStyle style;     // (Text)
    bool operator==(const DrawCommand&) const = default;
};

// Everything one frame shows, in drawing order.
struct DrawList {
    float screenWidth = 1920;
    float screenHeight = 1080;
    Color clearColor = Color::Black();
    std::vector<DrawCommand> commands;
    // A short shake of the whole picture (the desktop's stand-in for vibration), in pixels.
    Vec2 shakeOffset{0, 0};

    // Same picture: a front end need not draw an unchanged frame again.
    bool operator==(const DrawList&) const = default;

    void Clear() {
        commands.clear();
        shakeOffset = {0, 0};
    }

    // The last command that hides everything before it: a fill of the whole screen, opaque, outside
    // any clip (the black of a scene change). 0 when none does, or while the picture is shaken.
    size_t FirstShown() const {
        if (shakeOffset.x != 0 || shakeOffset.y != 0) return 0;
        size_t from = 0;
        int depth = 0;
        for (size_t i = 0; i < commands.size(); ++i) {
            const auto& c = commands[i];
            if (c.kind == DrawCommand::Kind::PushClip) ++depth;
            if (c.kind == DrawCommand::Kind::PopClip) --depth;
            if (c.kind == DrawCommand::Kind::Fill && depth == 0 && c.color.a >= 1 && c.rect.x <= 0 &&
                c.rect.y <= 0 && c.rect.xMax() >= screenWidth && c.rect.yMax() >= screenHeight)
                from = i;
        }
        return from;
    }
    // Whether the screen shows anything but black: a picture, a text or a coloured fill at or above
    // FirstShown.
    bool ShowsAnything() const {
        auto black = [](const Color& _c) { return _c.r <= 0 && _c.g <= 0 && _c.b <= 0; };
        if (!black(clearColor)) return true;
        for (size_t i = FirstShown(); i < commands.size(); ++i) {
            const auto& c = commands[i];
            bool drawn = c.kind == DrawCommand::Kind::Texture || c.kind == DrawCommand::Kind::Text ||
                         (c.kind == DrawCommand::Kind::Fill && !black(c.color));
            if (drawn && c.color.a > 0 && c.rect.width > 0 && c.rect.height > 0) return true;
        }
        return false;
    }
};

} // namespace engine
