/*
 * Turns a room object's state into a stored value and back, and writes the reference tables that
 * describe it. Everything goes through the object's own State, which names its members to
 * whichever visitor it is given: one writes, one reads, one only lists. The tables therefore come
 * from the same list as the saves.
 */
#include "escape/EscObject.h"

#include "data/StoredKeys.h"
#include "escape/EscSaveCache.h"

namespace game {

namespace {

std::string Described(const StateVisitor::Member& _m) {
    switch (_m.kind) {
    case StateVisitor::Kind::Bool:
        return "boolean";
    case StateVisitor::Kind::Int:
        return "integer";
    case StateVisitor::Kind::Indices:
        return "list of distinct indices";
    case StateVisitor::Kind::Integers:
        return "list of integers";
    }
    return "";
}

// A default-made component has empty lists, so a range that follows them says nothing here.
std::string RangeOf(const StateVisitor::Member& _m) {
    if (_m.kind == StateVisitor::Kind::Bool) return "";
    // A minimum of 0 with a maximum of 0 gives this text, not "0 to 0".
    if (_m.max <= _m.min) return "by the content";
    auto bound = [](int64_t _v) {
        return _v == INT32_MAX || _v == INT64_MAX ? std::string("any") : std::to_string(_v);
    };
    if (_m.max == INT32_MAX || _m.max == INT64_MAX) return "≥ " + std::to_string(_m.min);
    return bound(_m.min) + " to " + bound(_m.max);
}

std::string StateSection(engine::Component& _component) {
    auto* esc = dynamic_cast<EscObject*>(&_component);
    if (!esc) return {};
    // State is run here on a component outside any room, so it must cope with unset references and
    // empty lists.
    auto describe = StateVisitor::Describer();
    esc->State(describe);
    const auto& members = describe.Members();
    if (members.empty()) return {};
    std::string out = "Saved state with a room in progress";
    // A single member without a name is stored as the value itself, not inside a map.
    out += members.size() == 1 && members[0].name.empty() ? " (a bare value):\n" : " (a map):\n";
    out += "\n| member | kind | when missing or damaged | range |\n|---|---|---|---|\n";
    for (const auto& m : members) {
        out += "| " + (m.name.empty() ? std::string("—") : "\"" + m.name + "\"") + " | " + Described(m) +
               (m.perRecord ? ", one per record" : "") + " | " + m.fallback.dump() + " | " + RangeOf(m) +
               " |\n";
    }
    return out;
}

} // namespace

engine::ReferenceExtras SavedStateReference() {
    return {StateSection, "## Stored keys\n\nThe values kept under fixed names (`data/StoredKeys.h`); "
                          "a group is kept aside whole when one of its values cannot be read.\n\n" +
                              StoredKeysTable()};
}

StateValue EscObject::GetState() {
    // Members the last reading did not recognise are handed to the writer, so loading and saving
    // again does not drop them.
    auto writer = StateVisitor::Writer(keptMembers_);
    State(writer);
    return writer.Result();
}

void EscObject::SetState(const StateValue& _obj, int32_t _version) {
    // The path is looked up only when the reader asks for it; a component without an object gives
    // its type name.
    auto reader = StateVisitor::Reader(
        _obj, [this] { return Object() ? Object()->Path() : std::string(TypeName()); }, _version);
    State(reader);
    keptMembers_ = reader.Unknown();
}

void EscObject::Restore(const StateValue& _obj) {
    // SetState alone does not call OnStateRestored; only this path does, after all members are
    // read.
    SetState(_obj, StateVisitor::RecordVersion);
    OnStateRestored();
}

void EscObject::SaveState() {
    EscSaveCache::AutoSave(this);
}

} // namespace game
