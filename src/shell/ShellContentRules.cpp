// What the checker asks of the screens around the rooms: the home screen lists what the catalogue holds.
#include "shell/ShellContentRules.h"

#include <set>
#include <string>

#include "engine/core/Content.h"
#include "shell/DialogSelectChapter.h"

namespace game {

// Checks both directions: each chapter entry in the content must be among the dialog's items, and
// each listed chapter of the catalogue must have an entry there.
void RegisterShellContentRules(engine::Content& _content) {
    _content.AddRule<DialogSelectChapter>("chapters at home", [](DialogSelectChapter& _dialog,
                                                                 engine::ContentCheck& _check) {
        // Entries are compared by address and chapters by identifier. A stray second entry for a
        // chapter is thus still reported, though its identifier is already in ids.
        std::set<const DialogSelectChapterItem*> listed;
        std::set<std::string> ids;
        for (auto& item : _dialog.items)
            if (auto* i = item.get()) {
                listed.insert(i);
                ids.insert(i->escapeID);
            }
        _check.ForEach<DialogSelectChapterItem>([&](DialogSelectChapterItem& _item) {
            if (!listed.count(&_item))
                _check.Report(_item, "",
                              "this chapter entry is not in the chapter select's items: it is never shown");
        });
        // With chapters A and B in the catalogue and an entry only for A, B is reported on the
        // dialog's items.
        for (auto& id : _check.Names("listed chapter"))
            if (!ids.count(id))
                _check.Report(_dialog, "items",
                              "the catalogue's chapter [" + id +
                                  "] has no entry here: the home screen never lists it (add an entry, or "
                                  "listed: false in the catalogue)");
    });
}

} // namespace game
