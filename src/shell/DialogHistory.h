#pragma once
#include <string>

#include "engine/ui/Button.h"
#include "frame/SceneMain.h"
#include "shell/DialogStartChapter.h"
#include "ui/DialogMessage.h"

namespace game {

// The episodes: the opening, the interlude and the ending.
class DialogHistory : public DialogBase {
  public:
    static constexpr const char* Description = "Replays of the story episodes already seen.";
    static constexpr const char* OpeningID = "Vesk.Opening";
    static constexpr const char* InterludeID = "Vesk.Bonus01";
    static constexpr const char* EndingID = "Vesk.Ending";
    static constexpr const char* ConfirmTitle = "思い出再生";
    static constexpr const char* ConfirmFormat = "{0}を再生しますか？";

    engine::Ref<engine::ui::Button> buttonOpening, buttonInterlude, buttonEnding;
    // Stands in the interlude button's place while it is hidden.
    engine::Ref<engine::SceneObject> objectSpace1;
    engine::Ref<DialogMessageYesNo> dialogYesNo;
    // Asks before a replay would take the place of another chapter's escape in progress.
    engine::Ref<DialogStartChapter> dialogStart;

    void Open() override;
    void Closed() override {}
    void OnClick_Button(const std::string& _escapeID);
    void Refresh();
    void Fields(engine::FieldVisitor& _v) override;

  private:
    void ConfirmOtherSave(const std::string& _escapeID);
    void Replay(const std::string& _escapeID);
    bool replaying_ = false;
};

// An episode button of the history dialog: its tap asks the dialog above it to replay that episode.
class DialogHistoryButton : public engine::Component {
  public:
    static constexpr const char* Description =
        "An episode button of the history dialog: a tap asks to replay escapeID.";
    std::string escapeID;

    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override;
};

// The main component of a developer scene with two buttons that start the sample chapter.
class SceneHistory : public SceneMain {
  public:
    static constexpr const char* Description =
        "A developer scene whose buttons start or resume the sample chapter.";
    static constexpr const char* SampleID = "Sample_01";
    inline static engine::Ref<SceneHistory> Instance;

    void OnClickSelect();
    void OnClickContinue();
    void OnCreate() override { Instance = this; }
    void OnStartScene() override;
};

} // namespace game
