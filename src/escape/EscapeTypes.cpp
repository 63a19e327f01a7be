#include "escape/EscapeTypes.h"

#include "engine/core/Content.h"
#include "escape/EscActionView.h"
#include "escape/EscArticle.h"
#include "escape/EscContentRules.h"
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
#include "escape/gimmicks/EscSwitchGimmicks.h"

namespace game {

void RegisterEscapeTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<EscSystem>("EscSystem");
    r.Method<EscSystem>("OnClick_backButton", &EscSystem::OnClick_backButton);
    r.Method<EscSystem>("OnClick_leftButton", &EscSystem::OnClick_leftButton);
    r.Method<EscSystem>("OnClick_rightButton", &EscSystem::OnClick_rightButton);
    r.Method<EscSystem>("OnClick_openLog", &EscSystem::OnClick_openLog);
    r.Register<EscAction>("EscAction");
    r.Register<EscActionView>("EscActionView");
    r.Method<EscActionView>("Execute", &EscActionView::Execute);
    r.Method<EscActionView>("MoveExecute", &EscActionView::MoveExecute);
    r.Register<EscArticle>("EscArticle");
    r.Method<EscArticle>("OnClick", &EscArticle::OnClick);
    r.Register<EscToggle>("EscToggle");
    r.Method<EscToggle>("OnClick", &EscToggle::OnClick);
    r.Register<EscImage>("EscImage");
    r.Register<EscActionSequence>("EscActionSequence");
    r.Register<EscActionBranch>("EscActionBranch");
    r.Register<EscActionOnce>("EscActionOnce");
    r.Register<EscActionExecute>("EscActionExecute");
    r.Register<EscActionTimer>("EscActionTimer");
    r.Register<EscActionDisp>("EscActionDisp");
    r.Register<EscActionResetToggle>("EscActionResetToggle");
    r.Register<EscActionSave>("EscActionSave");
    r.Register<EscActionEndEscape>("EscActionEndEscape");
    r.Register<EscActionPlayerData>("EscActionPlayerData");
    r.Register<EscActionFade>("EscActionFade");
    r.Register<EscActionColor>("EscActionColor");
    r.Register<EscActionScale>("EscActionScale");
    r.Register<EscActionScroll>("EscActionScroll");
    r.Register<EscActionShake>("EscActionShake");
    r.Register<EscActionPlayBGM>("EscActionPlayBGM");
    r.Register<EscActionPlaySE>("EscActionPlaySE");
    r.Register<EscActionVibrate>("EscActionVibrate");
    r.Method<EscAction>("Execute", &EscAction::Execute);
    r.Register<EscGimmick>("EscGimmick");
    r.Register<EscGimmickGetItem>("EscGimmickGetItem");
    r.Method<EscGimmickGetItem>("OnClick", &EscGimmickGetItem::OnClick);
    r.Register<EscGimmickUseItem>("EscGimmickUseItem");
    r.Method<EscGimmickUseItem>("OnClick", &EscGimmickUseItem::OnClick);
    r.Register<EscGimmickToggleItem>("EscGimmickToggleItem");
    r.Method<EscGimmickToggleItem>("OnClick", &EscGimmickToggleItem::OnClick);
    r.Register<EscGimmickSwitch>("EscGimmickSwitch");
    r.Register<EscGimmickSignal>("EscGimmickSignal");
    r.Register<EscItem>("EscItem");
    r.Method<EscItem>("OnClick", &EscItem::OnClick);
    r.Register<EscItemDialog>("EscItemDialog");
    r.Method<EscItemDialog>("Close", &EscItemDialog::Close);
    r.Register<EscActionItemDialog>("EscActionItemDialog");
    r.Register<EscMessDialog>("EscMessDialog");
    r.Method<EscMessDialog>("OnClick", &EscMessDialog::OnClick);
    r.Register<EscActionMess>("EscActionMess");
    r.Register<EscQuizDialog>("EscQuizDialog");
    r.Register<EscTalkLog>("EscTalkLog");
    r.Register<EscTalkLogDialog>("EscTalkLogDialog");
    r.Register<SceneEscape>("SceneEscape");
    r.Register<EscPanelAdjuster>("EscPanelAdjuster");
    r.Method<EscPanelAdjuster>("ExecuteAdjust", &EscPanelAdjuster::ExecuteAdjust);
    r.Register<EscSaveCache>("EscSaveCache");
    // A room's components are saved by path: two siblings of one name would share a key.
    _content.RequireUniqueNamesBelow("EscSystem");
    RegisterEscapeContentRules(_content);
}

} // namespace game
