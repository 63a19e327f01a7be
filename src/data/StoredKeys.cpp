/*
 * Answers questions about the fixed table stored::Keys: one entry by name, one group's names, or
 * the whole table as Markdown. Each walks the table from the top, so the table's order is the
 * order of the result.
 */
#include "data/StoredKeys.h"

namespace game {

// The pointer leads into the constant table itself, so it stays valid for the whole run.
const StoredKey* FindStoredKey(std::string_view _name) {
    for (const auto& key : stored::Keys)
        if (_name == key.name) return &key;
    return nullptr;
}

// For EscapeRecord this runs from CacheEscapeID to CacheEscapeVersion.
std::vector<std::string> StoredKeysOf(StoredKey::Group _group) {
    std::vector<std::string> out;
    for (const auto& key : stored::Keys)
        if (key.group == _group) out.emplace_back(key.name);
    return out;
}

std::string StoredKeysTable() {
    auto shape = [](StoredKey::Shape _s) {
        switch (_s) {
        case StoredKey::Shape::Plain:
            return "plain integer";
        case StoredKey::Shape::Line:
            return "line of text";
        case StoredKey::Shape::Integer:
            return "integer";
        case StoredKey::Shape::Json:
            return "JSON";
        }
        return "";
    };
    auto group = [](StoredKey::Group _g) {
        return _g == StoredKey::Group::EscapeRecord ? "escape record" : "";
    };
    std::string out = "| key | shape | kept aside with | holds |\n|---|---|---|---|\n";
    for (const auto& key : stored::Keys)
        out += std::string("| \"") + key.name + "\" | " + shape(key.shape) + " | " + group(key.group) +
               " | " + key.holds + " |\n";
    return out;
}

} // namespace game
