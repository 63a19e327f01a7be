#include "escape/EscObject.h"

#include "escape/EscSaveCache.h"

namespace game {

void EscObject::SaveState() { EscSaveCache::AutoSave(this); }

} // namespace game
