#pragma once
#include "engine/ui/Graphics.h"
#include "frame/Singleton.h"

namespace game {

class UIForeground : public Singleton<UIForeground> {
  public:
    static constexpr const char* Description = "The full-screen fade overlay, drawn above everything else.";
    static constexpr const char* ClassName = "UIForeground";
    enum class Type { None = 0, Fadein = 1, Fadeout = 2 };

    engine::Ref<engine::ui::Image> image;
    Type type = Type::None;
    engine::Color color = engine::Color::Black();
    float fadeTime = 0;
    float fadeTimer = 0;

    static void Fadein(float _time, engine::Color _color);
    static void Fadeout(float _time, engine::Color _color);
    static void Reset();
    static bool isFade();
    static bool isFadeOuted();
    // While held, the overlay takes every touch, drawn or not (a scene change in progress).
    static void HoldTouches(bool _on);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("image", image, engine::FieldHint{}.Note("the full-screen Image the fade is drawn with"));
        _v("color", color, engine::FieldHint{}.Note("its colour when not fading"));
    }

  private:
    bool holding_ = false;
    // Where a fade-out begins: what an earlier fade-out already covered stays covered.
    float fromAlpha_ = 0;
    void Start(Type _type, float _time, engine::Color _color);
    void SetImageEnabled(bool _on);
};

} // namespace game

ESCAPE_ENUM_NAMES(game::UIForeground::Type, "None", "Fadein", "Fadeout");
