/*
 * Shows a talk log in a window: the section titles, one section's read lines, or the conversation
 * in progress up to the message on screen. The Open methods fill talks and start a routine that
 * sets the page through ShowPage and fades it in. Close steps back from a section to the titles or
 * runs CloseAnim, which hides the window and clears the lists. The mode decides which container
 * and pools the lines use, so it must be set before lines are made. Lines and gaps are pooled, and
 * PoolAheadLoop makes more while the window is closed.
 */
#include "story/EscTalkLogDialog.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "engine/core/FrameSteps.h"
#include "engine/core/Owned.h"
#include "engine/core/World.h"
#include "escape/EscSystem.h"
#include "frame/Debug.h"
#include "story/EscActionTalk.h"
#include "story/EscFigures.h"
#include "ui/UIHelpers.h"

namespace game {

namespace {
EscActionTalk* NextInChain(const EscActionTalk* _talk) {
    return _talk ? dynamic_cast<EscActionTalk*>(_talk->postAction.get()) : nullptr;
}

// The components of the item's shown parts (the dialog may itself be hidden while its lists are made).
template <class T> std::vector<T*> ShownIn(engine::SceneObject* _item) {
    std::vector<T*> out;
    for (auto* c : _item->GetComponentsInChildren<T>(true)) {
        bool shown = true;
        // The walk starts at the component's own object and stops before the item's parent, so the
        // item's own active flag counts but anything above it does not. An item must therefore be
        // active itself before it is searched.
        for (auto* o = c->Object(); o && o != _item->Parent(); o = o->Parent())
            shown = shown && o->ActiveSelf();
        if (shown) out.push_back(c);
    }
    return out;
}

// Every text and image of the object's shown parts, with its authored alpha (its full strength).
void CollectGraphics(engine::SceneObject* _o, std::vector<engine::Ref<engine::ui::Graphic>>& _out,
                     std::vector<float>& _full) {
    for (auto* g : ShownIn<engine::ui::Graphic>(_o))
        if (dynamic_cast<engine::ui::Text*>(g) || dynamic_cast<engine::ui::Image*>(g)) {
            // The alpha is read as it stands now, so a graphic must be at its authored alpha when
            // it is collected. One caught halfway through a fade would take that lower value as
            // its full strength.
            _out.emplace_back(g);
            _full.push_back(g->color.a);
        }
}

// Entry i of both lists belongs together. A graphic authored at 0.4 is set to 0.2 when _a is 0.5,
// and back to 0.4 when _a is 1.
void Fade(const std::vector<engine::Ref<engine::ui::Graphic>>& _list, const std::vector<float>& _full,
          float _a) {
    for (size_t i = 0; i < _list.size() && i < _full.size(); ++i)
        SetAlphaOf(_list[i].get(), _full[i] * _a);
}

template <class T> T* Named(engine::SceneObject* _o, const char* _name) {
    for (auto* c : ShownIn<T>(_o))
        if (c->Object()->Name() == _name) return c;
    return nullptr;
}

// A chained talk that comes round again (a loop of post-actions) ends the chain.
constexpr int MaxChain = 256;
} // namespace

void EscTalkLogDialog::Fields(engine::FieldVisitor& _v) {
    _v("panel", panel, engine::FieldHint{}.Note("the window: shown while the backlog is open"));
    _v("bezel", bezel, engine::FieldHint{}.Note("the dimmed backdrop behind it"));
    _v("board", board, engine::FieldHint{}.Note("the board the lists are drawn on"));
    _v("button", button,
       engine::FieldHint{}.Note("the backdrop's button: takes the taps beside the board while open"));
    _v("buttonClose", buttonClose, engine::FieldHint{}.Note("closes the backlog"));
    _v("buttonBack", buttonBack, engine::FieldHint{}.Note("from a section's page back to the titles"));
    _v("alphaGraphics", alphaGraphics,
       engine::FieldHint{}.Note("more graphics that fade with the window, each to its authored alpha"));
    _v("scrollTitle", scrollTitle, engine::FieldHint{}.Note("scrolls the list of section titles"));
    _v("rootTitle", rootTitle,
       engine::FieldHint{}.Note("the titles page, shown while the titles are listed"));
    _v("chapterTitle", chapterTitle, engine::FieldHint{}.Note("the room's chapter name over the titles"));
    _v("parentTitle", parentTitle,
       engine::FieldHint{}.Note("where the titles are made, one copy of prefabTitle a section"));
    _v("prefabTitle", prefabTitle,
       engine::FieldHint{}.Note("the title entry copied for each section (hidden itself)"));
    _v("rootLog", rootLog,
       engine::FieldHint{}.Note("the page of a section's talks, and of the conversation in progress"));
    _v("logTitleArea", logTitleArea,
       engine::FieldHint{}.Note("the section's title and subtitle over its talks"));
    _v("prefabLog", prefabLog, engine::FieldHint{}.Note("the line copied for each message (hidden itself)"));
    _v("prefabSpace", prefabSpace,
       engine::FieldHint{}.Note("the gap copied between two talks (hidden itself)"));
    _v("scrollLog", scrollLog, engine::FieldHint{}.Note("scrolls a section's lines"));
    _v("logListArea", logListArea, engine::FieldHint{}.Note("the section's list, shown for the history log"));
    _v("logTitle", logTitle, engine::FieldHint{}.Note("the section's title on its page"));
    _v("logSub", logSub, engine::FieldHint{}.Note("the section's subtitle on its page"));
    _v("parentLog", parentLog, engine::FieldHint{}.Note("where a section's lines are made"));
    _v("scrollActive", scrollActive, engine::FieldHint{}.Note("scrolls the conversation in progress"));
    _v("logActiveArea", logActiveArea,
       engine::FieldHint{}.Note("the list of the conversation in progress (the talk window's log button)"));
    _v("parentActiveLog", parentActiveLog,
       engine::FieldHint{}.Note("where that conversation's lines are made"));
}

void EscTalkLogDialog::OnCreate() {
    HideNow();
    // Holds one value for each slot of alphaGraphics, an empty one included (1), so the two lists
    // stay in step for Fade. Taken here, before a fade has changed the alphas.
    alphaFull_.clear();
    for (auto& g : alphaGraphics)
        alphaFull_.push_back(g ? g->color.a : 1.f);
    for (auto* p : {prefabTitle.get(), prefabLog.get(), prefabSpace.get()})
        SetActiveOf(p, false);
}

void EscTalkLogDialog::OnEnable() {
    StartRoutine(PoolAheadLoop(), "PoolAhead");
}

engine::Routine EscTalkLogDialog::PoolAheadLoop() {
    // While the window is closed and PoolAhead still made something, it goes on in the next frame,
    // so the work is spread out in batches of at most PoolBatch. Otherwise it looks again after
    // half a second, which is also how newly read talks are noticed.
    for (;;) {
        if (!IsShowing() && PoolAhead(PoolBatch) > 0)
            co_await engine::wait::NextFrame();
        else
            co_await engine::wait::Seconds(0.5);
    }
}

size_t EscTalkLogDialog::PoolAhead(size_t _most) {
    auto* room = EscSystem::instance.get();
    auto* log = room ? dynamic_cast<EscTalkLog*>(room->talkLog.get()) : nullptr;
    auto* parent = parentLog.get();
    if (!log || !parent) return 0;
    size_t read = 0;
    for (auto& d : log->logData)
        read += d.readIndex.size();
    if (read != wantRead_) {
        // Every read talk with its chain, in every section: no one section's list (the common one's
        // merge included) is longer.
        wantRead_ = read;
        wantLines_ = wantGaps_ = 0;
        for (auto& d : log->logData)
            for (auto* talk : d.GetReadData()) {
                int n = 0;
                for (auto* t = talk; t && n < MaxChain; t = NextInChain(t), ++n) {
                    // One gap a talk is an upper bound: GatherLogLines asks for none before the
                    // first line and none for a talk without spoken lines.
                    ++wantGaps_;
                    for (const auto& entry : t->talks)
                        if (entry.mode == EscTalkData::Mode::Talk) wantLines_ += entry.messages.size();
                }
            }
    }
    size_t made = 0;
    // Lines come before gaps. With 20 lines wanted, 15 made and _most at 8, this call makes 5
    // lines and up to 3 gaps; a return of 0 tells the loop that there is nothing left to make.
    for (; made < _most; ++made) {
        if (madeLines_ < wantLines_ && prefabLog) {
            poolLog_.emplace_back(Make(prefabLog.get(), parent));
            ++madeLines_;
        } else if (madeGaps_ < wantGaps_ && prefabSpace) {
            poolSpace_.emplace_back(Make(prefabSpace.get(), parent));
            ++madeGaps_;
        } else {
            break;
        }
    }
    return made;
}

void EscTalkLogDialog::HideNow() {
    if (auto* b = bezel.get()) b->Object()->SetActive(false);
    SetActiveOf(panel.get(), false);
}

// --- opening ---

void EscTalkLogDialog::OpenHistoryLog(EscTalkHistory* _talkLog) {
    auto* log = dynamic_cast<EscTalkLog*>(_talkLog);
    if (!log || IsShowing()) return;
    if (!BeginShow(log->Object()->Path())) return;
    talkLog = log;
    // These are pointers into logData, in its order: the number in a title's name is an index into
    // talks, and IsCommonData compares addresses, so copies of the sections would not do.
    talks.clear();
    for (auto& d : log->logData)
        talks.push_back(&d);
    CreateTitleList();
    StartRoutine(OpenTitleAnim(), "OpenTitleAnim");
}

void EscTalkLogDialog::OpenActiveLog(EscTalkHistory* _talkLog, int _talkIdx, int _msgIdx) {
    auto* log = dynamic_cast<EscTalkLog*>(_talkLog);
    if (!log || IsShowing()) return;
    if (!BeginShow(log->Object()->Path())) return;
    talkLog = log;
    const TalkLogData* section = nullptr;
    EscActionTalk *root = nullptr, *active = nullptr;
    log->GetActiveLogData(section, root, active);
    talks.clear();
    if (section) talks.push_back(section);
    StartRoutine(OpenActiveLogAnim(root, active, _talkIdx, _msgIdx), "OpenActiveLogAnim");
}

void EscTalkLogDialog::Refresh() {
    // Built again from the start: the items there would otherwise stand twice.
    DeleteTitleList();
    CreateTitleList();
}

// --- title list ---

void EscTalkLogDialog::CreateTitleList() {
    auto* room = EscSystem::instance.get();
    if (auto* t = chapterTitle.get()) {
        const auto* info = room ? GameData::GetEscapeInfo(room->escapeID) : nullptr;
        t->text = info ? info->title : std::string();
    }
    auto* prefab = prefabTitle.get();
    auto* parent = parentTitle.get();
    lockLogs.clear();
    if (!prefab || !parent) return;
    // Once a section is locked, open stays false and the rest are locked too. With sections A
    // read, B unread and C read (all with key -1), A is open, B and C are locked, and C goes into
    // lockLogs because it has reads to show elsewhere.
    bool open = true;
    for (size_t i = 0; i < talks.size(); ++i) {
        const auto& d = *talks[i];
        auto* item = GetWorld().Instantiate(*prefab, parent);
        item->SetName("Title." + std::to_string(i));
        item->SetActive(false);
        bool locked = !open || d.IsLock();
        if (locked) {
            if (d.IsExistReadLog()) lockLogs.push_back(&d);
            open = false;
        } else {
            open = true;
        }
        // Shown before the texts are set, since ShownIn skips the parts of an item that is itself
        // hidden.
        item->SetActive(true);
        for (auto* t : ShownIn<engine::ui::Text>(item)) {
            if (t->Object()->Name() == "Title") t->text = locked ? std::string() : d.title;
            if (t->Object()->Name() == "SubTitle") {
                t->text = d.subTitle;
                SetActiveOf(t->Object()->Parent(), !d.subTitle.empty());
            }
        }
        // Searched with hidden parts included, as the lock may be hidden in the prefab. It is
        // switched before CollectGraphics so that only a shown lock joins the fade.
        for (auto* g : item->GetComponentsInChildren<engine::ui::Image>(true))
            if (g->Object()->Name() == "Lock") g->Object()->SetActive(locked);
        CollectGraphics(item, listFadeTitle, titleFull_);
        if (auto* b = item->GetComponent<engine::ui::Button>()) {
            b->SetInteractable(!locked);
            engine::Ref<engine::SceneObject> self(item);
            b->onClick.AddListener(engine::Owned(this, [this, self] { OnClickTitle(self.get()); }));
        }
        listTitles.emplace_back(item);
    }
}

// CreateTitleList only adds entries, so this must run before the titles are made again. The fade
// lists go too, because they refer to graphics of the destroyed items.
void EscTalkLogDialog::DeleteTitleList() {
    for (auto& o : listTitles)
        if (auto* item = o.get()) GetWorld().Destroy(item);
    listTitles.clear();
    listFadeTitle.clear();
    titleFull_.clear();
}

void EscTalkLogDialog::OnClickTitle(engine::SceneObject* _obj) {
    if (!_obj || mode != Mode::Title) return;
    const std::string& name = _obj->Name();
    if (name.rfind("Title.", 0) != 0) return;
    // The six characters of "Title." are skipped, so Title.3 gives 3, the place in talks that
    // CreateTitleList wrote into the name.
    int idx = std::atoi(name.c_str() + 6);
    if (idx < 0 || idx >= int(talks.size())) return;
    if (auto* b = buttonClose.get()) b->SetInteractable(false);
    StartRoutine(OpenLogAnim(idx), "OpenLogAnim");
}

// --- lines ---

engine::SceneObject* EscTalkLogDialog::LogParent() const {
    // Depends on mode, so ShowPage has to run before a list is built; otherwise the lines would
    // land in the other page's container.
    return mode == Mode::Log ? parentLog.get() : parentActiveLog.get();
}

engine::SceneObject* EscTalkLogDialog::Take(engine::SceneObject* _prefab, engine::SceneObject* _parent,
                                            std::vector<engine::Ref<engine::SceneObject>>& _pool) {
    engine::SceneObject* o = nullptr;
    // References whose object is gone are dropped on the way to the first live one. Pooled and new
    // objects alike come back hidden, and the caller shows them.
    while (!_pool.empty() && !o) {
        o = _pool.back().get();
        _pool.pop_back();
    }
    if (!o) {
        o = Make(_prefab, _parent);
        // Only objects under parentLog are counted, as PoolAhead fills just those pools. The
        // counters cover objects in use as well as pooled ones, so a line taken out for a list is
        // not made a second time.
        if (_parent == parentLog.get()) ++(_prefab == prefabSpace.get() ? madeGaps_ : madeLines_);
    }
    // Last under its container, so the lines stand in the order they are made.
    o->SetSiblingIndex(_parent->ChildCount() - 1);
    return o;
}

engine::SceneObject* EscTalkLogDialog::Make(engine::SceneObject* _prefab, engine::SceneObject* _parent) {
    auto* o = GetWorld().Instantiate(*_prefab, _parent);
    o->SetActive(false);
    return o;
}

void EscTalkLogDialog::AddLine(const std::string& _name, const std::string& _text,
                               const engine::ui::Image* _icon) {
    auto* parent = LogParent();
    auto* prefab = prefabLog.get();
    if (!parent || !prefab) return;
    auto* line = Take(prefab, parent, mode == Mode::Log ? poolLog_ : poolActiveLog_);
    // Numbered by place in the list, gaps included: two lines, a gap and a line are Log.0, Log.1,
    // Space.2 and Log.3. DeleteLogList tells gaps from lines by the prefix.
    line->SetName("Log." + std::to_string(listLogs.size()));
    line->SetActive(true);
    if (auto* t = Named<engine::ui::Text>(line, "Name")) t->text = _name;
    if (auto* t = Named<engine::ui::Text>(line, "Text")) t->text = _text;
    // Hidden images are searched too: a pooled line last used without an icon has it switched off
    // and must be able to show one again.
    for (auto* i : line->GetComponentsInChildren<engine::ui::Image>(true))
        if (i->Object()->Name() == "Icon") {
            if (_icon) i->sprite = _icon->sprite;
            i->Object()->SetActive(_icon != nullptr);
        }
    CollectGraphics(line, listFadeLog, logFull_);
    listLogs.emplace_back(line);
}

void EscTalkLogDialog::CreateMessageList(EscActionTalk* _talk, int _limitTalkIdx, int _limitMsgIdx) {
    if (!_talk) return;
    int count = int(_talk->talks.size());
    // The limits are inclusive. With _limitTalkIdx 2 and _limitMsgIdx 1, entries 0 and 1 are
    // listed in full and entry 2 gives its messages 0 and 1. A negative _limitTalkIdx sets no
    // limit, as e can't equal it below.
    if (_limitTalkIdx >= 0) count = std::min(_limitTalkIdx + 1, count);
    for (int e = 0; e < count; ++e) {
        const auto& entry = _talk->talks[size_t(e)];
        if (entry.mode != EscTalkData::Mode::Talk) continue;
        auto* chara = entry.chara.get();
        static const std::string none;
        const std::string& name = chara ? chara->charaName : none;
        int face = entry.iconIndex();
        const engine::ui::Image* icon = chara && face >= 0 && face < int(chara->charaIcon.size())
                                            ? chara->charaIcon[size_t(face)].get()
                                            : nullptr;
        int lines = int(entry.messages.size());
        if (e == _limitTalkIdx) lines = std::min(_limitMsgIdx + 1, lines);
        for (int j = 0; j < lines; ++j)
            AddLine(name, entry.messages[size_t(j)], icon);
    }
}

void EscTalkLogDialog::InsertLogSpace() {
    auto* prefab = prefabSpace.get();
    auto* parent = LogParent();
    if (!prefab || !parent) return;
    auto* gap = Take(prefab, parent, mode == Mode::Log ? poolSpace_ : poolActiveSpace_);
    gap->SetName("Space." + std::to_string(listLogs.size()));
    gap->SetActive(true);
    // The gap joins listLogs so that DeleteLogList puts it away, but no fade list: SetAlpha leaves
    // its graphics alone.
    listLogs.emplace_back(gap);
}

// The alphas have to be back before the fade lists are cleared: CloseAnim has faded the lines
// down, and AddLine collects the alpha it finds as the full one.
void EscTalkLogDialog::DeleteLogList() {
    // Put away, not destroyed: the next list shows them again (a long log would stall otherwise),
    // at their authored alphas.
    Fade(listFadeLog, logFull_, 1);
    for (auto& o : listLogs) {
        auto* line = o.get();
        if (!line) continue;
        line->SetActive(false);
        bool gap = line->Name().rfind("Space.", 0) == 0;
        // Name and parent choose the pool, so a line goes back to the pool of the container it
        // stands under, whatever the mode is by now.
        bool inLog = line->Parent() == parentLog.get();
        (gap ? (inLog ? poolSpace_ : poolActiveSpace_) : (inLog ? poolLog_ : poolActiveLog_)).push_back(o);
    }
    listLogs.clear();
    listFadeLog.clear();
    logFull_.clear();
}

std::vector<EscTalkLogDialog::Line> EscTalkLogDialog::GatherLogLines(int _idx) const {
    std::vector<Line> out;
    auto* log = talkLog.get();
    if (!log || _idx < 0 || _idx >= int(talks.size())) return out;
    const auto& section = *talks[size_t(_idx)];
    auto list = section.GetReadData();
    // Locked sections can't be opened from their titles, so the common section shows their reads,
    // merged by time. lockLogs is as CreateTitleList left it, so the titles must have been made
    // first.
    if (log->IsCommonData(&section) && !lockLogs.empty()) list = log->GetCommonReadData(section, lockLogs);
    bool first = true;
    for (auto* read : list) {
        int n = 0;
        // Each read talk with the talks chained to it, read or not, a gap between two talks.
        for (auto* t = read; t && n < MaxChain; t = NextInChain(t), ++n) {
            // Asked for when lines already exist, and cleared by the first line added. With talks
            // of 2, 0 and 1 lines, the flag is set on the third line alone: the silent talk adds
            // no gap of its own.
            bool gap = !first;
            for (const auto& entry : t->talks) {
                if (entry.mode != EscTalkData::Mode::Talk) continue;
                auto* chara = entry.chara.get();
                static const std::string none;
                int face = entry.iconIndex();
                const engine::ui::Image* icon = chara && face >= 0 && face < int(chara->charaIcon.size())
                                                    ? chara->charaIcon[size_t(face)].get()
                                                    : nullptr;
                for (const auto& m : entry.messages) {
                    // Name, text and icon are pointers into the talks and characters (none is
                    // static for that reason), so the result is to be used at once and not kept.
                    out.push_back({chara ? &chara->charaName : &none, &m, icon, gap});
                    gap = false;
                    first = false;
                }
            }
        }
    }
    return out;
}

void EscTalkLogDialog::CreateLogList(int _idx) {
    DeleteLogList();
    SetActiveOf(logTitleArea.get(), true);
    SetActiveOf(logListArea.get(), true);
    SetActiveOf(logActiveArea.get(), false);
    auto* log = talkLog.get();
    if (!log || _idx < 0 || _idx >= int(talks.size())) return;
    const auto& section = *talks[size_t(_idx)];
    if (auto* t = logTitle.get()) t->text = section.title;
    if (auto* t = logSub.get()) {
        t->text = section.subTitle;
        SetActiveOf(t->Object()->Parent(), !section.subTitle.empty());
    }
    for (const auto& line : GatherLogLines(_idx)) {
        if (line.gap) InsertLogSpace();
        AddLine(*line.name, *line.text, line.icon);
    }
}

void EscTalkLogDialog::CreateActiveLogList(EscActionTalk* _activeTalkRoot, EscActionTalk* _activeTalk,
                                           int _talkIdx, int _msgIdx) {
    DeleteLogList();
    SetActiveOf(logTitleArea.get(), false);
    SetActiveOf(logListArea.get(), false);
    SetActiveOf(logActiveArea.get(), true);
    int n = 0;
    for (auto* t = _activeTalkRoot; t && n < MaxChain; ++n) {
        if (t == _activeTalk) {
            // The talk on screen ends at the message shown.
            CreateMessageList(t, _talkIdx, _msgIdx);
            break;
        }
        CreateMessageList(t);
        t = NextInChain(t);
        // A gap goes in only when another talk follows, so none stands at the end of the chain.
        if (t) InsertLogSpace();
    }
}

// --- pages ---

void EscTalkLogDialog::SetAlpha(float _a) {
    // The backdrop does not use an authored alpha: it goes up to 0.3, so at _a 0.5 it stands at
    // 0.15.
    if (auto* b = bezel.get()) b->color.a = 0.3f * _a;
    SetAlphaOf(board.get(), _a);
    // Each at its authored strength: a line's faint backing stays faint.
    Fade(alphaGraphics, alphaFull_, _a);
    Fade(listFadeTitle, titleFull_, _a);
    Fade(listFadeLog, logFull_, _a);
}

void EscTalkLogDialog::ShowPage(Mode _mode) {
    mode = _mode;
    if (auto* b = bezel.get()) b->Object()->SetActive(true);
    SetActiveOf(panel.get(), true);
    bool titles = _mode == Mode::Title;
    SetActiveOf(rootTitle.get(), titles);
    SetActiveOf(rootLog.get(), !titles);
    // Only a section's page has the back button; the other modes have the close button. Making the
    // shown one interactable here also undoes what Close and OnClickTitle switched off.
    bool back = _mode == Mode::Log;
    if (auto* b = buttonClose.get()) {
        b->Object()->SetActive(!back);
        b->SetInteractable(!back);
    }
    if (auto* b = buttonBack.get()) {
        b->Object()->SetActive(back);
        b->SetInteractable(back);
    }
    if (auto* b = button.get()) b->SetInteractable(true);
}

engine::Routine EscTalkLogDialog::FadeIn() {
    // The list must be built before this runs, as SetAlpha reaches only the graphics collected so
    // far.
    SetAlpha(0);
    for (engine::FrameSteps s(GetWorld().GetTime(), 10); s.Next(); co_await engine::wait::NextFrame())
        SetAlpha(s.Up());
    co_await engine::wait::NextFrame();
}

engine::Routine EscTalkLogDialog::OpenTitleAnim() {
    // Makes no titles itself: they stand ready from OpenHistoryLog, or still exist when Close
    // comes back from a section.
    ShowPage(Mode::Title);
    auto fade = StartRoutine(FadeIn(), "FadeIn");
    co_await engine::wait::Finish(fade);
}

engine::Routine EscTalkLogDialog::OpenLogAnim(int _idx) {
    ShowPage(Mode::Log);
    CreateLogList(_idx);
    // History opens at its top.
    if (auto* s = scrollLog.get()) s->SetVerticalNormalizedPosition(1);
    auto fade = StartRoutine(FadeIn(), "FadeIn");
    co_await engine::wait::Finish(fade);
}

engine::Routine EscTalkLogDialog::OpenActiveLogAnim(engine::Ref<EscActionTalk> _activeTalkRoot,
                                                    engine::Ref<EscActionTalk> _activeTalk, int _talkIdx,
                                                    int _msgIdx) {
    ShowPage(Mode::ActiveTalk);
    CreateActiveLogList(_activeTalkRoot.get(), _activeTalk.get(), _talkIdx, _msgIdx);
    // The conversation in progress opens at its end: the message on screen.
    if (auto* s = scrollLog.get()) s->SetVerticalNormalizedPosition(0);
    if (auto* s = scrollActive.get()) s->SetVerticalNormalizedPosition(0);
    auto fade = StartRoutine(FadeIn(), "FadeIn");
    co_await engine::wait::Finish(fade);
}

void EscTalkLogDialog::Close() {
    if (!IsShowing()) return;
    if (auto* b = buttonClose.get()) b->SetInteractable(false);
    if (auto* b = buttonBack.get()) b->SetInteractable(false);
    // The section's lines stay in their hidden page after going back, until the next CreateLogList
    // or CloseAnim puts them away.
    if (mode == Mode::Log)
        StartRoutine(OpenTitleAnim(), "OpenTitleAnim");
    else
        StartRoutine(CloseAnim(), "CloseAnim");
}

engine::Routine EscTalkLogDialog::CloseAnim() {
    if (auto* b = button.get()) b->SetInteractable(false);
    for (engine::FrameSteps s(GetWorld().GetTime(), 10); s.Next(); co_await engine::wait::NextFrame())
        SetAlpha(s.Down());
    co_await engine::wait::Seconds(0.5);
    HideNow();
    // Cleared after the window is hidden, as DeleteLogList sets the lines back to full alpha.
    // EndShow follows the clearing because the Open methods return while IsShowing holds, so the
    // next opening finds the lists empty.
    DeleteLogList();
    DeleteTitleList();
    EndShow();
    co_await engine::wait::NextFrame();
}

} // namespace game
