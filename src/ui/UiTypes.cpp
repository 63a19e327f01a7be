#include "ui/UiTypes.h"

#include "engine/core/Content.h"
#include "ui/PageScrollRect.h"

namespace game {

void RegisterUiTypes(engine::Content& _content) {
    auto& r = _content.Registry();
    r.Register<PageScrollRect>("PageScrollRect");
}

} // namespace game
