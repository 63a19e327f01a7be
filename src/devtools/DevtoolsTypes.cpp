/*
 * Enters the developer components and their callable methods in the content's registry. Each type
 * is registered first, then its methods are bound to names given as strings.
 */
#include "devtools/DevtoolsTypes.h"

#include "devtools/DebugRoot.h"
#include "devtools/DebugSlider.h"
#include "devtools/DialogDebugBanner.h"
#include "devtools/EscWork.h"
#include "devtools/LiveReload.h"
#include "devtools/SceneRoomPreview.h"
#include "engine/core/Content.h"

namespace game {

void RegisterDevtoolsTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SceneRoomPreview>();
    // The string is the name the method is found by. Renaming the C++ method does not change it,
    // so the two have to be kept in step by hand.
    r.Method<SceneRoomPreview>("OnClick_Back", &SceneRoomPreview::OnClick_Back);
    r.Register<EscWork>();
    r.Method<EscWork>("SwitchBanner", &EscWork::SwitchBanner);
    r.Method<EscWork>("SwitchSafeArea", &EscWork::SwitchSafeArea);
    r.Register<DebugRoot>();
    r.Method<DebugRoot>("HideDebug", &DebugRoot::HideDebug);
    r.Method<DebugRoot>("OnClickDeleteSaveData", &DebugRoot::OnClickDeleteSaveData);
    // Registered without methods: nothing on it is called by name through this table.
    r.Register<LiveReload>();
    r.Register<DebugSlider>();
    // Methods may differ in their parameters: SetDefaultValue takes none, OnSliderChanged takes
    // the slider's float.
    r.Method<DebugSlider>("SetDefaultValue", &DebugSlider::SetDefaultValue);
    r.Method<DebugSlider>("OnSliderChanged", &DebugSlider::OnSliderChanged);
    r.Register<DialogDebugBanner>();
    r.Method<DialogDebugBanner>("OnClickOpen", &DialogDebugBanner::OnClickOpen);
    r.Method<DialogDebugBanner>("OnClickOK", &DialogDebugBanner::OnClickOK);
    r.Method<DialogDebugBanner>("OnClickCancel", &DialogDebugBanner::OnClickCancel);
    r.Method<DialogDebugBanner>("OnClickShow", &DialogDebugBanner::OnClickShow);
    r.Method<DialogDebugBanner>("OnClickHide", &DialogDebugBanner::OnClickHide);
    r.Method<DialogDebugBanner>("OnValueChanged", &DialogDebugBanner::OnValueChanged);
    r.Method<DialogDebugBanner>("OnValueChangedPos", &DialogDebugBanner::OnValueChangedPos);
}

} // namespace game
