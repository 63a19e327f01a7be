#include "devtools/DevtoolsTypes.h"

#include "devtools/DebugRoot.h"
#include "devtools/DebugSlider.h"
#include "devtools/DialogDebugBanner.h"
#include "devtools/EscWork.h"
#include "devtools/SceneRoomPreview.h"
#include "engine/core/Content.h"

namespace game {

void RegisterDevtoolsTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SceneRoomPreview>(
        "A developer scene that shows a room outside the chapter flow, so authors can walk through it.");
    r.Method<SceneRoomPreview>("OnClick_Back", &SceneRoomPreview::OnClick_Back);
    r.Register<EscWork>("Runs a room placed in a work scene: the saved escape or the start view, "
                        "banner and notch switches, the talk list for the developers.");
    r.Method<EscWork>("SwitchBanner", &EscWork::SwitchBanner);
    r.Method<EscWork>("SwitchSafeArea", &EscWork::SwitchSafeArea);
    r.Register<DebugRoot>("The developer panel of development builds (Devtools/DebugRoot.yaml): "
                          "saved-data reset, the banner test dialog, start-up switches.");
    r.Method<DebugRoot>("HideDebug", &DebugRoot::HideDebug);
    r.Method<DebugRoot>("OnClickDeleteSaveData", &DebugRoot::OnClickDeleteSaveData);
    r.Register<DebugSlider>("A slider with its value at `round` decimals and a default button.");
    r.Method<DebugSlider>("SetDefaultValue", &DebugSlider::SetDefaultValue);
    r.Method<DebugSlider>("OnSliderChanged", &DebugSlider::OnSliderChanged);
    r.Register<DialogDebugBanner>(
        "The banner test dialog: screen and banner metrics, a placeholder to resize.");
    r.Method<DialogDebugBanner>("OnClickOpen", &DialogDebugBanner::OnClickOpen);
    r.Method<DialogDebugBanner>("OnClickOK", &DialogDebugBanner::OnClickOK);
    r.Method<DialogDebugBanner>("OnClickCancel", &DialogDebugBanner::OnClickCancel);
    r.Method<DialogDebugBanner>("OnClickShow", &DialogDebugBanner::OnClickShow);
    r.Method<DialogDebugBanner>("OnClickHide", &DialogDebugBanner::OnClickHide);
    r.Method<DialogDebugBanner>("OnValueChanged", &DialogDebugBanner::OnValueChanged);
    r.Method<DialogDebugBanner>("OnValueChangedPos", &DialogDebugBanner::OnValueChangedPos);
}

} // namespace game
