#include "ui/UiTypes.h"

#include "engine/core/Content.h"
#include "ui/PageScrollRect.h"
#include "ui/UIBannerAdjuster.h"
#include "ui/UIHelpers.h"

namespace game {

void RegisterUiTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<PageScrollRect>("PageScrollRect");
    r.Register<UIBannerAdjuster>("UIBannerAdjuster");
    r.Method<UIBannerAdjuster>("Adjust", &UIBannerAdjuster::Adjust);
    r.Register<UIBlinker>("UIBlinker");
    r.Register<UIButtonSE>("UIButtonSE");
    r.Method<UIButtonSE>("PlaySEEvent", &UIButtonSE::PlaySEEvent);
    r.Register<UIGameObjectList>("UIGameObjectList");
    r.Register<UIImageValue>("UIImageValue");
    r.Register<UISizeFitter>("UISizeFitter");
    r.Method<UISizeFitter>("ExecuteFit", &UISizeFitter::ExecuteFit);
    r.Register<UISizeScaler>("UISizeScaler");
    r.Register<UIToggleActive>("UIToggleActive");
    r.Method<UIToggleActive>("OnValueChanged", &UIToggleActive::OnValueChanged);
}

} // namespace game
