#pragma once
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

// It lowers its top edge while the banner is shown, and gives the edge back once it is hidden.
class UIBannerAdjuster : public engine::Component {
  public:
    static constexpr const char* Description =
        "Keeps a rectangle stretched over its parent's height clear of the banner while the banner is shown.";
    bool initialized = false;
    engine::Vec2 offsetMin{0, 0};
    engine::Vec2 offsetMax{0, 0};
    bool adjustBanner = false;

    void Adjust();
    void OnEnable() override;
    void OnUpdate() override;

  private:
    // The banner state the last adjustment saw: a change (shown or hidden) adjusts again.
    bool seenShow = false;
};

} // namespace game
