#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/Arena.h"
#include "data/Json.h"
#include "data/SaveData.h"
#include "escape/EscObject.h"

namespace game {

class EscSystem;
class EscGimmick;

// One node of the room's name tree: a scene object, its saveable component and its children by name.
// Nodes and their texts belong to the cache that built the tree, and live until it builds the next.
class EscCache {
  public:
    std::string_view name;
    std::string_view path;
    engine::Ref<EscObject> esc;
    // Children by name, in child order; none when the object has no children.
    std::unique_ptr<OrderedMap<std::string_view, EscCache*>> dic;

    // "/A/B/B" for an object B below A below the root; the root's own name for the root.
    std::string_view key() const { return key_; }
    bool existComponent() const { return static_cast<bool>(esc); }
    bool existChild() const { return static_cast<bool>(dic); }

  private:
    friend class EscSaveCache;
    // The key's text; the path and the name are its front and its end.
    std::string_view key_;
};

// The in-progress save of a room: every saveable component's state, the shown view and the music,
// written through SaveData under the keys of the escape record's group in the table of stored keys
// (data/StoredKeys.h), each save in one batch so the record is never half written.
class EscSaveCache : public engine::Component {
  public:
    static constexpr const char* Description =
        "The in-progress save of a room: every saveable component's state, the shown view and the music.";
    static constexpr const char* KeyCacheEscapeID = stored::CacheEscapeID;
    static constexpr const char* KeyCacheEscapeData = stored::CacheEscapeData;
    static constexpr const char* KeyCacheActiveView = stored::CacheEscapeActiveView;
    static constexpr const char* KeyCacheBGM = stored::CacheEscapeBGM;
    static constexpr const char* KeyCacheTime = stored::CacheEscapeTime;
    static constexpr const char* KeyCacheForceInit = stored::CacheEscapeForceInit;
    static constexpr const char* KeyCacheVersion = stored::CacheEscapeVersion;

    inline static engine::Ref<EscSaveCache> instance;
    // A resumed record's states that no object takes are named in one line, at most this many.
    static constexpr size_t MaxOrphansNamed = 20;

    bool autoSave = true;
    std::string escapeID;
    EscCache rootCache;
    JsonTree dicCache = JsonTree::object();
    engine::Ref<EscSystem> escSystem;
    bool saveFlag = false;
    std::vector<engine::Ref<EscAction>> listAction;
    std::vector<engine::Ref<EscGimmick>> listGimmick;
    bool waitAction = false;
    bool waitGimmick = false;
    std::string escapeBGM;

    // ---- class-level: each does nothing while no cache exists
    static void AutoSave();
    static void AutoSave(EscObject* _esc);
    static void AutoSave(const std::vector<EscObject*>& _escs);
    static void StartAction(EscAction* _action);
    static void EndAction(EscAction* _action);
    static void StartGimmick(EscGimmick* _gimmick);
    static void EndGimmick(EscGimmick* _gimmick);
    static void SaveBGM(const std::string& _bgmName);
    // While a component is held, what the cache records of it stays as it was when the hold began:
    // its own reports and refreshing saves leave it. A gimmick holds itself and the items it takes for
    // its effect, so that a save taken meanwhile records the room before the effect, never half of it.
    // Released with _record, the current state is recorded; without, the held one stays (the effect
    // was cut off and taken back).
    static void HoldState(EscObject* _esc);
    static void ReleaseState(EscObject* _esc, bool _record);
    static std::string GetCacheBgmName();
    static bool ExistCacheEscape();
    static bool GetCacheEscapeID(std::string& _escapeID, int64_t& _cacheTime);
    static bool IsRestartInit();
    // The player answered the home screen's delete question for the stored record of that chapter: the
    // next room that writes or deletes the record may do so without keeping it.
    static void ReleaseRecord(const std::string& _escapeID);
    // Deletes the stored record with no room loaded (one no room can load), kept aside first.
    static void DeleteRecord(const std::string& _why);

    void Initialize(const std::string& _escapeID, EscSystem* _system);
    // The room's objects renamed or moved since an older release (its save-key list's renamed lines):
    // a resumed record's state saved under an old key goes to the new one.
    void SetRenamed(std::vector<std::pair<std::string, std::string>> _renamed) {
        renamed = std::move(_renamed);
    }
    // Whether this room took a stored record back (Load).
    bool Resumed() const { return resumed_; }
    // The states of the last resumed record that found no object, by key.
    const std::vector<std::string>& Orphans() const { return orphans_; }
    void Save(bool _refresh = false);
    void SaveForceInit();
    bool Load();
    void DeleteCache();
    void StopAutoSave() { saveFlag = false; }

