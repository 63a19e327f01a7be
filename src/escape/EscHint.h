#pragma once
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "escape/EscModalDialog.h"
#include "escape/EscObject.h"
#include "escape/EscSystem.h"

namespace game {

class EscGimmick;
class Undo;

class EscHint : public engine::Component {
  public:
    static constexpr const char* Description =
        "One hint of the room, done once its gimmicks are solved and its one-time actions have run; the "
        "dialog shows the first one not done.";
    std::string message;
    std::vector<engine::Ref<EscGimmick>> gimmicks{engine::Ref<EscGimmick>()};
    std::vector<engine::Ref<EscAction>> actions;

    // Done once every set gimmick is solved and every set one-time action has run. A hint with no
    // entries at all is never done; one whose entries are all empty always is.
    bool IsSolved() const;
    // True when nothing set can ever mark it undone: it would never be shown.
    bool SolvedFromTheStart() const;

    void Fields(engine::FieldVisitor& _v) override {
        _v("message", message,
           engine::FieldHint{}.Note("the hint's text in the plain dialog (the levelled one shows messages)"));
        _v("gimmicks", gimmicks,
           engine::FieldHint{}.Note(
               "done once every one named is solved; [] with no actions: a hint that is never done"));
        _v("actions", actions, engine::FieldHint{}.Note("only EscActionOnce entries count, by their flag"));
    }
};

class EscHintAd : public EscHint {
  public:
    static constexpr const char* Description = "A hint in levels, from the gentlest to the most explicit.";
    std::vector<std::string> messages;

    bool ExistHint(int _lv) const { return _lv >= 0 && size_t(_lv) < messages.size(); }
    std::string GetMessage(int _lv) const { return ExistHint(_lv) ? messages[size_t(_lv)] : std::string(); }

    void Fields(engine::FieldVisitor& _v) override {
        EscHint::Fields(_v);
        _v("messages", messages,
           engine::FieldHint{}.Note("the levels, gentlest first, the most explicit last"));
    }
};

// It opens at once over whatever shows: a stuck player asks for it, and it waits for no other dialog.
class EscHintDialog : public EscModalDialog {
  public:
    static constexpr const char* Description = "Shows the message of the room's first hint not done.";
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::ui::Image> bezel;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::SceneObject> hintsRoot;
    // Collected from below hintsRoot when the dialog is created, in hierarchy order.
    std::vector<engine::Ref<EscHint>> hints;

    // Open exactly while its panel is shown.
    bool isOpen() const;
    virtual void Open();
    virtual void Close();
    // The first hint, in order, whose puzzle is not done; none when all are.
    EscHint* CurrentHint() const;

    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("panel", panel, engine::FieldHint{}.Note("the window, shown while it is open"));
        _v("bezel", bezel, engine::FieldHint{}.Note("the dimmed backdrop shown with it"));
        _v("text", text, engine::FieldHint{}.Note("where the hint's text is shown"));
        _v("closeButton", closeButton, engine::FieldHint{}.Note("closes the window"));
        _v("hintsRoot", hintsRoot,
           engine::FieldHint{}.Note(
               "the room's hints (EscHint, or EscHintAd for the levelled dialog) below it"));
    }

  protected:
    const char* Kind() const override { return "hint"; }
    void HideNow() override { Close(); }
    void ShowPanel(bool _show);
    // Gathers the hints of a kind below hintsRoot, inactive ones included.
    template <class T> void Collect() {
        hints.clear();
        if (auto* root = hintsRoot.get())
            for (auto* h : root->GetComponentsInChildren<T>(true))
                hints.emplace_back(h);
    }
};

// A hint shown in levels: the first free, each further one after a watched rewarded video. The level
// is kept while the dialog is closed and starts at 0 when another hint becomes current; it is not saved.
class EscHintAdDialog : public EscHintDialog {
  public:
    static constexpr const char* Description = "Shows the room's first hint not done in levels: the first "
                                               "free, each further one after a rewarded video.";
    static constexpr const char* AdFailedMessage = "広告が再生できませんでした。\n電波の環境でプレイしていた"
                                                   "だくか、\n端末の広告設定のご確認をお願いします。";

    int32_t limitLine = 10;
    engine::Ref<engine::SceneObject> scrollArea;
    engine::Ref<engine::ui::ScrollRect> scrollRect;
    engine::Ref<engine::ui::Text> scrollText;
    engine::Ref<engine::ui::ContentSizeFitter> contentFitter;
    engine::Ref<engine::ui::Button> adButton;
    engine::Ref<engine::SceneObject> loadingAd;
    engine::Ref<EscHintAd> nowHint;
    int32_t hintLv = 0;

    void Open() override;
    void Close() override;
    // The ad button's tap handler: a watched video shows the next level.
    void OnClickAd();
    // True from the ad button's tap until the answer has been taken.
    bool WaitingForAd() const { return adBlock_.Held(); }

    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override {
        EscHintDialog::Fields(_v);
        _v("limitLine", limitLine,
           engine::FieldHint::AtLeast(0).Note("the most lines the plain text shows; longer hints scroll"));
        _v("scrollArea", scrollArea,
           engine::FieldHint{}.Note("shown instead of text for a hint longer than limitLine"));
        _v("scrollRect", scrollRect,
           engine::FieldHint{}.Note("scrolls the long hint; put back at its top for each one"));
        _v("scrollText", scrollText, engine::FieldHint{}.Note("where a long hint's text is shown"));
        _v("contentFitter", contentFitter,
           engine::FieldHint{}.Note("sizes scrollText to the long hint before it scrolls"));
        _v("adButton", adButton,
           engine::FieldHint{}.Note("plays the video for the next level; shown while there is one"));
        _v("loadingAd", loadingAd, engine::FieldHint{}.Note("shown while the video is asked for"));
    }

  private:
    void Refresh();
    void ShowMessage(const std::string& _message);
    void SetButtonsInteractable(bool _value);
    void ScrollToTop();
    engine::Routine AdAnswered(bool _watched, Undo _cut);
    void TakeAnswer(bool _watched);
    engine::Routine ScrollTopAfterLayout();
    TouchBlock adBlock_;
    bool adPending_ = false;
    // The room's buttons and item bar were put away by this dialog's opening.
    bool hidRoom_ = false;
};

} // namespace game
