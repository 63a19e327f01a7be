#pragma once
#include "engine/core/Fields.h"
#include "engine/ui/DrawList.h"

namespace engine::ui {

// Components that size or place rectangles before each layout pass (children before parents).
class LayoutController {
  public:
    virtual ~LayoutController() = default;
    virtual void ApplyLayout() = 0;
};

struct Padding {
    int left = 0, right = 0, top = 0, bottom = 0;
    void Fields(FieldVisitor& _v) {
        _v("left", left);
        _v("right", right);
        _v("top", top);
        _v("bottom", bottom);
    }
};

class HorizontalLayoutGroup : public Component, public LayoutController {
  public:
    static constexpr const char* Description =
        "Lays its active children out in a row, left to right, keeping their sizes.";
    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void ApplyLayout() override;
    // The row's width: paddings, children and the spaces between them.
    float PreferredWidth() const;
    float PreferredHeight() const;
    void Fields(FieldVisitor& _v) override {
        _v("padding", padding);
        _v("spacing", spacing);
        _v("childAlignment", childAlignment);
    }
};

// Lays its active children out in a column, top to bottom, keeping their heights; with
// childControlWidth they take the column's width inside the paddings.
class VerticalLayoutGroup : public Component, public LayoutController {
  public:
    static constexpr const char* Description =
        "Lays its active children out in a column, top to bottom, keeping their heights (and, with "
        "childControlWidth, giving them its width).";
    Padding padding;
    float spacing = 0;
    bool childControlWidth = true;

    void ApplyLayout() override;
    // The column's height: paddings, children and the spaces between them.
    float PreferredHeight() const;
    void Fields(FieldVisitor& _v) override {
        _v("padding", padding);
        _v("spacing", spacing);
        _v("childControlWidth", childControlWidth);
    }
};

class ContentSizeFitter : public Component, public LayoutController {
  public:
    static constexpr const char* Description = "Sizes its rectangle to what it holds: a row's width, a "
                                               "column's height, or a text's height at its width.";
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void ApplyLayout() override;
    void Fields(FieldVisitor& _v) override {
        _v("horizontalFit", horizontalFit);
        _v("verticalFit", verticalFit);
    }
};

} // namespace engine::ui

ESCAPE_ENUM_NAMES(engine::ui::ContentSizeFitter::FitMode, "Unconstrained", "MinSize", "PreferredSize");
