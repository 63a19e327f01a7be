/*
 * Drives one advertising banner through a banner service that answers by events. A scene load
 * leads to OnSceneLoaded, which sets the manager up at the first scene that is not Initialize and
 * then shows or hides the banner by showBanner. Showing takes two steps: Show() only asks for a
 * load, and HandleLoadFinish places the banner and makes it visible. The static functions work on
 * the manager that Find() returns and fall back to fixed values when there is none.
 */
#include "ads/AdBannerManager.h"

#include <algorithm>
#include <cstdio>

#include "data/SaveData.h"
#include "engine/core/Owned.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"
#include "frame/SceneNames.h"
#include "frame/VirtualScreen.h"

namespace game {

namespace {
std::string Num(float _v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", _v);
    return b;
}
} // namespace

// Tells the setting, not what is on screen: it is already true while the banner is still loading.
bool AdBannerManager::IsShow() {
    auto* m = Find();
    return m && m->showBanner;
}

// Gives 0 while the banner is switched off, so SetSafeArea then leaves no gap for it.
float AdBannerManager::BannerHeight() {
    auto* m = Find();
    if (!m || !m->showBanner) return 0;
    return m->density * 50 / VirtualScreen::displayRatio2.x;
}

float AdBannerManager::BannerWidth() {
    auto* m = Find();
    if (!m || !m->showBanner) return 0;
    return m->density * 320 / VirtualScreen::displayRatio2.y;
}

// Without a manager the answer is 2, the same value the density field starts with.
float AdBannerManager::Density() {
    auto* m = Find();
    return m ? m->density : 2;
}

engine::Vec2 AdBannerManager::GetCustomPos() {
    auto* m = Find();
    return m ? m->customPosition : engine::Vec2{0, 0};
}

// Folds "no service set" and "service not available" into one null, so callers need a single test.
engine::ads::BannerService* AdBannerManager::Service() const {
    auto* s = utility.get();
    return s && s->Available() ? s : nullptr;
}

void AdBannerManager::OnCreate() {
    // The banner follows the scene that is shown (an additive load leaves it as it is).
    GetWorld().onSceneLoaded.AddListener(engine::Owned(this, [this](const std::string& _name) {
        // An additive load reports a name other than the active scene's and stops here, before
        // sawSceneLoad is touched.
        if (_name != GetWorld().ActiveSceneName()) return;
        sawSceneLoad = true;
        OnSceneLoaded(_name);
    }));
}

void AdBannerManager::OnFirstFrame() {
    // If the listener already heard a load of the active scene, running OnSceneLoaded again would
    // ask the service for a second load.
    if (!sawSceneLoad) OnSceneLoaded(GetWorld().ActiveSceneName());
    sawSceneLoad = true;
}

void AdBannerManager::OnSceneLoaded(const std::string& _sceneName) {
    if (_sceneName == scenes::Initialize) {
        Hide();
        return;
    }
    // Setup waits until here, so the saved status is read at the first scene after Initialize and
    // not before. It runs once; later scenes reuse showBanner as the last call left it.
    if (!initialized) Initialize();
    Refresh();
}

void AdBannerManager::Initialize() {
    // With nothing saved the default 1 counts as on, so a new player sees the banner.
    showBanner = SaveData::GetInt(KeyBannerStatus, 1) != 0;
    if (auto* s = Service()) {
        s->onLoadFinish = engine::Owned(this, [this](const std::string& _id) { HandleLoadFinish(_id); });
        s->onLoadError =
            engine::Owned(this, [this](const std::string& _id, int _code) { HandleLoadError(_id, _code); });
        s->onPlayStart = engine::Owned(this, [this](const std::string& _id) { HandlePlayStart(_id); });
        s->onPlayFinish = engine::Owned(
            this, [this](const std::string& _id, bool _video) { HandlePlayFinish(_id, _video); });
        s->onPlayError = engine::Owned(this, [this](const std::string& _id, const std::string& _error) {
            HandlePlayError(_id, _error);
        });
        s->onClicked = engine::Owned(this, [this](const std::string& _id) { HandleOnClicked(_id); });
    }
    density = engine::platform::Screen::Density();
    Hide();
    // Half the screen's width less half the banner's: at 1080 pixels and density 3 this is 540 -
    // 480 = 60.
    if (customBanner && autoCustom)
        customPosition = {float(engine::platform::Screen::Width()) * 0.5f - density * 320 * 0.5f, 0};
    initialized = true;
}

void AdBannerManager::OnScreenChanged() {
    // Nothing is lost by returning early: Initialize reads the density itself when it runs.
    if (!initialized) return;
    density = engine::platform::Screen::Density();
    if (customBanner && autoCustom)
        customPosition = {float(engine::platform::Screen::Width()) * 0.5f - density * 320 * 0.5f, 0};
    // Only the place is renewed; no new banner is loaded.
    if (showBanner) setupView();
}

void AdBannerManager::Refresh() {
    if (showBanner)
        Show();
    else
        Hide();
}

void AdBannerManager::Show() {
    auto* s = Service();
    if (!s) return;
    Debug::Log("******************  Show() **********************");
    // The size goes to the service before the load is asked for. Nothing is visible yet:
    // HandleLoadFinish does the rest.
    s->Prepare(ConvertDpToPx(320), ConvertDpToPx(50));
    s->Load();
}

void AdBannerManager::Hide() {
    auto* s = Service();
    if (!s) return;
    Debug::Log("****************** Hide() **********************");
    s->Hide();
}

void AdBannerManager::HandleLoadFinish(const std::string& _appId) {
    Debug::Log(std::string(Label) + " - HandleLoadFinish appId=" + _appId);
    // A load that was under way when the banner was switched off or hidden must not bring it back.
    if (!showBanner) return;
    // Placed first and shown second, so that it does not appear at an old position.
    setupView();
    if (auto* s = Service()) s->Show();
}

void AdBannerManager::setupView() {
    auto* s = Service();
    if (!s) return;
    int w = ConvertDpToPx(320), h = ConvertDpToPx(50);
    int sw = engine::platform::Screen::Width(), sh = engine::platform::Screen::Height();
    // Centres the banner: a width of 840 on a 1080 pixel screen leaves 120 on each side.
    int x = (sw - w) / 2;
    Debug::Log(std::string(Label) + ":x[" + std::to_string(x) + "] y[" + std::to_string(sh / 2 - h / 2) +
               "] w[" + std::to_string(w) + "] h[" + std::to_string(h) + "]");
    Debug::Log(std::string(Label) + ":customPosition[(" + Num(customPosition.x) + ", " +
               Num(customPosition.y) + ")]");
    s->Place(x, 0, w, h);
}

int AdBannerManager::ConvertDpToPx(float _size) {
    // One dp is one pixel at 160 dpi. At 420 dpi the factor is 2.625, so 320 becomes 840, and 50
    // becomes 131.25, cut to 131.
    float f = engine::platform::Screen::Dpi() / 160.f;
    Debug::Log(std::string(Label) + " - density[" + Num(density) + "] _d[" + Num(f) + "]");
    return int(f * _size);
}

// Unlike ShowBanner and HideBanner, this also saves the choice, so it holds at the next start.
void AdBannerManager::SetBannerFlag(bool _show) {
    auto* m = Find();
    if (!m) return;
    m->showBanner = _show;
    SaveData::SetInt(KeyBannerStatus, _show ? 1 : 0);
    m->Refresh();
}

void AdBannerManager::ShowBanner() {
    auto* m = Find();
    if (!m) return;
    m->showBanner = true;
    m->Show();
}

void AdBannerManager::HideBanner() {
    auto* m = Find();
    if (!m) return;
    m->showBanner = false;
    m->Hide();
}

engine::Rect AdBannerManager::GetSafeArea() {
    return engine::platform::Screen::SafeArea();
}

void AdBannerManager::SetSafeArea(engine::SceneObject* _transform, bool _setUpperBanner) {
    if (!_transform || !_transform->Rect()) return;
    auto safe = GetSafeArea();
    float w = float(engine::platform::Screen::Width()), h = float(engine::platform::Screen::Height());
    // The insets are screen pixels; the offsets are in the panel's canvas units.
    auto p = engine::ui::PlacementOf(_transform->Parent());
    // A scale of 0 or less is replaced by 1, because the insets are divided by it below.
    float sx = p.scale.x > 0 ? p.scale.x : 1, sy = p.scale.y > 0 ? p.scale.y : 1;
    // Only what of the parent lies outside the safe area is given up: a parent already kept inside it
    // (a room fitted to 16:9 on a wide phone) would otherwise lose the notch's width twice.
    engine::Rect outer = p.inCanvas ? p.ScreenRect() : engine::Rect{0, 0, w, h};
    // Each inset is clamped at 0. With a safe area starting at x = 100, a parent from 0 loses 100,
    // while a parent from 240 gives -140 and so loses nothing.
    float l = std::max(0.f, safe.x - outer.x), b = std::max(0.f, safe.y - outer.y);
    float r = std::max(0.f, outer.xMax() - safe.xMax()), t = std::max(0.f, outer.yMax() - safe.yMax());
    auto& rect = *_transform->Rect();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    float top = -t / sy - (_setUpperBanner ? BannerHeight() : 0);
    // With the anchors on the parent's corners, offsets are distances from its edges, so right and
    // top are negative. Insets of 100 pixels on both sides at scale 2 give 50 and -50.
    rect.SetOffsets({l / sx, b / sy}, {-r / sx, top});
}

void AdBannerManager::HandleLoadError(const std::string& _appId, int _errorCode) {
    Debug::Log(std::string(Label) + " - HandleLoadError appId=" + _appId +
               ", errorCode=" + std::to_string(_errorCode));
}
void AdBannerManager::HandlePlayStart(const std::string& _appId) {
    Debug::Log(std::string(Label) + " - HandlePlayStart appId=" + _appId);
}
void AdBannerManager::HandlePlayFinish(const std::string& _appId, bool /*_isVideo*/) {
    Debug::Log(std::string(Label) + " - HandlePlayFinish appId=" + _appId);
}
void AdBannerManager::HandlePlayError(const std::string& _appId, const std::string& _errorCode) {
    Debug::Log(std::string(Label) + " - HandlePlayError appId=" + _appId + ", errorCode=" + _errorCode);
}
void AdBannerManager::HandleOnClicked(const std::string& _appId) {
    Debug::Log(std::string(Label) + " - HandleOnClicked appId=" + _appId);
}

} // namespace game
