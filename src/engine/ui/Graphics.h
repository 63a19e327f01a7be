/*
 * Declares the components a UI tree is drawn from: the canvas and its scaler, a mask, and the
 * graphics that put pictures, text or plain colour into a DrawList. The drawable types derive from
 * Graphic, which joins an authored colour with a tint set at run time. Image, RawImage and Text
 * override Draw and pass their base fields to the visitor before their own.
 */
#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/DrawList.h"

namespace engine::ui {

class Canvas : public Component {
  public:
    static constexpr const char* Description = "The root of a UI tree: its rectangle is the whole screen; "
                                               "canvases are drawn in ascending sortOrder.";
    // Canvases with the same value get no order among themselves from this field.
    int sortOrder = 0;
    void Fields(FieldVisitor& _v) override {
        _v("sortOrder", sortOrder,
           FieldHint{}.Note("drawing order among canvases: higher is drawn later, on top"));
    }
};

class CanvasScaler : public Component {
  public:
    static constexpr const char* Description =
        "Scales a canvas from a reference resolution, matching the screen's width (0) or height (1).";
    Vec2 referenceResolution{1920, 1080};
    // The range of 0 to 1 is a hint given to the field visitor; the member itself accepts whatever
    // code assigns.
    float matchWidthOrHeight = 0;
    // The screen size is passed in and not stored, so the factor has to be asked for again when
    // the screen changes.
    float ScaleFactor(float _screenWidth, float _screenHeight) const;
    void Fields(FieldVisitor& _v) override {
        _v("referenceResolution", referenceResolution,
           FieldHint{}.Note("the canvas size in units the content is laid out for (width, height)"));
        _v("matchWidthOrHeight", matchWidthOrHeight,
           FieldHint::Range(0, 1).Note(
               "0 scales by the screen's width, 1 by its height, between them a blend"));
    }
};

// Carries no data of its own: the clip area is the object's rectangle, so resizing the object
// resizes the clip.
class RectMask : public Component {
  public:
    static constexpr const char* Description =
        "Children are drawn and touched only inside this object's rectangle.";
};

// Controls reach their target through this type, as Button does when it writes tint, so a derived
// Draw has to use DrawColor() for the tint to show.
class Graphic : public Component {
  public:
    static constexpr const char* Description =
        "Base of everything drawn in a canvas: a colour and whether it takes touches.";
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplied into the colour by controls (a pressed button's tint); not authored.
    Color tint = Color::White();

    // Multiplies channel by channel, alpha included: an alpha of 0.8 under a tint of 0.5 gives
    // 0.4. The authored colour is not changed, so setting the tint back to white restores the
    // look.
    Color DrawColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }
    // Not pure, so a type such as NullImage can do without an override.
    virtual void Draw(DrawList& _out, const Rect& _rect) const;
    void Fields(FieldVisitor& _v) override {
        _v("color", color,
           FieldHint{}.Note("multiplied into what is drawn; alpha 0 draws nothing but still takes taps"));
        _v("raycastTarget", raycastTarget,
           FieldHint{}.Note("whether taps stop at it; false lets them through to what lies beneath"));
    }
};

class Image : public Graphic {
  public:
    static constexpr const char* Description = "A picture (PNG or SVG asset) stretched over the rectangle.";
    std::string sprite;
    void Draw(DrawList& _out, const Rect& _rect) const override;
    void Fields(FieldVisitor& _v) override {
        // This override hides the base version, so without the call color and raycastTarget would
        // not reach the visitor.
        Graphic::Fields(_v);
        _v("sprite", sprite,
           FieldHint::Asset().Note("the picture below content/ (PNG or SVG); none draws the colour alone"));
    }
};

class RawImage : public Graphic {
  public:
    static constexpr const char* Description = "A texture drawn with a uv rectangle.";
    std::string texture;
    // The default takes the whole picture; {0.5, 0, 0.5, 1} takes its right half.
    Rect uvRect{0, 0, 1, 1};
    void Draw(DrawList& _out, const Rect& _rect) const override;
    void Fields(FieldVisitor& _v) override {
        Graphic::Fields(_v);
        _v("texture", texture, FieldHint::Asset().Note("the picture below content/ (PNG or SVG)"));
        _v("uvRect", uvRect,
           FieldHint{}.Note("the part of the picture drawn: [x, y, width, height] in 0..1 of its size"));
    }
};

class Text : public Graphic {
  public:
    static constexpr const char* Description =
        "Text in the rectangle, broken per character with the Japanese line-start and line-end rules.";
    std::string text;
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wrap = true;
    // Graphic starts as a touch target; text opts out, so a label lying over a button does not
    // stop its taps. The raycastTarget field can still turn it on.
    Text() { raycastTarget = false; }
    void Draw(DrawList& _out, const Rect& _rect) const override;
    void Fields(FieldVisitor& _v) override {
        Graphic::Fields(_v);
        _v("text", text, FieldHint{}.Note("what is shown; \\n breaks a line"));
        _v("fontSize", fontSize,
           FieldHint::Range(1, 1000).Note("the em height in canvas units; 55 or more reads on a phone"));
        _v("alignment", alignment, FieldHint{}.Note("where the lines sit in the rectangle"));
        _v("lineSpacing", lineSpacing,
           FieldHint::Range(0, 10).Note("line pitch as a multiple of the usual 1.2 em"));
        _v("wrap", wrap,
           FieldHint{}.Note("break lines at the rectangle's width; false cuts a long line off"));
    }
};

// Inherits its drawing, colour and touch flag unchanged, so it stops taps unless raycastTarget is
// turned off.
class NullImage : public Graphic {
  public:
    static constexpr const char* Description =
        "A plain rectangle in its own colour that takes touches: the touch area of room objects.";
};

} // namespace engine::ui

// The names run in rows of three, the grouping HorizontalLayoutGroup counts on when it divides the
// value by 3: MiddleCenter is 4, and 4 / 3 gives row 1.
ESCAPE_ENUM_NAMES(engine::ui::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                  "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
