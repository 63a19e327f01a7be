/*
 * Turns the events of a rewarded video service into one yes or no for each request. A load request
 * waits in callbackLoad until a HandlePrepare event answers it, and a play request waits in
 * callbackPlay until the video finishes, fails or is closed. enablePlay records that a video is
 * prepared: a successful prepare sets it and the start of a video clears it. Play uses the
 * prepared video or goes through Load first. The events must be connected before the service is
 * asked for anything, so Load and Play connect when that has not happened yet.
 */
#include "ads/AdRewardManager.h"

#include <utility>

#include "engine/core/Owned.h"
#include "engine/core/World.h"

namespace game {

namespace {
// Takes a pending request out of its field before answering it, so that it is answered at most once
// even when the answer makes a new request.
void Answer(std::function<void(bool)>& _pending, bool _result) {
    auto cb = std::exchange(_pending, nullptr);
    // An empty field is normal: when a close follows a finish, the play was already answered true
    // and the close's false goes nowhere.
    if (cb) cb(_result);
}

std::string Line(const std::string& _handler, const std::string& _appId) {
    return std::string(AdRewardManager::Label) + " - " + _handler + " appId=" + _appId;
}
std::string Line(const std::string& _handler, const std::string& _appId, const std::string& _network) {
    return Line(_handler, _appId) + ", adNetworkKey=" + _network;
}
} // namespace

engine::ads::RewardedVideoService* AdRewardManager::Service() const {
    auto* s = utility.get();
    return s && s->Available() ? s : nullptr;
}

void AdRewardManager::OnFirstFrame() {
    // Without autoInit the connection is made by Initialize or by the first request.
    if (autoInit) Connect();
}

void AdRewardManager::Initialize() {
    if (auto* m = Find()) m->Connect();
}

void AdRewardManager::Connect() {
    auto* s = Service();
    if (!s) return;
    // Set before PreLoad below, because Load calls Connect while this is false and the two would
    // call each other without end. With no service it stays false, so a later request tries again.
    connected = true;
    s->onPrepareSuccess = engine::Owned(this, [this](const std::string& _id) { HandlePrepareSuccess(_id); });
    s->onPrepareFailure =
        engine::Owned(this, [this](const std::string& _id, int _code) { HandlePrepareFailure(_id, _code); });
    s->onStartPlaying = engine::Owned(
        this, [this](const std::string& _id, const std::string& _key) { HandleStartPlaying(_id, _key); });
    s->onFinishPlaying = engine::Owned(
        this, [this](const std::string& _id, const std::string& _key) { HandleFinishPlaying(_id, _key); });
    s->onFailedPlaying = engine::Owned(
        this, [this](const std::string& _id, const std::string& _key) { HandleFailedPlaying(_id, _key); });
    s->onCloseAd = engine::Owned(
        this, [this](const std::string& _id, const std::string& _key) { HandleCloseAd(_id, _key); });
    if (preLoad) PreLoad();
}

void AdRewardManager::PreLoad() {
    Load(engine::Owned(this, [](bool _ok) { Debug::Log(std::string("Preload [") + Debug::Bool(_ok) + "]"); }),
         true);
}

void AdRewardManager::LoadAd(std::function<void(bool)> _callback) {
    if (auto* m = Instance())
        m->Load(std::move(_callback), false);
    else if (_callback)
        _callback(false);
}

void AdRewardManager::PlayAd(std::function<void(bool)> _callback) {
    if (auto* m = Instance())
        m->Play(std::move(_callback));
    else if (_callback)
        _callback(false);
}

// Answers at once when there is no service (false) or a video is already prepared (true).
// Otherwise the callback waits for HandlePrepareSuccess or HandlePrepareFailure.
void AdRewardManager::Load(std::function<void(bool)> _callback, bool _preload) {
    auto* s = Service();
    if (!s) {
        if (_callback) _callback(false);
        return;
    }
    // With preLoad, Connect starts a preload of its own, which this request then joins below.
    if (!connected) Connect();
    if (enablePlay) {
        if (_callback) _callback(true);
        return;
    }
    // Example: a preload is waiting and LoadAd comes in. The two are chained and loadIsPreload
    // becomes false, since a caller now waits. A second LoadAd then takes the other branch, and
    // the chained pair is answered false.
    auto old = std::exchange(callbackLoad, nullptr);
    if (old && (loadIsPreload || _preload)) {
        // The manager's own preload never displaces a request, nor is displaced: the load under way
        // answers both, and the preload's line is written with the real answer.
        callbackLoad = [old = std::move(old), cb = std::move(_callback)](bool _ok) {
            old(_ok);
            if (cb) cb(_ok);
        };
        old = nullptr;
        loadIsPreload = loadIsPreload && _preload;
    } else {
        callbackLoad = std::move(_callback);
        loadIsPreload = _preload;
    }
    // The callback is stored by now, so an answer given from inside this call finds it.
    s->Load();
    // A request that a newer one replaced is answered, never left waiting.
    if (old) {
        Debug::LogWarning("LoadAd: an unanswered load was replaced by a newer one");
        // Answered last, when the newer request is fully in place, because this callback may
        // itself make another request.
        old(false);
    }
}

bool AdRewardManager::LastPlayStarted() {
    auto* m = Find();
    return m && m->playStarted;
}

void AdRewardManager::Play(std::function<void(bool)> _callback) {
    // Reset before any early return, so LastPlayStarted is false for a request that showed
    // nothing.
    playStarted = false;
    auto* s = Service();
    if (!s) {
        if (_callback) _callback(false);
        return;
    }
    if (!connected) Connect();
    if (enablePlay && s->IsPrepared()) {
        // Stored before the service plays, so that an event raised during Play() has a callback to
        // answer.
        StorePlay(std::move(_callback));
        s->Play();
        return;
    }
    // The prepared video may have expired behind our back: prepare one again rather than play nothing.
    enablePlay = false;
    // enablePlay has to be cleared by now: if it were still set, Load would answer true at once
    // without asking the service for a new video.
    Load(engine::Owned(this,
                       [this, cb = std::move(_callback)](bool _ok) {
                           if (!_ok) {
                               if (cb) cb(false);
                               return;
                           }
                           // The play request is stored only once the load has succeeded; a failed
                           // load has answered it with false above.
                           StorePlay(cb);
                           if (auto* service = Service()) service->Play();
                       }),
         false);
}

// Puts the new request in the field before answering the old one with false, so a request made
// from that answer meets the current state.
void AdRewardManager::StorePlay(std::function<void(bool)> _callback) {
    auto old = std::exchange(callbackPlay, std::move(_callback));
    if (old) {
        Debug::LogWarning("PlayAd: an unanswered play was replaced by a newer one");
        old(false);
    }
}

void AdRewardManager::HandlePrepareSuccess(const std::string& _appId) {
    Debug::Log(Line("HandlePrepareSuccess", _appId));
    // The flags change before the answer, because the answer may start the video, and
    // HandleStartPlaying then clears enablePlay. Setting it afterwards would mark a used video as
    // prepared.
    enablePlay = true;
    loadIsPreload = false;
    Answer(callbackLoad, true);
}

void AdRewardManager::HandlePrepareFailure(const std::string& _appId, int _errorCode) {
    Debug::Log(Line("HandlePrepareFailure", _appId) + ", errorCode=" + std::to_string(_errorCode));
    enablePlay = false;
    loadIsPreload = false;
    Answer(callbackLoad, false);
}

void AdRewardManager::HandleStartPlaying(const std::string& _appId, const std::string& _adNetworkKey) {
    Debug::Log(Line("HandleStartPlaying", _appId, _adNetworkKey));
    // The prepared video is used up, so the next Load has to ask the service again.
    enablePlay = false;
    playStarted = true;
}

void AdRewardManager::HandleFinishPlaying(const std::string& _appId, const std::string& _adNetworkKey) {
    Debug::Log(Line("HandleFinishPlaying", _appId, _adNetworkKey));
    // The next video is not prepared here but in HandleCloseAd.
    Answer(callbackPlay, true);
}

void AdRewardManager::HandleFailedPlaying(const std::string& _appId, const std::string& _adNetworkKey) {
    Debug::Log(Line("HandleFailedPlaying", _appId, _adNetworkKey));
    // enablePlay is left as it is; the next Play also asks IsPrepared before relying on it.
    Answer(callbackPlay, false);
}

void AdRewardManager::HandleCloseAd(const std::string& _appId, const std::string& _adNetworkKey) {
    Debug::Log(Line("HandleCloseAd", _appId, _adNetworkKey));
    // Closed before its end: the reward was not earned, and the caller is waiting for its answer.
    Answer(callbackPlay, false);
    if (preLoad) PreLoad();
}

#if ESCAPE_DEVELOPMENT
void AdRewardManager::__DebugWait(std::function<void(bool)> _callback, float _wait) {
    auto* m = Instance();
    if (!m) return;
    m->StartRoutine(m->DebugWait(std::move(_callback), _wait), "DebugWait");
}

// The parameters are taken by value, so the coroutine keeps its own copies across the wait.
engine::Routine AdRewardManager::DebugWait(std::function<void(bool)> _callback, float _wait) {
    co_await engine::wait::Seconds(_wait);
    if (_callback) _callback(true);
}
#endif

} // namespace game
