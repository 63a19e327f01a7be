#include "shell/ShellTypes.h"

#include "devtools/SceneRoomPreview.h"
#include "engine/core/Content.h"
#include "shell/DialogMessage.h"
#include "shell/SceneTitle.h"

namespace game {

void RegisterShellTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SceneTitle>("SceneTitle");
    r.Method<SceneTitle>("OnClick_Start", &SceneTitle::OnClick_Start);
    r.Register<SceneRoomPreview>("SceneRoomPreview");
    r.Register<DialogBase>("DialogBase");
    r.Method<DialogBase>("OnClick_CloseButton", &DialogBase::OnClick_CloseButton);
    r.Register<DialogMessageOK>("DialogMessageOK");
    r.Method<DialogMessageOK>("OnClickOK", &DialogMessageOK::OnClickOK);
    r.Method<DialogMessageOK>("OnClickBezel", &DialogMessageOK::OnClickBezel);
    r.Register<DialogMessageYesNo>("DialogMessageYesNo");
    r.Method<DialogMessageYesNo>("OnClickYes", &DialogMessageYesNo::OnClickYes);
    r.Method<DialogMessageYesNo>("OnClickNo", &DialogMessageYesNo::OnClickNo);
    r.Method<DialogMessageYesNo>("OnClickBezel", &DialogMessageYesNo::OnClickBezel);
    r.Register<GeneralRoot>("GeneralRoot");
    r.Method<SceneRoomPreview>("OnClick_Back", &SceneRoomPreview::OnClick_Back);
}

} // namespace game
