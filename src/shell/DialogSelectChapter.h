/*
 * Declares the chapter select and the entry component it lists. Each entry settles from its own
 * chapter's state whether it is shown, while the dialog handles the arrows and the counting. They
 * meet in Refresh: an entry answers true when shown, and the dialog adds those answers up into its
 * number of pages.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/ui/Layout.h"
#include "ui/DialogBase.h"
#include "ui/PageScrollRect.h"
#include "ui/UIHelpers.h"

namespace game {

class DialogSelectChapterItem : public engine::Component {
  public:
    static constexpr const char* Description =
        "One chapter entry of the chapter select; its scene object is named after the chapter.";
    // Has to equal the scene object's name: the catalogue and clear checks use this field, while a
    // tap passes the object's name on.
    std::string escapeID;
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::ui::Text> chapterTitle;
    // Refresh switches this and chapterImageCleared in opposite ways, so that one of the two shows
    // at a time.
    engine::Ref<engine::ui::Image> chapterImage;
    engine::Ref<engine::ui::Image> chapterImageCleared;
    engine::Ref<engine::ui::Image> chapterLock;
    // The catalogue entry, looked up once and kept.
    std::optional<EscapeInfo> escapeInfo;

    void Initialize();
    // Shows the entry when its show conditions hold; false (and hidden) otherwise.
    bool Refresh();
    void OnClickItem() {}
    void Fields(engine::FieldVisitor& _v) override {
        _v("escapeID", escapeID,
           engine::FieldHint::Names("chapter").Note(
               "the chapter this entry starts; the object is named after it too"));
        _v("panel", panel,
           engine::FieldHint{}.Note("the entry's own panel (authored; the dialog does not switch it)"));
        _v("chapterTitle", chapterTitle, engine::FieldHint{}.Note("shows the catalogue's title"));
        _v("chapterImage", chapterImage, engine::FieldHint{}.Note("shown while the chapter is not cleared"));
        _v("chapterImageCleared", chapterImageCleared, engine::FieldHint{}.Note("shown once it is cleared"));
        _v("chapterLock", chapterLock,
           engine::FieldHint{}.Note("shown while the chapter cannot be played yet"));
    }
};

class DialogSelectChapter : public DialogBase {
  public:
    static constexpr const char* Description =
        "The chapter select: the chapters as a horizontally paged list, one a page, opening on the page "
        "after the cleared ones.";
    engine::Ref<UISizeFitter> sizeFitter;
    engine::Ref<PageScrollRect> scrollRect;
    // Unset references are skipped. The order matters: the opening page is a count of cleared
    // entries, which points just past them when they come first.
    std::vector<engine::Ref<DialogSelectChapterItem>> items;
    engine::Ref<engine::ui::Button> buttonPrev, buttonNext;
    engine::Ref<engine::ui::ContentSizeFitter> contentFitter;

    void Open() override;
    void Closed() override {}
    engine::Routine OpenAnim() override;
    // The number of shown entries whose chapter is cleared.
    int Refresh();
    void OnClickChapter(engine::SceneObject* _obj);
    void OnClickPrev();
    void OnClickNext();
    void OnPageChangeStart() {}
    void OnPageChangeEnd(int _page);

    void OnCreate() override;
    void Fields(engine::FieldVisitor& _v) override;

  private:
    // Needs the shownCount of a finished Refresh; called at the end of the opening's setup and
    // after a page turn.
    void RefreshArrows();
    // How many entries are shown (pages) after the last Refresh.
    int shownCount = 0;
};

} // namespace game
