#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"

namespace game {

// A slider with its value written beside it at a fixed number of decimals, and a button back to its
// default, for tuning values in a development build.
class DebugSlider : public engine::Component {
  public:
    static constexpr const char* Description =
        "A slider with its value at `round` decimals and a default button.";
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Text> sliderText;
    engine::Ref<engine::ui::Text> defaultText;
    int round = 1;
    float minValue = 0;
    float maxValue = 1;
    float defaultValue = 0;

    // Rounded to `round` decimals, a tie going to the even neighbour of the value as written in decimals.
    void SetValue(float _value);
    void SetDefaultValue() { SetValue(defaultValue); }
    void OnSliderChanged(float _value) { SetValue(_value); }

    // The value rounded as SetValue rounds it, and its text with exactly _decimals decimals.
    static float RoundDecimal(float _value, int _decimals, std::string* _text = nullptr);

    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override;

  private:
    bool setting_ = false;
};

} // namespace game
