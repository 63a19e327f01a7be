/*
 * Turns UI components into draw commands and works out the canvas scale. The picture classes share
 * one helper that appends at most one command each, differing in the texture and uv they pass,
 * while text builds its own command. Drawing changes nothing but the list, so commands keep the
 * order of the calls.
 */
#include "engine/ui/Graphics.h"

#include <cmath>

namespace engine::ui {

float CanvasScaler::ScaleFactor(float _w, float _h) const {
    // A zero or negative size has no finite logarithm, so the scale stays at 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || _w <= 0 || _h <= 0) return 1;
    float lw = std::log2(_w / referenceResolution.x);
    float lh = std::log2(_h / referenceResolution.y);
    // Blending logarithms treats doubling and halving as equal and opposite: 3840x540 against
    // 1920x1080 gives lw 1 and lh -1, so a match of 0.5 yields a factor of 1, where averaging the
    // ratios would give 1.25.
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(lw + (lh - lw) * m);
}

namespace {
// A picture over the rectangle, or the plain fill when there is none; nothing when fully transparent.
void DrawPicture(DrawList& _out, const Rect& _rect, Color _color, const std::string& _texture, Rect _uv) {
    if (_color.a <= 0) return;
    DrawCommand c;
    c.kind = _texture.empty() ? DrawCommand::Kind::Fill : DrawCommand::Kind::Texture;
    c.rect = _rect;
    c.color = _color;
    c.texture = _texture;
    c.uv = _uv;
    _out.commands.push_back(std::move(c));
}
} // namespace

void Graphic::Draw(DrawList& _out, const Rect& _rect) const {
    DrawPicture(_out, _rect, DrawColor(), {}, {0, 0, 1, 1});
}

void Image::Draw(DrawList& _out, const Rect& _rect) const {
    DrawPicture(_out, _rect, DrawColor(), sprite, {0, 0, 1, 1});
}

void RawImage::Draw(DrawList& _out, const Rect& _rect) const {
    DrawPicture(_out, _rect, DrawColor(), texture, uvRect);
}

void Text::Draw(DrawList& _out, const Rect& _rect) const {
    if (text.empty()) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.rect = _rect;
    c.color = DrawColor();
    c.text = text;
    c.style.alignment = alignment;
    c.style.lineSpacing = lineSpacing;
    c.style.wrap = wrap;
    // fontSize is in canvas units, like the rectangle: the canvas scale applies to both.
    const auto* rect = Object() ? Object()->Rect() : nullptr;
    c.style.fontSize = fontSize * (rect ? rect->worldScale : 1.f);
    if (c.color.a > 0) _out.commands.push_back(std::move(c));
}

} // namespace engine::ui
