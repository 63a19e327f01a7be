/*
 * Enters the shell's scenes and dialogs into the content's registry, with the handlers that can be
 * found by name, and adds the checks on their content. RegisterShellTypes is the way in for the
 * whole shell: it registers the title, home and dialogs itself, then calls RegisterProfileTypes
 * and RegisterShellContentRules. Everything goes into the one Content passed along, and nothing is
 * kept here.
 */
#include "shell/ShellTypes.h"

#include "engine/core/Content.h"
#include "shell/DialogHistory.h"
#include "shell/DialogMenu.h"
#include "shell/DialogSelectChapter.h"
#include "shell/DialogStartChapter.h"
#include "shell/SceneHome.h"
#include "shell/SceneProfile.h"
#include "shell/SceneTitle.h"
#include "shell/ShellContentRules.h"

namespace game {

// Each handler is given twice, as a string and as a member pointer. Renaming a method makes the
// pointer fail to compile, but the string goes on as it was, so whatever looks the handler up by
// name depends on the string being kept in step.
void RegisterShellTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SceneTitle>();
    r.Method<SceneTitle>("OnClickStart", &SceneTitle::OnClickStart);
    r.Method<SceneTitle>("OnClickPolicy", &SceneTitle::OnClickPolicy);
    r.Method<SceneTitle>("OnClickContact", &SceneTitle::OnClickContact);
    r.Method<SceneTitle>("OnClickLink", &SceneTitle::OnClickLink);
    r.Method<SceneTitle>("OnClickTwitter", &SceneTitle::OnClickTwitter);
    r.Method<SceneTitle>("OnClickLINE", &SceneTitle::OnClickLINE);
    r.Method<SceneTitle>("OnClickFB", &SceneTitle::OnClickFB);
    r.Method<SceneTitle>("OnClickRegister", &SceneTitle::OnClickRegister);
    r.Method<SceneTitle>("OnClickKenri", &SceneTitle::OnClickKenri);
    r.Register<SceneHome>();
    r.Method<SceneHome>("OnClickSelect", &SceneHome::OnClickSelect);
    r.Method<SceneHome>("OnClickContinue", &SceneHome::OnClickContinue);
    r.Method<SceneHome>("OnClickOption", &SceneHome::OnClickOption);
    r.Register<DialogSelectChapter>();
    r.Method<DialogSelectChapter>("OnClickPrev", &DialogSelectChapter::OnClickPrev);
    r.Method<DialogSelectChapter>("OnClickNext", &DialogSelectChapter::OnClickNext);
    r.Register<DialogSelectChapterItem>();
    r.Register<DialogStartChapter>();
    r.Method<DialogStartChapter>("OnClickYes", &DialogStartChapter::OnClickYes);
    r.Method<DialogStartChapter>("OnClickNo", &DialogStartChapter::OnClickNo);
    r.Register<DialogMenu>();
    r.Method<DialogMenu>("OnClick_Home", &DialogMenu::OnClick_Home);
    r.Method<DialogMenu>("OnClick_Profile", &DialogMenu::OnClick_Profile);
    r.Method<DialogMenu>("OnClick_Contact", &DialogMenu::OnClick_Contact);
    r.Method<DialogMenu>("OnClick_Operate", &DialogMenu::OnClick_Operate);
    r.Method<DialogMenu>("OnClick_Option", &DialogMenu::OnClick_Option);
    r.Method<DialogMenu>("OnClick_Copyright", &DialogMenu::OnClick_Copyright);
    r.Register<DialogOption>();
    r.Method<DialogOption>("OnValueChanged_BGM", &DialogOption::OnValueChanged_BGM);
    r.Method<DialogOption>("OnValueChanged_SE", &DialogOption::OnValueChanged_SE);
    r.Method<DialogOption>("OnValueChanged_Vibrate", &DialogOption::OnValueChanged_Vibrate);
    r.Method<DialogOption>("OnValueChanged_SkipRead", &DialogOption::OnValueChanged_SkipRead);
    r.Method<DialogOption>("OnValueChanged_ToggleBGM", &DialogOption::OnValueChanged_ToggleBGM);
    r.Method<DialogOption>("OnValueChanged_ToggleSE", &DialogOption::OnValueChanged_ToggleSE);
    // Part of this call, so a caller that also runs RegisterProfileTypes itself would enter those
    // types and their rule twice.
    RegisterProfileTypes(_content);
    RegisterShellContentRules(_content);
}

// Registers the gallery and the history types, and adds the gallery's own rule beside them. It
// needs nothing that RegisterShellTypes sets up beforehand, as it takes the registry from _content
// itself.
void RegisterProfileTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<SceneProfile>();
    // OnClickProfile has no entry because SceneProfile::OnCreate attaches it to the character
    // buttons in code; it also takes the button as an argument.
    r.Method<SceneProfile>("OnClickCloseDetail", &SceneProfile::OnClickCloseDetail);
    r.Method<SceneProfile>("OnClickBackHome", &SceneProfile::OnClickBackHome);
    r.Register<DialogHistory>();
    r.Register<DialogHistoryButton>();
    r.Register<SceneHistory>();
    r.Method<SceneHistory>("OnClickSelect", &SceneHistory::OnClickSelect);
    r.Method<SceneHistory>("OnClickContinue", &SceneHistory::OnClickContinue);
    // A navigator is always shown: the gallery needs someone who is never locked.
    _content.AddRule<SceneProfile>(
        "profile navigator", [](SceneProfile& _scene, engine::ContentCheck& _check) {
            // One character with an empty condition is enough and ends the check without a report.
            // Conditions of "" and "A" pass, while "A" and "B" are reported, as is an empty list
            // of profiles. This keeps RefreshSelect from finding no one to draw.
            for (auto& p : _scene.profiles)
                if (p.conditionChapter.empty()) return;
            _check.Report(_scene, "profiles",
                          "no character is always unlocked (conditionChapter: \"\"): before the first clear "
                          "the gallery would have no navigator to show");
        });
}

} // namespace game