    // The room as a save records it, held in memory: every state, the shown view and the music.
    struct Snapshot {
        JsonTree states = JsonTree::object();
        std::string view;
        std::string bgm;
    };
    // What the room's components hold now (not what was last recorded).
    Snapshot Take() const;
    // Hands every component its state of the snapshot and shows its view, as a resume does from the
    // store; nothing is read or written there.
    void Restore(const Snapshot& _snapshot);

    // The keys a cache of that room saves (its components with a state), in tree pre-order.
    static std::vector<std::string> SavedKeys(engine::SceneObject* _room);

    using EscMap = OrderedMap<std::string_view, engine::Ref<EscObject>>;
    // key -> component, in tree pre-order. The keys are the tree's texts: good until the next Initialize.
    const EscMap& DicEsc() const { return dicEsc; }
    // Writes so far (tests and benchmarks).
    uint64_t SaveCount() const { return saveCount; }

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void Fields(engine::FieldVisitor& _v) override {
        _v("autoSave", autoSave,
           engine::FieldHint{}.Note(
               "save the escape as the player plays (a room's autoSaveOff turns it off)"));
    }

  private:
    // The tree's nodes below the root and every name, path and key of it.
    struct Tree {
        ObjectArena<EscCache> nodes;
        TextArena texts;
        void Clear() {
            nodes.Clear();
            texts.Clear();
        }
    };
    Tree tree_;
    EscMap dicEsc;
    // Component -> its first place in dicEsc: one table of pointers (open addressing), no allocation per
    // component.
    class PlaceTable {
      public:
        static constexpr size_t None = SIZE_MAX;
        void Clear() { slots_.clear(); }
        // Each component at its index in the list; one listed twice keeps its first.
        void Build(const std::vector<std::pair<std::string_view, engine::Ref<EscObject>>>& _escs);
        size_t Find(const EscObject* _esc) const;
        template <class F> void ForEachPlace(F&& _f) {
            for (auto& [esc, place] : slots_)
                if (esc) _f(place);
        }

      private:
        std::vector<std::pair<const EscObject*, size_t>> slots_;
        size_t Slot(const EscObject* _esc) const;
    };
    // Each component's first place in dicEsc, and the places of the views, which a save looks through.
    PlaceTable placeOfEsc;
    std::vector<size_t> viewPlaces;
    // Nodes of the tree that have a component.
    size_t componentCount = 0;
    // Set once this room's record was deleted (a chapter ended): nothing may write it again.
    bool recordDeleted = false;
    // Set once a stored record of another chapter was kept aside (or released) before this room's
    // first write or delete.
    bool otherRecordKept = false;
    inline static std::string releasedRecord;
    // Holds in force on each held component.
    std::unordered_map<const EscObject*, int> held_;
    // Runs in progress of each listed action and gimmick.
    std::unordered_map<const void*, int> actionRuns_, gimmickRuns_;
    uint64_t saveCount = 0;
    std::vector<std::pair<std::string, std::string>> renamed;
    std::vector<std::string> orphans_;
    bool resumed_ = false;
    std::string recordText;
    SaveData::ValueBuffers recordBuffers;

    // _components counts the nodes that have a component.
    // Fills _node for _object below _parent (none: the root), its children made in _tree.
    static void SearchEscObject(engine::SceneObject* _object, const EscCache* _parent, EscCache& _node,
                                Tree& _tree, size_t& _components);
    void RefreshDic();
    // What a walk of the tree found, in its order: each component under its key, the states to record,
    // and which components are views.
    struct Walked {
        std::vector<std::pair<std::string_view, engine::Ref<EscObject>>> escs;
        std::vector<std::pair<std::string, JsonTree>> states;
        std::vector<bool> views;
    };
    void AnalyticsEscCache(const EscCache& _node, JsonTree& _before, Walked& _walked);
    void UpdateState(EscObject* _esc);
    void RequestSave();
    EscObject* FindEsc(const std::string& _key) const;
    // The key of the view shown now, or empty.
    std::string ActiveViewKey() const;
    // Moves the states dicCache holds under renamed keys to their new keys.
    void FollowRenames();
    // Hands dicCache's states to the components, then shows the view.
    void ApplyRecord(int32_t _version, const std::string& _viewKey);
    bool CanWrite(const char* _what);
    void KeepOtherRecord();
};

} // namespace game
