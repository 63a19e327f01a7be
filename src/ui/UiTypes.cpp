/*
 * Enters the dialog, scrolling and helper components into the content registry by type, and puts
 * chosen methods beside them under text names. A layout can then ask for a component by its type
 * name, as the banner tests do with UIBannerAdjuster.
 */
#include "ui/UiTypes.h"

#include "engine/core/Content.h"
#include "ui/DialogMessage.h"
#include "ui/PageScrollRect.h"
#include "ui/UIBannerAdjuster.h"
#include "ui/UIHelpers.h"

namespace game {

// Each method is added after its own class. The text names are separate from the C++ ones:
// renaming a method leaves its string unchanged, and content that uses the string depends on it.
void RegisterUiTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<DialogBase>();
    r.Method<DialogBase>("OnClick_CloseButton", &DialogBase::OnClick_CloseButton);
    r.Register<DialogMessageOK>();
    r.Method<DialogMessageOK>("OnClickOK", &DialogMessageOK::OnClickOK);
    r.Method<DialogMessageOK>("OnClickBezel", &DialogMessageOK::OnClickBezel);
    r.Register<DialogMessageYesNo>();
    r.Method<DialogMessageYesNo>("OnClickYes", &DialogMessageYesNo::OnClickYes);
    r.Method<DialogMessageYesNo>("OnClickNo", &DialogMessageYesNo::OnClickNo);
    r.Method<DialogMessageYesNo>("OnClickBezel", &DialogMessageYesNo::OnClickBezel);
    r.Register<GeneralRoot>();
    r.Method<DialogBase>("Open", &DialogBase::Open);
    r.Method<DialogBase>("Close", &DialogBase::Close);
    r.Register<PageScrollRect>();
    r.Register<UIBannerAdjuster>();
    r.Method<UIBannerAdjuster>("Adjust", &UIBannerAdjuster::Adjust);
    r.Register<UIBlinker>();
    r.Register<UIButtonSE>();
    r.Method<UIButtonSE>("PlaySEEvent", &UIButtonSE::PlaySEEvent);
    r.Register<UIGameObjectList>();
    r.Register<UIImageValue>();
    r.Register<UISizeFitter>();
    r.Method<UISizeFitter>("ExecuteFit", &UISizeFitter::ExecuteFit);
    r.Register<UISizeScaler>();
    r.Register<UIToggleActive>();
    r.Method<UIToggleActive>("OnValueChanged", &UIToggleActive::OnValueChanged);
}

} // namespace game
