#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/Json.h"
#include "data/SaveWorld.h"
#include "engine/platform/Device.h"
#include "escape/EscItem.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"
#include "frame/Debug.h"

namespace gimmicktest {

// An action that counts its runs, and when it ran on the game clock.
class Count : public game::EscAction {
  public:
    int runs = 0;
    double lastAt = -1;
    void Execute() override {
        ++runs;
        lastAt = engine::World::Current().GetTime().time;
    }
};

// A room with two views, a touch blocker, an item bar (a single key, two counted coins, a gem not held
// yet), the items' close-up and counting actions; the gimmicks under test go into the first view.
// Things outside the views (always shown) go under Room/Panel.
inline std::string GimmickRoomYaml(const std::string& _view1Children, const std::string& _panelChildren) {
    std::string yaml = R"(
- name: Stage
  components: [{type: Canvas}, {type: CanvasScaler}]
  children:
    - name: Room
      rect: {stretch: true}
      components:
        - {type: EscSystem, id: room, escapeID: "gim", itemDialog: "#dialog", blockTouch: "Stage/Room/Block", gimmickVibrate: true, notInitialize: true}
      children:
        - name: Views
          rect: {stretch: true}
          children:
            - name: View1
              rect: {stretch: true}
              components: [{type: EscActionView, id: view1}]
              children:
)" + _view1Children + R"(
            - name: View2
              rect: {stretch: true}
              active: false
              components: [{type: EscActionView, id: view2}]
        - name: Panel
          rect: {stretch: true}
          children:
)" + _panelChildren + R"(
        - name: Items
          rect: {stretch: true}
          children:
            - {name: Key, rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [100, 100], sizeDelta: [100, 100]}, components: [{type: Image}, {type: EscItem, id: key, count: 1}]}
            - name: Coin
              rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [300, 100], sizeDelta: [100, 100]}
              components: [{type: Image}, {type: EscItem, id: coin, count: 2, text: "#coinCount"}]
              children:
                - {name: Count, components: [{type: Text, id: coinCount}]}
            - {name: Gem, rect: {anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [500, 100], sizeDelta: [100, 100]}, components: [{type: Image}, {type: EscItem, id: gem}]}
        - name: Actions
          children:
            - {name: Solved, components: [{type: Count, id: solved}]}
            - {name: Miss, components: [{type: Count, id: miss}]}
            - {name: Again, components: [{type: Count, id: again}]}
        - name: Block
          active: false
          rect: {stretch: true}
          components: [{type: NullImage}]
    - name: ItemDialog
      rect: {stretch: true}
      components:
        - {type: EscItemDialog, id: dialog, panel: "Stage/ItemDialog/Panel", bezel: "#bezel"}
      children:
        - {name: Bezel, rect: {stretch: true}, components: [{type: Image, id: bezel}]}
        - {name: Panel, rect: {stretch: true}}
- name: Cache
  components: [{type: EscSaveCache}]
# A sound manager without sounds: each effect asked for leaves its name in the log.
- name: Sounds
  components: [{type: AudioManager}]
  children:
    - {name: SE}
    - {name: Instance}
)";
    return yaml;
}

class GimmickRoom : public ::testing::Test {
  protected:
    void Build(const std::string& _view1Children,
               const std::string& _panelChildren = "            - {name: Empty}") {
        world = std::make_unique<test::SaveWorld>(
            GimmickRoomYaml(_view1Children, _panelChildren),
            [](test::TestWorld& _tw) { _tw.content().Registry().Register<Count>(); });
        for (auto& e : tw().Errors())
            ADD_FAILURE() << e.Text();
        room = game::EscSystem::instance.get();
        ASSERT_NE(room, nullptr);
        cache = game::EscSaveCache::instance.get();
        cache->Initialize("gim", room);
        tw().Step();
        // A shake left over from an earlier test would read as a vibration.
        engine::platform::Device::Advance(1.0);
    }
    // A new run on the same saved data, its room resumed from the saved record.
    bool RestartAndResume() {
        world->Restart();
        room = game::EscSystem::instance.get();
        cache = game::EscSaveCache::instance.get();
        if (!room || !cache) return false;
        cache->Initialize("gim", room);
        return cache->Load();
    }
    test::TestWorld& tw() { return world->tw(); }
    template <class T> T* At(const std::string& _path) {
        return tw().Get<T>("Stage/Room/Views/View1/" + _path);
    }
    template <class T> T* OnPanel(const std::string& _path) {
        return tw().Get<T>("Stage/Room/Panel/" + _path);
    }
    engine::SceneObject* Obj(const std::string& _path) {
        return tw().Find("Stage/Room/Views/View1/" + _path);
    }
    bool Shown(const std::string& _path) { return Obj(_path)->ActiveSelf(); }
    game::EscItem* Item(const std::string& _name) {
        return tw().Get<game::EscItem>("Stage/Room/Items/" + _name);
    }
    Count* Action(const std::string& _name) { return tw().Get<Count>("Stage/Room/Actions/" + _name); }
    bool Blocked() { return tw().Find("Stage/Room/Block")->ActiveSelf(); }
    bool Running() { return !cache->listGimmick.empty(); }
    double Now() { return tw()->GetTime().time; }
    // Selects one item of the bar, as a tap on it does.
    void Select(const std::string& _name) {
        for (auto& it : room->items)
            it->selected = false;
        Item(_name)->selected = true;
    }
    // The effect was asked for that many times (seen in the log of development builds).
    void ExpectPlayed(const std::string& _se, size_t _times) {
        if (game::Debug::IsEnable()) {
            EXPECT_EQ(tw().CountLines("failed: play se " + _se), _times) << _se;
        }
    }
    bool Vibrated() { return engine::platform::Device::ShakeOffset() != engine::Vec2(0, 0); }
    // The state written for a component of the first view (or of the panel), as the store holds it.
    game::StateValue Saved(const std::string& _name, const std::string& _under = "/Views/View1/") {
        auto stored =
            game::Json::Parse(game::SaveData::GetString(game::EscSaveCache::KeyCacheEscapeData, "{}"));
        std::string key = _under + _name + "/" + _name;
        return stored && stored->contains(key) ? (*stored)[key] : game::StateValue();
    }

    std::unique_ptr<test::SaveWorld> world;
    game::EscSystem* room = nullptr;
    game::EscSaveCache* cache = nullptr;
};

} // namespace gimmicktest
