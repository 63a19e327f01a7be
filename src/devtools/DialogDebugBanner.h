#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/DialogBase.h"

namespace game {

// The banner test dialog of development builds: the screen and banner metrics, and a placeholder of
// the banner to show, hide, resize and move.
class DialogDebugBanner : public DialogBase {
  public:
    static constexpr const char* Description =
        "The banner test dialog: screen and banner metrics, a placeholder to resize.";
    engine::Ref<engine::ui::Button> buttonOpen;
    engine::Ref<engine::ui::Text> textInfo;
    engine::Ref<engine::ui::InputField> inputHeight, inputPosX, inputPosY;
    engine::Ref<engine::ui::Button> buttonOK, buttonCancel;
    engine::Ref<engine::SceneObject> bannerArea;
    bool initialize = false;
    float cacheHeight = -1;
    engine::Vec2 cachePosition{0, 0};

    void Open() override;
    void OnClickOpen();
    void OnClickOK() { Close(); }
    void OnClickCancel();
    void OnClickShow();
    void OnClickHide();
    void OnValueChanged(const std::string& _text);
    void OnValueChangedPos();
    // The metrics shown, line by line.
    static std::string InfoText();
    void Fields(engine::FieldVisitor& _v) override;
};

} // namespace game
