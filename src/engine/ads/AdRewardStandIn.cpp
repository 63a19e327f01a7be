#include "engine/ads/AdRewardStandIn.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine::ads {

bool AdRewardStandIn::Available() const {
    return AdSettings::Mode() != AdMode::None;
}

void AdRewardStandIn::OnCreate() {
    ShowOverlay(false);
}

void AdRewardStandIn::ShowOverlay(bool _show) {
    if (auto* o = overlay.get()) o->SetActive(_show);
}

void AdRewardStandIn::SetCountdown(const std::string& _text) {
    if (auto* t = countdown.get()) t->text = _text;
}

bool AdRewardStandIn::IsShown() const {
    auto* o = overlay.get();
    return o && o->ActiveInHierarchy();
}

void AdRewardStandIn::Load() {
    ++loads;
    // A request while one is under way is the same request: one answer comes for both.
    if (loading || prepared) {
        if (prepared && onPrepareSuccess) onPrepareSuccess(AppId);
        return;
    }
    loading = true;
    StartRoutine(LoadRoutine(), "Load");
}

engine::Routine AdRewardStandIn::LoadRoutine() {
    co_await engine::wait::Seconds(LoadSeconds);
    loading = false;
    if (AdSettings::Mode() == AdMode::Fail) {
        prepared = false;
        if (onPrepareFailure) onPrepareFailure(AppId, LoadErrorCode);
    } else {
        prepared = true;
        if (onPrepareSuccess) onPrepareSuccess(AppId);
    }
}

void AdRewardStandIn::Play() {
    ++plays;
    // Nothing prepared, a video already up, or the setting says showing fails: the failure comes as an
    // event a frame later, as a network's would, never inside the call.
    if (!prepared || playing || AdSettings::Mode() == AdMode::PlayFail) {
        prepared = false;
        StartRoutine(FailRoutine(), "Fail");
        return;
    }
    prepared = false;
    playing = true;
    ShowOverlay(true);
    StartRoutine(PlayRoutine(AdSettings::VideoSeconds()), "Play");
}

engine::Routine AdRewardStandIn::FailRoutine() {
    co_await engine::wait::NextFrame();
    if (onFailedPlaying) onFailedPlaying(AppId, NetworkKey);
}

engine::Routine AdRewardStandIn::PlayRoutine(double _seconds) {
    if (onStartPlaying) onStartPlaying(AppId, NetworkKey);
    // A player who closes early is played by the setting: the video goes away halfway through.
    bool abandon = AdSettings::Mode() == AdMode::Abandon;
    double start = GetWorld().GetTime().time;
    double end = start + (abandon ? _seconds / 2 : _seconds);
    for (;;) {
        double now = GetWorld().GetTime().time;
        double left = start + _seconds - now;
        if (now >= end) break;
        SetCountdown("あと " + std::to_string(int(std::ceil(left))) + " 秒");
        co_await engine::wait::NextFrame();
    }
    if (abandon) {
        Closed();
        co_return;
    }
    SetCountdown("報酬を獲得しました");
    if (onFinishPlaying) onFinishPlaying(AppId, NetworkKey);
}

void AdRewardStandIn::OnClickClose() {
    if (!playing) return;
    StopRoutine("Play");
    Closed();
}

void AdRewardStandIn::Closed() {
    playing = false;
    ShowOverlay(false);
    if (onCloseAd) onCloseAd(AppId, NetworkKey);
}

} // namespace engine::ads
