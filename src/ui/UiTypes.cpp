#include "ui/UiTypes.h"

#include "engine/core/Content.h"
#include "ui/DialogMessage.h"
#include "ui/PageScrollRect.h"
#include "ui/UIBannerAdjuster.h"
#include "ui/UIHelpers.h"

namespace game {

void RegisterUiTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<DialogBase>("A modal window: a panel that pops open and shut over a full-screen backdrop.");
    r.Method<DialogBase>("OnClick_CloseButton", &DialogBase::OnClick_CloseButton);
    r.Register<DialogMessageOK>(
        "A notice with one button; its callback runs once, after the dialog has closed.");
    r.Method<DialogMessageOK>("OnClickOK", &DialogMessageOK::OnClickOK);
    r.Method<DialogMessageOK>("OnClickBezel", &DialogMessageOK::OnClickBezel);
    r.Register<DialogMessageYesNo>("A question with Yes and No; the callback gets true only for Yes.");
    r.Method<DialogMessageYesNo>("OnClickYes", &DialogMessageYesNo::OnClickYes);
    r.Method<DialogMessageYesNo>("OnClickNo", &DialogMessageYesNo::OnClickNo);
    r.Method<DialogMessageYesNo>("OnClickBezel", &DialogMessageYesNo::OnClickBezel);
    r.Register<GeneralRoot>("Holds one of each general dialog for system-wide use.");
    r.Method<DialogBase>("Open", &DialogBase::Open);
    r.Method<DialogBase>("Close", &DialogBase::Close);
    r.Register<PageScrollRect>(
        "A scroll view that settles on equally sized pages after every drag and moves a page at a time.");
    r.Register<UIBannerAdjuster>("Keeps a rectangle stretched over its parent's height "
                                 "clear of the banner while the banner is shown.");
    r.Method<UIBannerAdjuster>("Adjust", &UIBannerAdjuster::Adjust);
    r.Register<UIBlinker>(
        "Shows and hides its targets in turn (showTime, hideTime), or fades their transparency.");
    r.Register<UIButtonSE>("Plays a sound effect on every click of a button.");
    r.Method<UIButtonSE>("PlaySEEvent", &UIButtonSE::PlaySEEvent);
    r.Register<UIGameObjectList>("A keyed list of alternative objects, of which one is shown.");
    r.Register<UIImageValue>(
        "A number drawn with digit pictures (spriteNumbers 0 to 9), kept between minValue and maxValue.");
    r.Register<UISizeFitter>("Gives its targets its own width and/or height.");
    r.Method<UISizeFitter>("ExecuteFit", &UISizeFitter::ExecuteFit);
    r.Register<UISizeScaler>("Scales its targets so that they take its own width and/or height.");
    r.Register<UIToggleActive>(
        "Shows one group of objects while a toggle is on and another while it is off.");
    r.Method<UIToggleActive>("OnValueChanged", &UIToggleActive::OnValueChanged);
}

} // namespace game
