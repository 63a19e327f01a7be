/*
 * Checks that each registered EscObject type that declares saved state can write it, read it back
 * in a new run and survive damaged input. The cases come from the types' own descriptions: a
 * describing visitor lists the members, a room is generated with one object per type, and values
 * are made from each member's kind, range and fallback. A newly registered saveable type is
 * therefore tested without editing the tests. The fixture holds the world and its save cache, and
 * the cache has to be bound again after each restart.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Json.h"
#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"

using namespace game;

namespace {

// What each saveable type needs around it so that its state has room to vary (list-sized ranges).
const std::map<std::string, std::string> kFixtures = {
    {"EscActionSequence", R"(seqActions: ["#noop", "#noop", "#noop"])"},
    {"EscActionDisp", "mode: Switch"},
    {"EscGimmickUseItem", R"(answerItems: [{item: "#a"}, {item: "#b"}])"},
    {"EscGimmickToggleItem", R"(enableItems: [{item: "#a"}, {item: "#b", answer: true}])"},
    {"EscTalkLog", R"(logData: [{title: "t"}, {title: "u"}])"},
};

// Every registered type whose component saves a state.
std::vector<std::string> SaveableTypes(test::TestWorld& _tw) {
    // Each type is created on its own, outside any room, and asked for its members. Types that are
    // no EscObject, or that declare no members, are left out.
    std::vector<std::string> out;
    for (const auto& name : _tw.content().Registry().TypeNames()) {
        auto made = _tw.content().Registry().Create(name);
        auto* esc = dynamic_cast<EscObject*>(made.get());
        if (!esc) continue;
        auto describe = StateVisitor::Describer();
        esc->State(describe);
        if (!describe.Members().empty()) out.push_back(name);
    }
    return out;
}

// A room holding one object of every saveable type (named after it) and two items they can use.
std::string RoomOf(const std::vector<std::string>& _types) {
    // The type's name is also the object's name, which gives the path Room/Things/TYPE that Thing
    // looks up and the saved key /Things/TYPE/TYPE. The eight spaces in front of each generated
    // line keep it a child of Things.
    std::string yaml = R"(
- name: Room
  components: [{type: EscSystem, escapeID: "every"}]
  children:
    - {name: Noop, components: [{type: EscAction, id: noop}]}
    - {name: A, components: [{type: EscItem, id: a, count: 1}]}
    - {name: B, components: [{type: EscItem, id: b, count: 1}]}
    - name: Things
      children:
)";
    for (const auto& type : _types) {
        auto fixture = kFixtures.find(type);
        yaml += "        - {name: " + type + ", components: [{type: " + type +
                (fixture == kFixtures.end() ? "" : ", " + fixture->second) + "}]}\n";
    }
    return yaml + R"(
- name: Cache
  components: [{type: EscSaveCache}]
)";
}

// A member's name in a saved map: the first record's, for a member of a list of records.
std::string Key(const StateVisitor::Member& _m) {
    std::string name = _m.name;
    // Only the {i} placeholder is filled in, so a name such as a{i}b becomes a0b; other names pass
    // unchanged.
    if (auto at = name.find("{i}"); _m.perRecord && at != std::string::npos) name.replace(at, 3, "0");
    return name;
}

// A state made of one value per declared member: the fallbacks, or values other than the fallbacks.
StateValue Made(const std::vector<StateVisitor::Member>& _members, bool _varied) {
    auto value = [&](const StateVisitor::Member& _m) -> StateValue {
        if (!_varied) return _m.fallback;
        switch (_m.kind) {
        case StateVisitor::Kind::Bool:
            return !_m.fallback.get<bool>();
        case StateVisitor::Kind::Int:
            // The maximum is used unless it is the fallback itself, then the minimum. With range 0
            // to 2, fallback 0 gives 2 and fallback 2 gives 0. A range of one value could not
            // differ, hence the lists in kFixtures.
            return _m.fallback.get<int64_t>() == _m.max ? _m.min : _m.max;
        case StateVisitor::Kind::Indices: {
            StateValue all = StateValue::array();
            // The maximum is itself a valid index, so the bound is inclusive: a maximum of 2 gives
            // [0, 1, 2].
            for (int64_t i = 0; i <= _m.max; ++i)
                all.push_back(i);
            return all;
        }
        case StateVisitor::Kind::Integers:
            return StateValue::array({_m.min, _m.max});
        }
        return nullptr;
    };
    // A single member without a name means the state is the bare value, not a map with one entry.
    if (_members.size() == 1 && _members[0].name.empty()) return value(_members[0]);
    StateValue map = StateValue::object();
    for (const auto& m : _members)
        map[Key(m)] = value(m);
    return map;
}

// Runs each test in a fresh world whose room holds all saveable types.
class SavedState : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<test::SaveWorld>();
        // The registry of the first world has to be read before the room's text can be made; the
        // restart then comes before Bind, which takes the instances of the new run.
        types = SaveableTypes(world->tw());
        world->SetExtra(RoomOf(types));
        world->Restart();
        Bind();
    }
    void Bind() {
        cache = EscSaveCache::instance.get();
        ASSERT_NE(cache, nullptr);
        cache->Initialize("every", EscSystem::instance.get());
    }
    EscObject* Thing(const std::string& _type) { return (*world)->Get<EscObject>("Room/Things/" + _type); }
    // Runs the same State method that lists members for SaveableTypes, here on the live object, so
    // ranges reflect its fixture's lists.
    std::vector<StateVisitor::Member> Describe(EscObject* _esc) {
        auto d = StateVisitor::Describer();
        _esc->State(d);
        return d.Members();
    }

    std::unique_ptr<test::SaveWorld> world;
    std::vector<std::string> types;
    EscSaveCache* cache = nullptr;
};

TEST_F(SavedState, EveryTypeWritesWhatItReadsBackInANewRun) {
    // The saveable kinds of a room are all here (a new one joins by being registered).
    for (const char* type : {"EscToggle", "EscItem", "EscActionSequence", "EscActionOnce", "EscActionTimer",
                             "EscActionDisp", "EscGimmick", "EscGimmickGetItem", "EscGimmickUseItem",
                             "EscGimmickToggleItem", "EscGimmickSwitch", "EscGimmickSignal"})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;

    // Values away from the fallbacks are restored first, otherwise a member that is never saved
    // would come back as its default and go unnoticed.
    for (const auto& type : types)
        Thing(type)->Restore(Made(Describe(Thing(type)), true));
    cache->Save(true);
    const std::string written = SaveData::GetString(EscSaveCache::KeyCacheEscapeData);
    auto parsed = Json::Parse(written);
    ASSERT_TRUE(parsed);
    for (const auto& type : types)
        EXPECT_TRUE(parsed->contains("/Things/" + type + "/" + type)) << type;

    world->Restart();
    Bind();
    ASSERT_TRUE(cache->Load());
    cache->Save(true);
    // Saving again after the load must give the same text, so a member lost or changed on either
    // the write or the read shows up here.
    EXPECT_EQ(SaveData::GetString(EscSaveCache::KeyCacheEscapeData), written);
}

TEST_F(SavedState, ADamagedValueReadsAsItsDefaultAndSaysSo) {
    // Wrong kinds, numbers out of range and a fraction type far beyond 64 bits. None is a Bool, so
    // Bool members need no exemption below.
    const StateValue damages[] = {nullptr, "text", StateValue::array({1}), StateValue::object({{"a", 1}}),
                                  1e30,    -5,     int64_t(99999999999),   StateValue::array({99, -1})};
    for (const auto& type : types) {
        auto* thing = Thing(type);
        const auto members = Describe(thing);
        const StateValue fallbacks = Made(members, false);
        thing->Restore(fallbacks);
        // The expectation is what the object reports after reading its fallbacks, so any form it
        // gives them is the same on both sides of the comparison.
        const StateValue expected = thing->GetState();
        for (size_t m = 0; m < members.size(); ++m) {
            for (const auto& damage : damages) {
                StateValue state = fallbacks;
                if (members[m].name.empty())
                    state = damage;
                else
                    state[Key(members[m])] = damage;
                // Values a member may really hold are no damage.
                auto fits = [&](const StateValue& _v) {
                    // The kind is tested before the number is read, so text, null and 1e30 stop at
                    // the first condition.
                    return _v.is_number_integer() && _v.get<int64_t>() >= members[m].min &&
                           _v.get<int64_t>() <= members[m].max;
                };
                if (members[m].kind == StateVisitor::Kind::Int && fits(damage)) continue;
                // With a maximum of 2 the damage [1] is a legal list and is skipped; with a
                // maximum of 0 it stays a damage. The pair [99, -1] is never skipped here.
                if (members[m].kind == StateVisitor::Kind::Indices && damage.is_array() &&
                    damage.size() == 1 && fits(damage[0]))
                    continue;
                SCOPED_TRACE(type + " " + members[m].name + " = " + damage.dump());
                // Start from a state that differs, so a read that changes nothing is caught.
                thing->Restore(Made(members, true));
                (*world)->ClearLines();
                thing->Restore(state);
                EXPECT_EQ(thing->GetState(), expected);
                // The log was cleared just before the damaged read, so the line can't stem from an
                // earlier pass.
                EXPECT_TRUE((*world)->HasLine("saved state is")) << "the damage is logged";
            }
        }
    }
}

TEST_F(SavedState, MembersThisBuildDoesNotKnowAreKeptAndMissingOnesReadAsDefaults) {
    auto* item = Thing("EscItem");
    item->Restore(*Json::Parse(R"({"count":3,"selected":true,"later":{"x":1}})"));
    // The undeclared member "later" comes back untouched, and the exact text also fixes the order
    // of the members.
    EXPECT_EQ(Json::Write(item->GetState()), R"({"count":3,"selected":true,"later":{"x":1}})");
    (*world)->ClearLines();
    item->Restore(*Json::Parse(R"({"count":2})"));
    // A restore replaces the whole state: "selected" falls back to false although it was true
    // before, and "later" from the previous restore is gone.
    EXPECT_EQ(Json::Write(item->GetState()), R"({"count":2,"selected":false})");
    EXPECT_TRUE(
        (*world)->HasLine("saved state is damaged, default false used. [Room/Things/EscItem] selected: "
                          "missing"));
}

} // namespace
