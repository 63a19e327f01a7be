/*
 * Runs the banner test dialog: it shows the screen's and the banner's measures, and lets typed
 * numbers resize or move a placeholder strip. OnClickOpen reads the banner's height and place
 * once, then opens; the value handlers change only the placeholder, and Cancel uses the height
 * read at the start. Show and Hide go to the banner manager instead.
 */
#include "devtools/DialogDebugBanner.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "ads/AdBannerManager.h"
#include "engine/core/Numbers.h"
#include "engine/platform/Screen.h"
#include "frame/VirtualScreen.h"

namespace game {

namespace {
std::string Num(float _v) {
    char buf[32];
    // snprintf never writes past the buffer: a huge float, which can have 39 digits before the
    // point, is cut short but still terminated.
    std::snprintf(buf, sizeof buf, "%.2f", double(_v));
    return buf;
}
std::string VecText(engine::Vec2 _v) {
    return "(" + Num(_v.x) + ", " + Num(_v.y) + ")";
}
std::string RectText(engine::Rect _r) {
    return "(x:" + Num(_r.x) + ", y:" + Num(_r.y) + ", width:" + Num(_r.width) +
           ", height:" + Num(_r.height) + ")";
}
// The whole text as a finite number, else none.
std::optional<float> Number(const std::string& _text) {
    float v = 0;
    if (!engine::ReadNumber(_text, v)) return std::nullopt;
    return v;
}
} // namespace

void DialogDebugBanner::Fields(engine::FieldVisitor& _v) {
    // The base dialog's fields are visited too; without this call they would be left out.
    DialogBase::Fields(_v);
    _v("buttonOpen", buttonOpen, engine::FieldHint{}.Note("opens the banner test"));
    _v("textInfo", textInfo, engine::FieldHint{}.Note("shows the banner's state"));
    _v("inputHeight", inputHeight,
       engine::FieldHint{}.Note("the placeholder strip's height, in canvas units"));
    _v("inputPosX", inputPosX, engine::FieldHint{}.Note("the placeholder's x position, in canvas units"));
    _v("inputPosY", inputPosY, engine::FieldHint{}.Note("the placeholder's y position, in canvas units"));
    _v("buttonOK", buttonOK, engine::FieldHint{}.Note("keeps the values and closes"));
    _v("buttonCancel", buttonCancel, engine::FieldHint{}.Note("puts the height back and closes"));
    _v("bannerArea", bannerArea, engine::FieldHint{}.Note("the banner placeholder strip"));
    _v("initialize", initialize,
       engine::FieldHint{}.Note("set once the banner's height and place have been read (not authored)"));
    _v("cacheHeight", cacheHeight,
       engine::FieldHint{}.Note("the banner's height when the dialog first opened (not authored)"));
    _v("cachePosition", cachePosition,
       engine::FieldHint{}.Note("the banner's place when the dialog first opened (not authored)"));
}

// Builds the text from the values at the moment of the call. The safe area is read once, so its
// rectangle and its corners describe the same state.
std::string DialogDebugBanner::InfoText() {
    using engine::platform::Screen;
    auto safe = Screen::SafeArea();
    std::string s = "VirtualScreen H[" + std::to_string(Screen::Height()) + "] W[" +
                    std::to_string(Screen::Width()) + "]";
    s += "\nDPI[" + Num(Screen::Dpi()) + "] Density[" + Num(AdBannerManager::Density()) + "]";
    s += "\nSafe[" + RectText(safe) + "]";
    s += "\nSafe Pos[" + VecText({safe.x, safe.y}) + "] min[" + VecText({safe.x, safe.y}) + "] max[" +
         VecText({safe.xMax(), safe.yMax()}) + "]";
    s += "\nCustom[" + VecText(AdBannerManager::GetCustomPos()) + "]";
    s += "\nresolution[" + std::to_string(Screen::Width()) + " x " + std::to_string(Screen::Height()) + "]";
    s += "\nRatio[" + VecText(VirtualScreen::displayRatio) + "]";
    s += "\nRatio2[" + VecText(VirtualScreen::displayRatio2) + "]";
    return s;
}

void DialogDebugBanner::OnClickOpen() {
    // Only the first opening reads the banner. Later ones leave cacheHeight and the input as they
    // are, so Cancel still returns to the first height. A height of 50 is shown as "50.00".
    if (!initialize) {
        initialize = true;
        cacheHeight = AdBannerManager::BannerHeight();
        cachePosition = AdBannerManager::GetCustomPos();
        if (auto* i = inputHeight.get()) i->SetText(Num(cacheHeight), false);
    }
    Open();
}

// The text is made anew at each opening and does not follow changes while the dialog stays open.
void DialogDebugBanner::Open() {
    if (auto* t = textInfo.get()) t->text = InfoText();
    DialogBase::Open();
}

void DialogDebugBanner::OnValueChanged(const std::string& _text) {
    Debug::LogWarning(_text);
    auto v = Number(_text);
    auto* area = bannerArea.get();
    // Text that is not a number, such as an empty or half-typed input, leaves the strip as it was.
    if (!v || !area || !area->Rect()) return;
    auto max = area->Rect()->offsetMax();
    // Only the y offset changes: with an offset of (0, 50), typing 80 gives (0, 80).
    area->Rect()->SetOffsetMax({max.x, *v});
}

// Takes no text of its own but reads both inputs, so a change in either applies the pair. An input
// that is not assigned counts as no number: "10" beside an empty field moves nothing.
void DialogDebugBanner::OnValueChangedPos() {
    // Both inputs as numbers move the placeholder there; anything else is only logged.
    std::optional<float> x = inputPosX ? Number(inputPosX->text) : std::nullopt;
    std::optional<float> y = inputPosY ? Number(inputPosY->text) : std::nullopt;
    auto* area = bannerArea.get();
    if (!x || !y) {
        Debug::LogWarning("banner position is not two numbers. [" +
                          (inputPosX ? inputPosX->text : std::string()) + "] [" +
                          (inputPosY ? inputPosY->text : std::string()) + "]");
        return;
    }
    if (area && area->Rect()) area->Rect()->anchoredPosition = {*x, *y};
}

void DialogDebugBanner::OnClickCancel() {
    // Before initialize is set cacheHeight has not been read from the banner, so the strip is left
    // alone. The dialog closes either way.
    if (auto* area = bannerArea.get(); area && area->Rect() && initialize) {
        auto max = area->Rect()->offsetMax();
        area->Rect()->SetOffsetMax({max.x, cacheHeight});
    }
    Close();
}

// Acts on the banner itself and leaves the dialog open, so showing and hiding can be tried in
// turn.
void DialogDebugBanner::OnClickShow() {
    AdBannerManager::ShowBanner();
}

void DialogDebugBanner::OnClickHide() {
    AdBannerManager::HideBanner();
}

} // namespace game
