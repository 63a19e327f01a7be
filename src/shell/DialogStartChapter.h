/*
 * Declares the question dialog shown before a chapter is entered. A caller passes a chapter and a
 * callback to one of the named openers rather than calling Open itself, since Open shows whatever
 * the fields hold. The answer comes back through the callback during closing, true for yes.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "data/GameData.h"
#include "ui/DialogBase.h"
#include "ui/UIHelpers.h"

namespace game {

// It opens and closes through black, so that one question can follow another without a flash.
class DialogStartChapter : public DialogBase {
  public:
    static constexpr const char* Description = "The full-screen question before a chapter is entered: start, "
                                               "resume, or delete another chapter's save.";
    // The values 0 to 2 double as entries of msgList, so renumbering them would change the message
    // shown.
    enum class Mode { Start = 0, Restart = 1, Delete = 2, Restart2 = 9 };
    static constexpr const char* SaveTimeFormat = "セーブ時間:{0}";

    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Button> buttonYes, buttonNo;
    engine::Ref<UIGameObjectList> bgList, frontList, backList, msgList;
    engine::Ref<engine::ui::Text> restartSaveTime, deleteSaveTime;
    Mode mode = Mode::Start;
    EscapeInfo escapeInfo;
    // Stays -1 until a resume or delete question brings a save time.
    int64_t cacheTime = -1;
    bool clickYes = false;
    // Emptied just before it is called; each new question stores its own.
    std::function<void(bool)> callback;
    // Set by both answers before Close, which reads it to choose the route.
    bool closeFade = false;

    void OpenStart(const EscapeInfo& _info, std::function<void(bool)> _callback);
    void OpenResart(const EscapeInfo& _info, int64_t _cacheTime, std::function<void(bool)> _callback);
    void OpenResart2(const EscapeInfo& _info, int64_t _cacheTime, std::function<void(bool)> _callback);
    void OpenDelete(const EscapeInfo& _info, int64_t _cacheTime, std::function<void(bool)> _callback);

    void Open() override;
    void Close() override;
    void Closed() override;
    engine::Routine OpenAnim() override;
    engine::Routine CloseAnim() override;
    engine::Routine CloseFadeAnim();
    void OnClickYes();
    void OnClickNo();

    // "yyyy年MM月dd日 HH時mm分" in local time.
    static std::string FormatSaveTime(int64_t _unixTime);

    void Fields(engine::FieldVisitor& _v) override;

  private:
    void Begin(Mode _mode, const EscapeInfo& _info, int64_t _cacheTime, std::function<void(bool)> _callback);
    void Refresh();
    void SetInteractable(bool _on);
};

} // namespace game
