/*
 * Fills the content's type registry with the classes an escape room is built of and pairs method
 * names, given as text, with the member functions they call. Register takes only the class, while
 * Method ties one name to one pointer, so a handler such as EscMessDialog's OnClick has a line of
 * its own after its class. After the types come the name rule for what lies below EscSystem and
 * the content rules. Nothing is instantiated here; SceneEscape later builds a room from a template
 * and looks for its EscSystem component.
 */
#include "escape/EscapeTypes.h"

#include "engine/core/Content.h"
#include "escape/EscActionView.h"
#include "escape/EscArticle.h"
#include "escape/EscContentRules.h"
#include "escape/EscHint.h"
#include "escape/EscImage.h"
#include "escape/EscPanelAdjuster.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "escape/SceneEscape.h"
#include "escape/actions/EscActionDisp.h"
#include "escape/actions/EscActionItemDialog.h"
#include "escape/actions/EscActionMess.h"
#include "escape/actions/EscFlowActions.h"
#include "escape/actions/EscPresentActions.h"
#include "escape/gimmicks/EscItemGimmicks.h"
#include "escape/gimmicks/EscLetterGimmicks.h"
#include "escape/gimmicks/EscSwapGimmick.h"
#include "escape/gimmicks/EscSwitchGimmicks.h"

namespace game {

void RegisterEscapeTypes(engine::Content& _content) {
    // A reference, so that the entries land in the content's own registry and not in a local copy.
    auto& r = _content.Registry();
    r.Register<EscSystem>();
    // The compiler checks the pointer but not the text: renaming the C++ method stops the build
    // here, while a changed string still compiles and no longer matches whatever uses the old
    // name.
    r.Method<EscSystem>("OnClick_backButton", &EscSystem::OnClick_backButton);
    r.Method<EscSystem>("OnClick_leftButton", &EscSystem::OnClick_leftButton);
    r.Method<EscSystem>("OnClick_rightButton", &EscSystem::OnClick_rightButton);
    r.Method<EscSystem>("OnClick_openLog", &EscSystem::OnClick_openLog);
    r.Register<EscAction>();
    r.Register<EscActionView>();
    // Two entries, since showing a view and moving to it are separate calls: SceneEscape runs
    // Execute under the opening fade and MoveExecute once that fade is over.
    r.Method<EscActionView>("Execute", &EscActionView::Execute);
    r.Method<EscActionView>("MoveExecute", &EscActionView::MoveExecute);
    r.Register<EscArticle>();
    r.Method<EscArticle>("OnClick", &EscArticle::OnClick);
    r.Register<EscToggle>();
    r.Method<EscToggle>("OnClick", &EscToggle::OnClick);
    r.Register<EscImage>();
    r.Register<EscActionSequence>();
    r.Register<EscActionBranch>();
    r.Register<EscActionOnce>();
    r.Register<EscActionExecute>();
    r.Register<EscActionTimer>();
    r.Register<EscActionDisp>();
    r.Register<EscActionResetToggle>();
    r.Register<EscActionSave>();
    r.Register<EscActionEndEscape>();
    r.Register<EscActionPlayerData>();
    r.Register<EscActionFade>();
    r.Register<EscActionColor>();
    r.Register<EscActionScale>();
    r.Register<EscActionScroll>();
    r.Register<EscActionShake>();
    r.Register<EscActionPlayBGM>();
    r.Register<EscActionPlaySE>();
    r.Register<EscActionVibrate>();
    // The pointer names the base's method, but Execute is virtual: called on an EscActionTimer it
    // runs the timer's own version, so the derived actions above carry no entry of their own.
    r.Method<EscAction>("Execute", &EscAction::Execute);
    r.Register<EscGimmick>();
    r.Register<EscGimmickGetItem>();
    r.Method<EscGimmickGetItem>("OnClick", &EscGimmickGetItem::OnClick);
    r.Register<EscGimmickUseItem>();
    r.Method<EscGimmickUseItem>("OnClick", &EscGimmickUseItem::OnClick);
    r.Register<EscGimmickToggleItem>();
    r.Method<EscGimmickToggleItem>("OnClick", &EscGimmickToggleItem::OnClick);
    r.Register<EscGimmickSwitch>();
    r.Register<EscGimmickSignal>();
    r.Register<EscGimmickLetter>();
    r.Register<EscGimmickLetterFree>();
    r.Method<EscGimmickLetterFree>("OnValueChangeInput", &EscGimmickLetterFree::OnValueChangeInput);
    r.Register<EscGimmickSwap>();
    r.Register<EscHint>();
    r.Register<EscHintAd>();
    r.Register<EscHintDialog>();
    r.Register<EscHintAdDialog>();
    r.Method<EscHintDialog>("Open", &EscHintDialog::Open);
    r.Method<EscHintDialog>("Close", &EscHintDialog::Close);
    r.Method<EscHintAdDialog>("OnClickAd", &EscHintAdDialog::OnClickAd);
    r.Register<EscItem>();
    r.Method<EscItem>("OnClick", &EscItem::OnClick);
    r.Register<EscItemDialog>();
    r.Method<EscItemDialog>("Close", &EscItemDialog::Close);
    r.Register<EscActionItemDialog>();
    r.Register<EscMessDialog>();
    r.Method<EscMessDialog>("OnClick", &EscMessDialog::OnClick);
    r.Register<EscActionMess>();
    r.Register<SceneEscape>();
    r.Register<EscPanelAdjuster>();
    r.Method<EscPanelAdjuster>("ExecuteAdjust", &EscPanelAdjuster::ExecuteAdjust);
    r.Register<EscSaveCache>();
    // A room's components are saved by path: two siblings of one name would share a key.
    _content.RequireUniqueNamesBelow("EscSystem");
    RegisterEscapeContentRules(_content);
}

} // namespace game
