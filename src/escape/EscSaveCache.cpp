#include "escape/EscSaveCache.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "data/SaveData.h"
#include "escape/EscActionView.h"
#include "escape/EscSystem.h"
#include "escape/gimmicks/EscGimmick.h"
#include "frame/GameTime.h"

namespace game {

namespace {

// Reports one run of an action or gimmick starting or ending. The list holds each once, but every run
// is counted: a timer started again while it runs stays on the list until its last run ends. Entries
// whose component is gone can never end, so they are dropped rather than left holding saves back.
template <class T>
void Report(std::vector<engine::Ref<T>>& _list, std::unordered_map<const void*, int>& _runs, bool& _wait,
            T* _item, bool _running) {
    std::erase_if(_list, [](const engine::Ref<T>& _r) { return !_r; });
    std::erase_if(_runs, [&](const auto& _entry) {
        return std::none_of(_list.begin(), _list.end(),
                            [&](const auto& _r) { return _r.get() == _entry.first; });
    });
    auto listed = std::find_if(_list.begin(), _list.end(), [&](const auto& _r) { return _r.get() == _item; });
    if (_running) {
        if (listed == _list.end()) _list.emplace_back(_item);
        ++_runs[_item];
    } else if (listed != _list.end() && --_runs[_item] <= 0) {
        _runs.erase(_item);
        _list.erase(listed);
    }
    _wait = !_list.empty();
}

// The record's values mean something only together: when one cannot be read, or the record cannot be
// loaded, the others are kept aside before a save writes over them.
const std::vector<std::string>& RecordKeys() {
    static const std::vector<std::string> keys = StoredKeysOf(StoredKey::Group::EscapeRecord);
    return keys;
}

EscSaveCache* Live() {
    return EscSaveCache::instance.get();
}

// A large room's components (and their liveness tokens) lie far apart in memory, each a cache miss: a walk
// over them asks for the ones this many places ahead, so that they arrive side by side rather than one
// after another.
constexpr size_t FetchAhead = 8;
void Fetch(const engine::Ref<EscObject>& _esc) {
    // A prefetch never faults, so a component destroyed meanwhile is harmless here.
    __builtin_prefetch(_esc.Token().get());
    __builtin_prefetch(_esc.RawUnchecked());
}

} // namespace

void EscSaveCache::OnCreate() {
    instance = this;
}

void EscSaveCache::OnDestroy() {
    if (instance.get() == this) instance.Reset(nullptr);
}

// ---- class-level

void EscSaveCache::AutoSave() {
    if (auto* cache = Live()) cache->RequestSave();
}

void EscSaveCache::AutoSave(EscObject* _esc) {
    if (auto* cache = Live()) {
        cache->UpdateState(_esc);
        cache->RequestSave();
    }
}

void EscSaveCache::AutoSave(const std::vector<EscObject*>& _escs) {
    if (auto* cache = Live()) {
        for (auto* esc : _escs)
            cache->UpdateState(esc);
        cache->RequestSave();
    }
}

void EscSaveCache::StartAction(EscAction* _action) {
    if (auto* cache = Live()) Report(cache->listAction, cache->actionRuns_, cache->waitAction, _action, true);
}

void EscSaveCache::EndAction(EscAction* _action) {
    if (auto* cache = Live())
        Report(cache->listAction, cache->actionRuns_, cache->waitAction, _action, false);
}

void EscSaveCache::StartGimmick(EscGimmick* _gimmick) {
    if (auto* cache = Live())
        Report(cache->listGimmick, cache->gimmickRuns_, cache->waitGimmick, _gimmick, true);
}

void EscSaveCache::EndGimmick(EscGimmick* _gimmick) {
    if (auto* cache = Live())
        Report(cache->listGimmick, cache->gimmickRuns_, cache->waitGimmick, _gimmick, false);
}

void EscSaveCache::HoldState(EscObject* _esc) {
    if (auto* cache = Live(); cache && _esc) ++cache->held_[_esc];
}

void EscSaveCache::ReleaseState(EscObject* _esc, bool _record) {
    auto* cache = Live();
    if (!cache || !_esc) return;
    auto it = cache->held_.find(_esc);
    if (it == cache->held_.end()) return;
    if (--it->second > 0) return;
    cache->held_.erase(it);
    if (_record) cache->UpdateState(_esc);
}

void EscSaveCache::SaveBGM(const std::string& _bgmName) {
    if (auto* cache = Live()) cache->escapeBGM = _bgmName;
}

std::string EscSaveCache::GetCacheBgmName() {
    auto* cache = Live();
    return cache ? cache->escapeBGM : std::string();
}

bool EscSaveCache::ExistCacheEscape() {
    return SaveData::ExistKey(KeyCacheEscapeID) && SaveData::ExistKey(KeyCacheTime);
}

bool EscSaveCache::GetCacheEscapeID(std::string& _escapeID, int64_t& _cacheTime) {
    if (!ExistCacheEscape()) {
        _escapeID.clear();
        _cacheTime = -1;
        return false;
    }
    _escapeID = SaveData::GetString(KeyCacheEscapeID);
    _cacheTime = SaveData::GetLong(KeyCacheTime, 0);
    return true;
}

bool EscSaveCache::IsRestartInit() {
    return SaveData::GetBool(KeyCacheForceInit);
}

void EscSaveCache::ReleaseRecord(const std::string& _escapeID) {
    releasedRecord = _escapeID;
}

void EscSaveCache::DeleteRecord(const std::string& _why) {
    SaveData::Batch batch;
    SaveData::KeepAsideTogether(RecordKeys(), _why);
    for (const auto& key : RecordKeys())
        SaveData::DeleteKey(key);
}

// ---- the tree and the maps

void EscSaveCache::Initialize(const std::string& _escapeID, EscSystem* _system) {
    escapeID = _escapeID;
    escSystem.Reset(_system);
    recordDeleted = false;
    otherRecordKept = false;
    dicCache = JsonTree::object();
    // The keys of dicEsc are the tree's texts: the map goes first.
    dicEsc.clear();
    placeOfEsc.Clear();
    viewPlaces.clear();
    // The old tree goes before the new one is built, so that the new one takes its memory.
    rootCache = EscCache();
    tree_.Clear();
    if (!_system) return;
    componentCount = 0;
    SearchEscObject(_system->Object(), nullptr, rootCache, tree_, componentCount);
    RefreshDic();
    if (_system->autoSaveOff) autoSave = false;
}

void EscSaveCache::SearchEscObject(engine::SceneObject* _object, const EscCache* _parent, EscCache& _node,
                                   Tree& _tree, size_t& _components) {
    const std::string& name = _object->Name();
    // One text holds the node's path and its key: "<parent's path>/<name>/<name>"; the root's is its name.
    if (_parent) {
        _node.key_ = _tree.texts.Join({_parent->path, "/", name, "/", name});
        _node.path = _node.key_.substr(0, _parent->path.size() + 1 + name.size());
    } else {
        _node.key_ = _tree.texts.Join({name});
    }
    _node.name = _node.key_.substr(_node.key_.size() - name.size());
    _node.esc.Reset(_object->GetComponent<EscObject>());
    if (_node.esc) ++_components;
    if (_object->ChildCount() == 0) return;
    _node.dic = std::make_unique<OrderedMap<std::string_view, EscCache*>>();
    _node.dic->reserve(_object->ChildCount());
    for (auto* child : _object->Children()) {
        if (child->IsDestroyed()) continue;
        EscCache* built = _tree.nodes.Make();
        SearchEscObject(child, &_node, *built, _tree, _components);
        auto [entry, fresh] = _node.dic->emplace(built->name, built);
        if (!fresh) {
            Debug::LogWarning("please rename object. exist same name child. [" + std::string(built->path) +
                              "]");
            entry->second = built;
        }
    }
}

void EscSaveCache::RefreshDic() {
    dicEsc.clear();
    viewPlaces.clear();
    // A held component keeps the state recorded before its hold.
    JsonTree before = held_.empty() ? JsonTree() : std::move(dicCache);
    dicCache = JsonTree::object();
    // The walk lists the members first and the maps take them all at once: a room's maps are far larger
    // than the processor's caches, and a map's table probed member by member would cost a miss each.
    Walked walked;
    walked.escs.reserve(componentCount);
    walked.states.reserve(componentCount);
    walked.views.reserve(componentCount);
    AnalyticsEscCache(rootCache, before, walked);
    placeOfEsc.Build(walked.escs);
    std::vector<size_t> places;
    dicEsc.assign_each(walked.escs.begin(), walked.escs.end(), &places);
    dicCache.get_ref<JsonTree::object_t&>().assign_each(walked.states.begin(), walked.states.end());
    const bool twins = dicEsc.size() != places.size();
    if (twins) placeOfEsc.ForEachPlace([&](size_t& _place) { _place = places[_place]; });
    // Looked for once here rather than on every save; a component replaced under a twin key counts as
    // what it is now.
    if (!twins) {
        for (size_t i = 0; i < walked.views.size(); ++i)
            if (walked.views[i]) viewPlaces.push_back(i);
        return;
    }
    std::vector<bool> isView(dicEsc.size());
    for (size_t i = 0; i < places.size(); ++i)
        isView[places[i]] = walked.views[i];
    for (size_t i = 0; i < isView.size(); ++i)
        if (isView[i]) viewPlaces.push_back(i);
}

void EscSaveCache::AnalyticsEscCache(const EscCache& _node, JsonTree& _before, Walked& _walked) {
    if (auto* esc = _node.esc.get()) {
        const std::string_view key = _node.key();
        _walked.views.push_back(dynamic_cast<EscActionView*>(esc) != nullptr);
        if (!held_.empty() && held_.count(esc)) {
            if (auto was = _before.find(key); was != _before.end())
                _walked.states.emplace_back(key, std::move(*was));
        } else {
            StateValue state = esc->GetState();
            if (!state.is_null()) _walked.states.emplace_back(key, std::move(state));
        }
        _walked.escs.emplace_back(key, esc);
    }
    if (_node.dic) {
        for (const auto& [name, child] : *_node.dic)
            AnalyticsEscCache(*child, _before, _walked);
    }
}

std::vector<std::string> EscSaveCache::SavedKeys(engine::SceneObject* _room) {
    std::vector<std::string> keys;
    if (!_room) return keys;
    std::unordered_set<std::string_view> listed;
    size_t components = 0;
    Tree tree;
    EscCache root;
    SearchEscObject(_room, nullptr, root, tree, components);
    // The same walk as the maps': the node's own component before its children, in child order.
    std::vector<const EscCache*> stack{&root};
    while (!stack.empty()) {
        const EscCache* node = stack.back();
        stack.pop_back();
        if (auto* esc = node->esc.get(); esc && !esc->GetState().is_null()) {
            const std::string_view key = node->key();
            if (listed.insert(key).second) keys.emplace_back(key);
        }
        if (node->dic)
            for (auto it = node->dic->end(); it != node->dic->begin();)
                stack.push_back((--it)->second);
    }
    return keys;
}

// ---- the table of places

size_t EscSaveCache::PlaceTable::Slot(const EscObject* _esc) const {
    // Fibonacci hashing of the address (its low bits are the same for every component).
    const size_t mask = slots_.size() - 1;
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(_esc)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

void EscSaveCache::PlaceTable::Build(
    const std::vector<std::pair<std::string_view, engine::Ref<EscObject>>>& _escs) {
    // At most half full.
    size_t n = 16;
    while (n < 2 * _escs.size())
        n *= 2;
    slots_.assign(n, {nullptr, 0});
    const size_t mask = n - 1;
    // A large room's table is larger than the processor's caches: slots are fetched a few entries ahead.
    constexpr size_t Ahead = 16;
    for (size_t i = 0; i < _escs.size(); ++i) {
        if (i + Ahead < _escs.size())
            __builtin_prefetch(&slots_[Slot(_escs[i + Ahead].second.RawUnchecked())], 1);
        const EscObject* esc = _escs[i].second.RawUnchecked();
        for (size_t s = Slot(esc);; s = (s + 1) & mask) {
            if (slots_[s].first == esc) break;
            if (!slots_[s].first) {
                slots_[s] = {esc, i};
                break;
            }
        }
    }
}

size_t EscSaveCache::PlaceTable::Find(const EscObject* _esc) const {
    if (slots_.empty()) return None;
    const size_t mask = slots_.size() - 1;
    for (size_t s = Slot(_esc);; s = (s + 1) & mask) {
        if (slots_[s].first == _esc) return slots_[s].second;
        if (!slots_[s].first) return None;
    }
}

EscObject* EscSaveCache::FindEsc(const std::string& _key) const {
    auto it = dicEsc.find(_key);
    return it == dicEsc.end() ? nullptr : it->second.get();
}

void EscSaveCache::UpdateState(EscObject* _esc) {
    if (!held_.empty() && held_.count(_esc)) return;
    const size_t place = placeOfEsc.Find(_esc);
    if (place == PlaceTable::None) return;
    // Only components that had a state when the map was built or loaded are saved.
    auto entry = dicCache.find(dicEsc.begin()[long(place)].first);
    if (entry != dicCache.end()) *entry = _esc->GetState();
}

void EscSaveCache::RequestSave() {
    if (autoSave && !recordDeleted) saveFlag = true;
}

void EscSaveCache::OnUpdate() {
    if (saveFlag && !waitAction && !waitGimmick) {
        Save(false);
        saveFlag = false;
    }
}

// ---- the record

bool EscSaveCache::CanWrite(const char* _what) {
    if (!escSystem) return false;
    if (escapeID.empty()) {
        Debug::LogWarning("can't save escapeID is empty");
        return false;
    }
    if (recordDeleted) {
        Debug::LogWarning(std::string("can't ") + _what + ", the record of this escape was deleted. [" +
                          escapeID + "]");
        return false;
    }
    return true;
}

// Only one record is stored: a room that writes or deletes it while it is another chapter's (the opening
// played again by itself over a chapter in progress) keeps that one aside first, unless the player
// just chose to delete it.
void EscSaveCache::KeepOtherRecord() {
    if (otherRecordKept) return;
    otherRecordKept = true;
    if (!SaveData::ExistKey(KeyCacheEscapeID)) return;
    const std::string stored = SaveData::GetString(KeyCacheEscapeID);
    // An ID that cannot be read kept its record aside as it failed.
    if (stored.empty() || stored == escapeID) return;
    if (stored == releasedRecord) {
        releasedRecord.clear();
        return;
    }
    Debug::LogWarning("the record of another chapter is kept before it is replaced. [" + stored + "] by [" +
                      escapeID + "]");
    SaveData::KeepAsideTogether(RecordKeys(), "the record of [" + stored + "], replaced");
}

void EscSaveCache::Save(bool _refresh) {
    if (!CanWrite("save")) return;
    SaveData::Batch batch;
    KeepOtherRecord();
    if (_refresh) RefreshDic();
    SaveData::SetString(KeyCacheEscapeID, escapeID);
    // The record's text, cipher and hex are as large as the room: their room is kept from save to save.
    Json::Write(dicCache, recordText);
    SaveData::SetString(KeyCacheEscapeData, recordText, recordBuffers);
    SaveData::SetLong(KeyCacheTime, GameTime::UnixTime());
    if (std::string view = ActiveViewKey(); !view.empty()) SaveData::SetString(KeyCacheActiveView, view);
    // An empty name stores nothing, which would leave an earlier save's music beside this save's data.
    if (escapeBGM.empty())
        SaveData::DeleteKey(KeyCacheBGM);
    else
        SaveData::SetString(KeyCacheBGM, escapeBGM);
    SaveData::DeleteKey(KeyCacheForceInit);
    // A record of the first version carries none (as every record did before versions).
    if (StateVisitor::RecordVersion > 1)
        SaveData::SetInt(KeyCacheVersion, StateVisitor::RecordVersion);
    else
        SaveData::DeleteKey(KeyCacheVersion);
    ++saveCount;
}

void EscSaveCache::SaveForceInit() {
    if (!CanWrite("mark the restart")) return;
    SaveData::Batch batch;
    KeepOtherRecord();
    SaveData::SetString(KeyCacheEscapeID, escapeID);
    SaveData::SetLong(KeyCacheTime, GameTime::UnixTime());
    SaveData::SetBool(KeyCacheForceInit, true);
    SaveData::DeleteKey(KeyCacheEscapeData);
    SaveData::DeleteKey(KeyCacheActiveView);
    SaveData::DeleteKey(KeyCacheVersion);
    ++saveCount;
}

bool EscSaveCache::Load() {
    if (!escSystem) return false;
    if (escapeID.empty()) {
        Debug::LogWarning("can't save escapeID is empty");
        return false;
    }
    // A record this room does not load is written over by its first save: it is kept aside first.
    const std::string storedID = SaveData::GetString(KeyCacheEscapeID);
    if (storedID != escapeID) {
        Debug::LogWarning("other save data. [" + storedID + "] vs [" + escapeID + "]");
        SaveData::KeepAsideTogether(RecordKeys(), "the record of [" + storedID + "]");
        otherRecordKept = true;
        return false;
    }
    const std::string text = SaveData::GetString(KeyCacheEscapeData);
    if (text.empty()) {
        Debug::LogWarning("no save data");
        SaveData::KeepAsideTogether(RecordKeys(), "a record without data");
        return false;
    }
    // The record holds about as many states as the room has components.
    auto decoded = Json::Parse(text, componentCount);
    if (!decoded || !decoded->is_object()) {
        Debug::LogError("save data is damaged, the escape starts anew. [" + escapeID + "]");
        SaveData::KeepAsideTogether(RecordKeys(), "not a JSON object");
        return false;
    }
    const int32_t version = SaveData::GetInt(KeyCacheVersion, 1);
    if (version < 1 || version > StateVisitor::RecordVersion) {
        Debug::LogError("save data of version [" + std::to_string(version) +
                        "] this build can't read, the escape starts anew. [" + escapeID + "]");
        SaveData::KeepAsideTogether(RecordKeys(), "a record of version " + std::to_string(version));
        return false;
    }
    dicCache = std::move(*decoded);
    FollowRenames();
    std::string viewKey = SaveData::GetString(KeyCacheActiveView);
    for (const auto& [from, to] : renamed)
        if (viewKey == from && FindEsc(to)) viewKey = to;
    ApplyRecord(version, viewKey);
    escapeBGM = SaveData::GetString(KeyCacheBGM);
    resumed_ = true;
    return true;
}

void EscSaveCache::FollowRenames() {
    for (const auto& [from, to] : renamed) {
        auto old = dicCache.find(from);
        // Only a state no object takes any more, to an object that has none saved of its own.
        if (old == dicCache.end() || FindEsc(from) || !FindEsc(to) || dicCache.contains(to)) continue;
        JsonTree state = std::move(*old);
        dicCache.erase(old);
        dicCache[to] = std::move(state);
        Debug::Log("saved state renamed. [" + from + "] -> [" + to + "]");
    }
}

void EscSaveCache::ApplyRecord(int32_t _version, const std::string& _viewKey) {
    // States no object of this room takes (an object renamed or moved since the save) stay in the record,
    // but the room may not be finishable without them: said once, naming them all.
    std::string orphans;
    size_t orphanCount = 0;
    orphans_.clear();
    // Where each state's component is in dicEsc (none: dicEsc's size), found before any is touched, so
    // that components are fetched ahead of their turn.
    const auto& states = dicCache.get_ref<const JsonTree::object_t&>();
    std::vector<size_t> places;
    places.reserve(states.size());
    for (const auto& [key, state] : states)
        places.push_back(size_t(dicEsc.find(key) - dicEsc.begin()));
    for (size_t i = 0; i < places.size() && i < states.size(); ++i) {
        if (i + FetchAhead < places.size() && places[i + FetchAhead] < dicEsc.size())
            Fetch(dicEsc.begin()[long(places[i + FetchAhead])].second);
        const auto& [key, state] = states.begin()[long(i)];
        EscObject* esc = places[i] < dicEsc.size() ? dicEsc.begin()[long(places[i])].second.get() : nullptr;
        if (esc) {
            esc->SetState(state, _version);
        } else {
            orphans_.push_back(key);
            if (++orphanCount <= MaxOrphansNamed) orphans += (orphans.empty() ? "" : ", ") + key;
        }
    }
    if (orphanCount > 0) {
        if (orphanCount > MaxOrphansNamed)
            orphans += ", and " + std::to_string(orphanCount - MaxOrphansNamed) + " more";
        Debug::LogWarning("saved states found no object in this room. [" + escapeID + "] " +
                          std::to_string(orphanCount) + ": " + orphans);
    }
    // Once every state is back (a display may follow gimmicks restored after it), each shows its own.
    for (size_t i = 0; i < dicEsc.size(); ++i) {
        if (i + FetchAhead < dicEsc.size()) Fetch(dicEsc.begin()[long(i + FetchAhead)].second);
        if (auto* e = dicEsc.begin()[long(i)].second.get()) e->OnStateRestored();
    }
    if (auto* view = dynamic_cast<EscActionView*>(FindEsc(_viewKey))) view->Execute();
}

std::string EscSaveCache::ActiveViewKey() const {
    for (size_t place : viewPlaces) {
        const auto& [key, esc] = dicEsc.begin()[long(place)];
        auto* view = static_cast<EscActionView*>(esc.get());
        if (view && view->Object()->ActiveSelf()) return std::string(key);
    }
    return {};
}

EscSaveCache::Snapshot EscSaveCache::Take() const {
    Snapshot s;
    auto& states = s.states.get_ref<JsonTree::object_t&>();
    for (const auto& [key, esc] : dicEsc) {
        auto* e = esc.get();
        if (!e || dicCache.find(key) == dicCache.end()) continue;
        states.emplace(key, e->GetState());
    }
    s.view = ActiveViewKey();
    s.bgm = escapeBGM;
    return s;
}

void EscSaveCache::Restore(const Snapshot& _snapshot) {
    dicCache = _snapshot.states;
    ApplyRecord(StateVisitor::RecordVersion, _snapshot.view);
    escapeBGM = _snapshot.bgm;
}

void EscSaveCache::DeleteCache() {
    SaveData::Batch batch;
    KeepOtherRecord();
    for (const auto& key : RecordKeys())
        SaveData::DeleteKey(key);
    saveFlag = false;
    recordDeleted = true;
}

} // namespace game
