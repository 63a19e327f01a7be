/*
 * Runs the inventory slots and the close-up dialog that a tap on an already selected slot opens.
 * Counts change through GetItem and PutItem, which clear the selection, redraw the slot and save;
 * a tap changes only the selection and asks for no save itself. Refresh derives what the slot
 * shows from count and selected, so code that changes either must call it afterwards. The slots
 * share the room's one selection mark.
 */
#include "escape/EscItem.h"

#include <algorithm>
#include <climits>
#include <string>

#include "escape/EscActionView.h"
#include "escape/EscArticle.h"
#include "escape/EscSystem.h"
#include "frame/Debug.h"

namespace game {

namespace {
void ShowObject(engine::Component* _c, bool _show) {
    if (_c) _c->Object()->SetActive(_show);
}
} // namespace

void EscItem::OnCreate() {
    engine::Ref<EscItem> self(this);
    SetupTapButton(this, [self] {
        if (auto* i = self.get()) i->OnClick();
    });
    Initialize();
}

void EscItem::OnEnable() {
    Refresh();
}

void EscItem::Initialize() {
    auto* room = EscSystem::instance.get();
    // An authored count is cleared here unless the room sets notInitialize; without a room it
    // stays.
    if (room && !room->notInitialize && !countChanged_) count = 0;
    selected = false;
    Refresh();
}

void EscItem::Refresh() {
    Object()->SetActive(count > 0);
    if (auto* t = text.get()) t->text = std::to_string(count);
    if (auto* img = GetComponent<engine::ui::Image>())
        img->color = selected ? engine::Color(1, 1, 1, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1);
    // The room's one selection mark follows the selected slot and goes with it.
    auto* room = EscSystem::instance.get();
    if (auto* mark = room ? room->itemMark.get() : nullptr) {
        if (selected) {
            if (mark->Parent() != Object()) mark->SetParent(Object());
            mark->SetActive(true);
        } else if (mark->Parent() == Object()) {
            // Hidden only while it hangs here: a slot refreshed after the mark moved to another
            // must leave it alone.
            mark->SetActive(false);
        }
    }
}

void EscItem::OnClick() {
    auto* room = EscSystem::instance.get();
    if (!room) return;
    if (auto* dialog = room->itemDialog.get(); dialog && dialog->IsHideCloseMode()) {
        Debug::LogWarning("Item dialog HideCloseMode");
        return;
    }
    // Copied: opening the close-up may run content that changes the list.
    auto items = room->items;
    for (auto& ref : items) {
        auto* it = ref.get();
        if (!it) continue;
        if (it == this) {
            // The first tap selects; the second opens the close-up and then deselects, so a third
            // would select again.
            if (selected)
                if (auto* dialog = room->itemDialog.get()) dialog->Open(this);
            selected = !selected;
        } else {
            it->selected = false;
        }
        it->Refresh();
    }
}

void EscItem::GetItem(int _count) {
    // A slot with a text counts, so 2 and a gain of 3 make 5; one without a text just becomes 1.
    count = text ? count + _count : 1;
    countChanged_ = true;
    selected = false;
    Refresh();
    SaveState();
}

void EscItem::PutItem() {
    // Never below none: a negative count would keep the next one found hidden.
    count = text ? std::max(0, count - 1) : 0;
    countChanged_ = true;
    selected = false;
    Refresh();
    SaveState();
}

void EscItem::State(StateVisitor& _s) {
    // A damaged count holds nothing: it must not hand out things the player never found.
    _s.Int("count", count, 0, 0, INT32_MAX);
    _s.Bool("selected", selected, false);
    if (_s.Reading()) countChanged_ = true;
}

void EscItemDialog::OnCreate() {
    itemPics.clear();
    if (auto* root = picsRoot.get()) {
        for (auto* pic : root->GetComponentsInChildren<engine::ui::RawImage>(true)) {
            itemPics.emplace_back(pic);
            pic->Object()->SetActive(false);
        }
    }
    Close();
}

bool EscItemDialog::isOpen() const {
    auto* p = panel.get();
    return p && p->ActiveInHierarchy();
}

void EscItemDialog::Open(EscItem* _item) {
    item = _item;
    auto* shown = _item ? _item->itemPic.get() : nullptr;
    // The shown picture is matched by identity, so opening with a null item, or one without a
    // picture, hides them all.
    for (auto& ref : itemPics)
        if (auto* pic = ref.get()) pic->Object()->SetActive(pic == shown);
    ShowObject(bezel.get(), true);
    if (auto* p = panel.get()) p->SetActive(true);
    ShowObject(closeButton.get(), true);
}

void EscItemDialog::Close() {
    ShowObject(bezel.get(), false);
    if (auto* p = panel.get()) p->SetActive(false);
    item = nullptr;
}

void EscItemDialog::HideCloseButton(bool _hide) {
    ShowObject(closeButton.get(), !_hide);
}

// Looks at the button's own switch, not its parents', so only HideCloseButton-style hiding counts;
// a dialog without a close button is never in this mode.
bool EscItemDialog::IsHideCloseMode() const {
    auto* b = closeButton.get();
    return isOpen() && b && !b->Object()->ActiveSelf();
}

} // namespace game
