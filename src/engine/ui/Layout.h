/*
 * Declares the layout components and the interface through which a layout pass runs them. Each
 * controller is a Component with authored fields and a LayoutController whose ApplyLayout returns
 * nothing: results go into rect transforms, where later controllers read them. The groups place
 * their children, while the fitter sizes its own object.
 */
#pragma once
#include "engine/core/Fields.h"
#include "engine/ui/DrawList.h"

namespace engine::ui {

// Components that size or place rectangles before each layout pass (children before parents).
class LayoutController {
  public:
    virtual ~LayoutController() = default;
    // Runs again on later passes, so repeating it has to give the same result. The groups keep to
    // this by writing positions afresh instead of adding to old ones, and by leaving alone the
    // sizes they measure.
    virtual void ApplyLayout() = 0;
};

struct Padding {
    // Opposite sides may differ: in a middle row, a top of 30 and a bottom of 10 move the children
    // down by (10 - 30) / 2 = -10.
    int left = 0, right = 0, top = 0, bottom = 0;
    void Fields(FieldVisitor& _v) {
        _v("left", left, FieldHint{}.Note("units kept free inside the left edge"));
        _v("right", right, FieldHint{}.Note("units kept free inside the right edge"));
        _v("top", top, FieldHint{}.Note("units kept free inside the top edge"));
        _v("bottom", bottom, FieldHint{}.Note("units kept free inside the bottom edge"));
    }
};

class HorizontalLayoutGroup : public Component, public LayoutController {
  public:
    static constexpr const char* Description =
        "Lays its active children out in a row, left to right, keeping their sizes.";
    Padding padding;
    // Added between neighbours, not after the last; a negative value makes them overlap.
    float spacing = 0;
    // Only the vertical part counts: UpperRight lays out just as UpperLeft does.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Overwrites each child's anchors and position, so sizeDelta must hold the child's full size
    // and not an offset from stretched anchors.
    void ApplyLayout() override;
    // The row's width: paddings, children and the spaces between them.
    float PreferredWidth() const;
    // The tallest child plus the top and bottom paddings: heights of 40 and 60 with 10 at each end
    // give 80. An empty row gives the paddings alone.
    float PreferredHeight() const;
    void Fields(FieldVisitor& _v) override {
        _v("padding", padding, FieldHint{}.Note("room kept free inside the edges"));
        _v("spacing", spacing, FieldHint{}.Note("units between two children"));
        _v("childAlignment", childAlignment,
           FieldHint{}.Note(
               "Upper, Middle or Lower: the children's height in the row (the row starts at the left)"));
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
    // While on, layout overwrites each child's sizeDelta.x; turning it off later does not bring
    // the earlier widths back.
    bool childControlWidth = true;

    // Steps down by each child's height, so a child that fits itself to its content must be sized
    // first.
    void ApplyLayout() override;
    // The column's height: paddings, children and the spaces between them.
    float PreferredHeight() const;
    void Fields(FieldVisitor& _v) override {
        _v("padding", padding, FieldHint{}.Note("room kept free inside the edges"));
        _v("spacing", spacing, FieldHint{}.Note("units between two children"));
        _v("childControlWidth", childControlWidth,
           FieldHint{}.Note("give every child the column's width inside the paddings"));
    }
};

class ContentSizeFitter : public Component, public LayoutController {
  public:
    static constexpr const char* Description = "Sizes its rectangle to what it holds: a row's width, a "
                                               "column's height, or a text's height at its width.";
    // ApplyLayout only asks whether the mode is Unconstrained, so MinSize and PreferredSize give
    // the same size.
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    // Takes effect only beside a HorizontalLayoutGroup; with a column or a text the width stays as
    // it is.
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void ApplyLayout() override;
    void Fields(FieldVisitor& _v) override {
        _v("horizontalFit", horizontalFit,
           FieldHint{}.Note(
               "other than Unconstrained: as wide as the row it lays out (HorizontalLayoutGroup)"));
        _v("verticalFit", verticalFit,
           FieldHint{}.Note(
               "other than Unconstrained: as high as its row, its column or its Text at its width"));
    }
};

} // namespace engine::ui

ESCAPE_ENUM_NAMES(engine::ui::ContentSizeFitter::FitMode, "Unconstrained", "MinSize", "PreferredSize");
