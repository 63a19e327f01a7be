/*
 * Runs the paged chapter list and its entries. Opening sizes the pages, refreshes each entry from
 * the catalogue and the player's clears, jumps to the page numbered by how many shown entries are
 * cleared, then plays the pop-in. The refresh also sets shownCount, which the arrows read, so it
 * has to come before the pages are counted. A tap on an entry goes to SceneHome, which decides
 * whether the chapter may start.
 */
#include "shell/DialogSelectChapter.h"

#include "audio/AudioManager.h"
#include "data/PlayerData.h"
#include "engine/core/Owned.h"
#include "shell/SceneHome.h"

namespace game {

// Keeps a copy of the catalogue entry. An unknown escapeID leaves the optional empty, so the next
// Refresh looks it up again.
void DialogSelectChapterItem::Initialize() {
    if (const EscapeInfo* info = GameData::GetEscapeInfo(escapeID))
        escapeInfo = *info;
    else
        escapeInfo.reset();
}

// Hides the entry as soon as one check fails, and switches it on last, once its pictures, title
// and lock are set.
bool DialogSelectChapterItem::Refresh() {
    if (!escapeInfo) Initialize();
    if (!escapeInfo) {
        // An entry of the content whose chapter the catalogue does not have: nothing could start it.
        Debug::LogWarning("chapter not in the catalogue. [" + escapeID + "]");
        Object()->SetActive(false);
        return false;
    }
    // Every listed chapter has to be cleared: with conditions A and B and just A cleared, the
    // entry stays hidden. An empty list shows it.
    for (auto& id : escapeInfo->showConditions) {
        if (!PlayerData::IsClearEscape(id)) {
            Object()->SetActive(false);
            return false;
        }
    }
    bool cleared = PlayerData::IsClearEscape(escapeID);
    if (auto* i = chapterImage.get()) i->Object()->SetActive(!cleared);
    if (auto* i = chapterImageCleared.get()) i->Object()->SetActive(cleared);
    if (auto* t = chapterTitle.get()) t->text = escapeInfo->title;
    // A shown entry can still be locked: showConditions decide whether it is seen,
    // IsPlayableEscape whether it can be entered.
    if (auto* l = chapterLock.get()) l->Object()->SetActive(!PlayerData::IsPlayableEscape(escapeID));
    Object()->SetActive(true);
    return true;
}

void DialogSelectChapter::Fields(engine::FieldVisitor& _v) {
    DialogBase::Fields(_v);
    _v("sizeFitter", sizeFitter,
       engine::FieldHint{}.Note("gives each page the viewport's size before the pages are counted"));
    _v("scrollRect", scrollRect, engine::FieldHint{}.Note("the paged list"));
    _v("items", items,
       engine::FieldHint{}.Note("the entries, in page order; each hidden until its showConditions hold"));
    _v("buttonPrev", buttonPrev,
       engine::FieldHint{}.Note("turns to the previous page (hidden on the first)"));
    _v("buttonNext", buttonNext, engine::FieldHint{}.Note("turns to the next page (hidden on the last)"));
    _v("contentFitter", contentFitter,
       engine::FieldHint{}.Note("measures the row of shown entries before the pages are counted"));
}

void DialogSelectChapter::OnCreate() {
    DialogBase::OnCreate();
    if (auto* s = scrollRect.get()) {
        s->onPageChangeStart.AddListener(engine::Owned(this, [this] { OnPageChangeStart(); }));
        s->onPageChangeEnd.AddListener(engine::Owned(this, [this](int _page) { OnPageChangeEnd(_page); }));
    }
    // Each entry's tap hands the entry's own object over, which names its chapter.
    for (auto& item : items) {
        auto* it = item.get();
        if (!it) continue;
        auto* button = it->Object()->GetComponent<engine::ui::Button>();
        if (!button) continue;
        engine::Ref<engine::SceneObject> obj(it->Object());
        button->onClick.AddListener(engine::Owned(this, [this, obj] {
            if (obj) OnClickChapter(obj.get());
        }));
    }
}

// Runs its own opening in place of the base one. The pages get their size before the row made of
// them is measured.
void DialogSelectChapter::Open() {
    if (adResize) AdResize();
    if (auto* f = sizeFitter.get()) f->ExecuteFit();
    if (auto* f = contentFitter.get()) f->ApplyLayout();
    StartRoutine(OpenAnim(), "OpenAnim");
}

// Hidden entries are left out of both counts. Three shown entries with two cleared give shownCount
// 3 and a result of 2, which OpenAnim takes as the page to open on.
int DialogSelectChapter::Refresh() {
    int cleared = 0;
    shownCount = 0;
    for (auto& item : items) {
        auto* it = item.get();
        if (!it || !it->Refresh()) continue;
        ++shownCount;
        if (PlayerData::IsClearEscape(it->escapeID)) ++cleared;
    }
    return cleared;
}

engine::Routine DialogSelectChapter::OpenAnim() {
    ShowCloseButton(false);
    if (auto* b = bezel.get()) b->Object()->SetActive(true);
    if (auto* p = panel.get()) p->SetActive(true);
    int page = Refresh();
    // The pages shown may have changed with this refresh: measure the row again before counting them.
    if (auto* f = contentFitter.get()) f->ApplyLayout();
    // Without a shown entry there are no pages to count or turn.
    if (auto* s = scrollRect.get(); s && shownCount > 0) {
        s->Initialize();
        if (s->MaxPage() > 1) s->WarpPage(page);
    }
    // Comes after the warp, so that the arrows match the page just reached.
    RefreshArrows();
    auto pop = StartRoutine(PopOpen(), "OpenAnim");
    co_await engine::wait::Finish(pop);
}

// Page numbers start at 0: on page 1 of 3 both arrows show. Without a shown entry count and now
// are 0, so 0 > 0 and 0 < -1 both fail and both arrows hide.
void DialogSelectChapter::RefreshArrows() {
    auto* s = scrollRect.get();
    int count = s && shownCount > 0 ? s->MaxPage() : 0;
    int now = count > 0 ? s->NowPage() : 0;
    if (auto* b = buttonPrev.get()) b->Object()->SetActive(now > 0);
    if (auto* b = buttonNext.get()) b->Object()->SetActive(now < count - 1);
}

void DialogSelectChapter::OnPageChangeEnd(int /*_page*/) {
    RefreshArrows();
}

// Relies on RefreshArrows hiding this button on page 0; the target page is not checked here.
void DialogSelectChapter::OnClickPrev() {
    if (auto* s = scrollRect.get()) s->MovePage(s->NowPage() - 1);
}

void DialogSelectChapter::OnClickNext() {
    if (auto* s = scrollRect.get()) s->MovePage(s->NowPage() + 1);
}

// The chapter is taken from the object's name, not from escapeID.
void DialogSelectChapter::OnClickChapter(engine::SceneObject* _obj) {
    if (!_obj) return;
    AudioManager::PlaySE("Moth", 1);
    if (auto* home = SceneHome::Instance.get()) home->ConfirmSelectEscape(_obj->Name());
}

} // namespace game
