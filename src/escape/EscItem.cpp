#include "escape/EscItem.h"

#include <string>

#include "data/MiniAccessor.h"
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
    if (room && !room->notInitialize && !countChanged_) count = 0;
    selected = false;
    Refresh();
}

void EscItem::Refresh() {
    Object()->SetActive(count > 0);
    if (auto* t = text.get()) t->text = std::to_string(count);
    if (auto* img = GetComponent<engine::ui::Image>())
        img->color = selected ? engine::Color(1, 1, 1, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1);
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
    count = text ? count + _count : 1;
    countChanged_ = true;
    selected = false;
    Refresh();
    SaveState();
}

void EscItem::PutItem() {
    count = text ? count - 1 : 0;
    countChanged_ = true;
    selected = false;
    Refresh();
    SaveState();
}

StateValue EscItem::GetState() {
    StateValue state = StateValue::object();
    state["count"] = count;
    state["selected"] = selected;
    return state;
}

void EscItem::SetState(const StateValue& _obj) {
    if (_obj.is_object()) {
        count = MiniAccessor::GetValue<int32_t>(_obj, "count", 0);
        selected = MiniAccessor::GetValue<bool>(_obj, "selected", false);
    } else {
        Debug::LogWarning("EscItem state is not an object [" + Object()->Path() + "]");
        count = 0;
        selected = false;
    }
    countChanged_ = true;
    Refresh();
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

bool EscItemDialog::IsHideCloseMode() const {
    auto* b = closeButton.get();
    return isOpen() && b && !b->Object()->ActiveSelf();
}

} // namespace game
