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
    auto& r = _content.Registry();
    r.Register<EscSystem>("The room controller, on the room's root object: views, navigation "
                          "buttons, items and the room's dialogs.");
    r.Method<EscSystem>("OnClick_backButton", &EscSystem::OnClick_backButton);
    r.Method<EscSystem>("OnClick_leftButton", &EscSystem::OnClick_leftButton);
    r.Method<EscSystem>("OnClick_rightButton", &EscSystem::OnClick_rightButton);
    r.Method<EscSystem>("OnClick_openLog", &EscSystem::OnClick_openLog);
    r.Register<EscAction>("Base of every action: does one thing when executed.");
    r.Register<EscActionView>(
        "One view of the room (a wall, a close-up) with the views its left, right and back buttons lead to.");
    r.Method<EscActionView>("Execute", &EscActionView::Execute);
    r.Method<EscActionView>("MoveExecute", &EscActionView::MoveExecute);
    r.Register<EscArticle>(
        "A tappable thing that runs an action (Action), or one of two by a gimmick's solved flag (Branch).");
    r.Method<EscArticle>("OnClick", &EscArticle::OnClick);
    r.Register<EscToggle>(
        "One of a ring of tappable states: tapping the one that holds \"on\" passes it to the next.");
    r.Method<EscToggle>("OnClick", &EscToggle::OnClick);
    r.Register<EscImage>("The room's own raw image.");
    r.Register<EscActionSequence>("Runs the next of its actions on each execution; once used up, nothing.");
    r.Register<EscActionBranch>("Runs one of two actions by whether its gimmicks are all solved.");
    r.Register<EscActionOnce>(
        "Runs an action only the first time, or one action the first time and another after.");
    r.Register<EscActionExecute>("Runs a list of actions.");
    r.Register<EscActionTimer>("Runs an action, waits delayTime seconds, runs another.");
    r.Register<EscActionDisp>(
        "Shows or hides scene objects by its own flag or by whether its gimmicks are solved.");
    r.Register<EscActionResetToggle>("Sets toggles off and on.");
    r.Register<EscActionSave>(
        "Saves the escape in progress at once, or marks it to restart from the beginning.");
    r.Register<EscActionEndEscape>("Ends the chapter as cleared.");
    r.Register<EscActionPlayerData>(
        "Writes a story flag, a text or a number to the preference store, for chapters' play conditions.");
    r.Register<EscActionFade>("A full-screen fade to or from a colour, then a follow-up action.");
    r.Register<EscActionColor>("Recolours images over a time.");
    r.Register<EscActionScale>("Scales objects to a local scale over a time.");
    r.Register<EscActionScroll>("Scrolls a tall panel through its parent, top to bottom (the other modes "
                                "hold the panel still at its parent's centre).");
    r.Register<EscActionShake>("Shakes objects for a time, then puts them back exactly.");
    r.Register<EscActionPlayBGM>(
        "Starts or stops the music of a slot, and remembers it for a continued escape.");
    r.Register<EscActionPlaySE>("Plays a sound effect.");
    r.Register<EscActionVibrate>(
        "Vibrates once, when the device can, the room allows it and the player's option is on.");
    r.Method<EscAction>("Execute", &EscAction::Execute);
    r.Register<EscGimmick>(
        "Base of every puzzle element: its solved flag, what runs when it is solved and the solved effect.");
    r.Register<EscGimmickGetItem>("A spot where an item lies: a tap gives it once and opens its close-up.");
    r.Method<EscGimmickGetItem>("OnClick", &EscGimmickGetItem::OnClick);
    r.Register<EscGimmickUseItem>("A lock that takes the selected item when it is one "
                                  "it wants; solved once every wanted item is given.");
    r.Method<EscGimmickUseItem>("OnClick", &EscGimmickUseItem::OnClick);
    r.Register<EscGimmickToggleItem>(
        "A slot that holds one of several items, placed from the bar and taken back by taps.");
    r.Method<EscGimmickToggleItem>("OnClick", &EscGimmickToggleItem::OnClick);
    r.Register<EscGimmickSwitch>(
        "A row of dials stepped by plus and minus buttons; solved the moment every dial shows its answer.");
    r.Register<EscGimmickSignal>(
        "Buttons pressed in a sequence; solved when the presses begin with the answer.");
    r.Register<EscGimmickLetter>("A combination lock of character wheels (digits or "
                                 "capitals); opens the moment every wheel shows its answer.");
    r.Register<EscGimmickLetterFree>("A lock opened by typing its exact answer into a text field; a wrong "
                                     "entry is turned away and reset.");
    r.Method<EscGimmickLetterFree>("OnValueChangeInput", &EscGimmickLetterFree::OnValueChangeInput);
    r.Register<EscGimmickSwap>("Slots of pieces swapped two at a time by taps; solved once "
                               "every slot holds its answer piece.");
    r.Register<EscHint>("One hint of the room, done once its gimmicks are solved and its one-time "
                        "actions have run; the dialog shows the first one not done.");
    r.Register<EscHintAd>("A hint in levels, from the gentlest to the most explicit.");
    r.Register<EscHintDialog>("Shows the message of the room's first hint not done.");
    r.Register<EscHintAdDialog>("Shows the room's first hint not done in levels: the "
                                "first free, each further one after a rewarded video.");
    r.Method<EscHintDialog>("Open", &EscHintDialog::Open);
    r.Method<EscHintDialog>("Close", &EscHintDialog::Close);
    r.Method<EscHintAdDialog>("OnClickAd", &EscHintAdDialog::OnClickAd);
    r.Register<EscItem>(
        "One slot of the inventory bar: shown while the player holds at least one of the thing.");
    r.Method<EscItem>("OnClick", &EscItem::OnClick);
    r.Register<EscItemDialog>("The close-up of one item, with whatever the authors placed inside it.");
    r.Method<EscItemDialog>("Close", &EscItemDialog::Close);
    r.Register<EscActionItemDialog>("Opens the item close-up on a given item, or closes it.");
    r.Register<EscMessDialog>(
        "The room's narration dialog: shows a message action's texts one after another.");
    r.Method<EscMessDialog>("OnClick", &EscMessDialog::OnClick);
    r.Register<EscActionMess>(
        "A few lines of narration shown in the room's message dialog, then a follow-up action.");
    r.Register<SceneEscape>(
        "The escape scene's main component: builds the chapter's room, restores the escape in "
        "progress or starts it new, and at the end records the clear and goes home.");
    r.Register<EscPanelAdjuster>("Shrinks a UI panel to leave room for the banner, or to "
                                 "keep its height within its width times an aspect.");
    r.Method<EscPanelAdjuster>("ExecuteAdjust", &EscPanelAdjuster::ExecuteAdjust);
    r.Register<EscSaveCache>(
        "The in-progress save of a room: every saveable component's state, the shown view and the music.");
    // A room's components are saved by path: two siblings of one name would share a key.
    _content.RequireUniqueNamesBelow("EscSystem");
    RegisterEscapeContentRules(_content);
}

} // namespace game
