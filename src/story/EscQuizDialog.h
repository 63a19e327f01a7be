#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "escape/EscDialogs.h"
#include "story/EscActionQuiz.h"
#include "story/EscFigures.h"

namespace game {

// The room's quiz window: the questioner's name, face and figure (and a respondent's figure), the
// question lines one per tap, then the choices in shuffled order. A right answer closes it; a wrong one
// offers a retry after a rewarded video. The room's music gives way to the quiz music meanwhile.
class EscQuizDialog : public EscQuizWindow {
  public:
    static constexpr const char* Description =
        "The room's quiz window: question lines one per tap, shuffled choices, the result, and the quiz "
        "music in place of the room's.";
    enum class Mode : int32_t { Question = 0, Answer = 1, Result = 2, Retry = 3 };

    static constexpr float FadeTime = 0.7f;
    static constexpr const char* RewardPlayMsg = "広告を見て再挑戦！";
    static constexpr const char* RewardPlayButton = "視聴";
    static constexpr const char* RewardPlayError = "広告が再生できませんでした。\n電波の環境でプレイしていた"
                                                   "だくか、\n端末の広告設定のご確認をお願いします。";

    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::ui::Image> bezel;
    engine::Ref<engine::ui::Image> board;
    engine::Ref<engine::ui::Text> talker;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> talkerBG;
    std::string quizBGM;
    std::string correctSE;
    std::string incorrectSE;
    engine::Ref<engine::SceneObject> questionerPos;
    engine::Ref<engine::SceneObject> respondentPos;
    std::vector<engine::Ref<engine::ui::Button>> buttons{engine::Ref<engine::ui::Button>{}};
    engine::Ref<engine::SceneObject> correctObject;
    engine::Ref<engine::SceneObject> incorrectObject;

    FigureRegistry dicFigures;
    std::vector<engine::Ref<engine::ui::Image>> hideFigures;
    engine::Ref<EscActionQuiz> quiz;
    int32_t index = 0;
    int32_t answerIndex = -1;
    Mode mode = Mode::Question;
    bool continuousQuiz = false;
    bool changeChara = false;
    engine::Ref<engine::ui::Image> questioner;
    engine::Ref<engine::ui::Image> respondent;

    void Close();
    void OnClickTalk();
    void OnClickAnswer(int _index);
    void Initialize();
    void Refresh();
    void SetAlpha(float _a);
    void SetTextAlpha(float _a);
    void SetFigureAlpha(float _a, const std::vector<engine::ui::Image*>& _targets = {});
    void ResetFigureAlpha(const std::vector<engine::ui::Image*>& _targets = {});
    void SetButtonAlpha(float _a);
    void SetResultAlpha(float _a);

    // The choices' order comes from this generator: a seeded one gives the same orders in every build
    // (tests, and scripts through --quiz-seed, answer shuffled quizzes so).
    static void SeedShuffle(uint32_t _seed) { Shuffler().seed(_seed); }
    // The choice indices in the order the buttons show them (for tests and scripts).
    const std::vector<int32_t>& ShownOrder() const { return order_; }

    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override;

  protected:
    const char* Kind() const override { return "quiz"; }
    void Show(EscActionQuiz* _quiz) override;
    void PassBy(EscActionQuiz* _quiz) override;
    void HideNow() override;
    std::string Unshowable(EscActionQuiz* _quiz) override;

  private:
    static std::mt19937& Shuffler();
    static void Shuffle(std::vector<int32_t>& _order);
    engine::Routine OpenAnim();
    engine::Routine CloseAnim();
    engine::Routine TextAnim();
    engine::Routine OpenChoices();
    engine::Routine OpenResult(int _index);
    engine::Routine AdRetry();
    engine::Routine ChangeBGM();
    engine::Routine ResetBGM();
    void ShowWindow(bool _show);
    void Place(engine::ui::Image* _figure, engine::SceneObject* _marker);
    // The dialog's OK window (the room's or the general one); false when there is none to ask with.
    bool AskOK(const std::string& _title, const std::string& _message, const std::string& _button);

    std::vector<int32_t> order_;
    // Figures Initialize gives a (new) place: moved there once the figures leaving have faded out.
    std::vector<std::pair<engine::Ref<engine::ui::Image>, engine::Ref<engine::SceneObject>>> places_;
    // The quiz music is on; the room music was playing when it came (and is started again after).
    bool quizMusic_ = false;
    bool roomMusicWasPlaying_ = false;
    // The retry waits on the OK dialog and the video through these, set by their callbacks.
    bool okClosed_ = false;
    bool adAnswered_ = false;
    bool adResult_ = false;
};

} // namespace game

ESCAPE_ENUM_NAMES(game::EscQuizDialog::Mode, "Question", "Answer", "Result", "Retry");
