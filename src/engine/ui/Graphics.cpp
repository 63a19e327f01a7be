#include "engine/ui/Graphics.h"

#include <cmath>

namespace engine::ui {

float CanvasScaler::ScaleFactor(float _w, float _h) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || _w <= 0 || _h <= 0) return 1;
    float lw = std::log2(_w / referenceResolution.x);
    float lh = std::log2(_h / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(lw + (lh - lw) * m);
}

void Graphic::Draw(DrawList& _out, const Rect& _rect) const {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.rect = _rect;
    c.color = DrawColor();
    if (c.color.a > 0) _out.commands.push_back(std::move(c));
}

void Image::Draw(DrawList& _out, const Rect& _rect) const {
    if (sprite.empty()) return Graphic::Draw(_out, _rect);
    DrawCommand c;
    c.kind = DrawCommand::Kind::Texture;
    c.rect = _rect;
    c.color = DrawColor();
    c.texture = sprite;
    if (c.color.a > 0) _out.commands.push_back(std::move(c));
}

void RawImage::Draw(DrawList& _out, const Rect& _rect) const {
    if (texture.empty()) return Graphic::Draw(_out, _rect);
    DrawCommand c;
    c.kind = DrawCommand::Kind::Texture;
    c.rect = _rect;
    c.color = DrawColor();
    c.texture = texture;
    c.uv = uvRect;
    if (c.color.a > 0) _out.commands.push_back(std::move(c));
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
