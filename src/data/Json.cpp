#include "data/Json.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "frame/Debug.h"

namespace game {

namespace {

// Builds the tree from the reader's events. The reader itself does not recurse; this builder keeps
// its own stack, so depth costs no C++ stack anywhere. A map finds a name given twice without a
// search, so a map of n members is built in O(n).
class TreeBuilder : public nlohmann::json_sax<JsonTree> {
  public:
    explicit TreeBuilder(size_t _rootMembers) : rootMembers_(_rootMembers) {}
    JsonTree root;

    bool null() override { return Put(JsonTree(nullptr)); }
    bool boolean(bool _v) override { return Put(JsonTree(_v)); }
    bool number_integer(number_integer_t _v) override { return Put(JsonTree(int64_t(_v))); }
    bool number_unsigned(number_unsigned_t _v) override {
        // The save format's integers are signed 64-bit.
        return Put(JsonTree(_v <= uint64_t(std::numeric_limits<int64_t>::max()) ? int64_t(_v) : int64_t(0)));
    }
    bool number_float(number_float_t _v, const string_t&) override { return Put(JsonTree(_v)); }
    bool string(string_t& _v) override { return Put(JsonTree(std::move(_v))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        if (!Open(JsonTree::object())) return false;
        // The outermost map may know its size.
        if (stack_.size() == 1 && rootMembers_ > 0)
            stack_.back().members.reserve(std::min(rootMembers_, MaxReserved));
        return true;
    }
    bool key(string_t& _name) override {
        key_ = std::move(_name);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonTree::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    // A hint is a hint: past this, the map grows as it fills.
    static constexpr size_t MaxReserved = size_t(1) << 20;
    size_t rootMembers_;
    // An open container and, for a map, the members read so far: the map takes them all at once when it
    // closes (OrderedMap::assign_each, its name table built once) rather than probing its table member by
    // member. A pointer into a list stays good while the member it points to is open, since its map
    // takes no other member until that one is closed.
    struct Container {
        JsonTree* node;
        std::vector<std::pair<std::string, JsonTree>> members;
    };
    std::vector<Container> stack_;
    std::string key_;

    // Places a value in the open container (or as the root) and gives where it now lives.
    JsonTree* Place(JsonTree&& _v) {
        if (stack_.empty()) {
            root = std::move(_v);
            return &root;
        }
        Container& top = stack_.back();
        if (top.node->is_array()) {
            auto& array = top.node->get_ref<JsonTree::array_t&>();
            array.push_back(std::move(_v));
            return &array.back();
        }
        return &top.members.emplace_back(std::move(key_), std::move(_v)).second;
    }
    bool Put(JsonTree&& _v) {
        Place(std::move(_v));
        return true;
    }
    bool Open(JsonTree&& _container) {
        if (stack_.size() >= Json::MaxDepth) return false;
        JsonTree* placed = Place(std::move(_container));
        stack_.push_back({placed, {}});
        return true;
    }
    bool Close() {
        Container& top = stack_.back();
        // The first place and the last value of a name given twice, as one by one.
        if (top.node->is_object())
            top.node->get_ref<JsonTree::object_t&>().assign_each(top.members.begin(), top.members.end());
        stack_.pop_back();
        return true;
    }
};

} // namespace

std::optional<JsonTree> Json::Parse(std::string_view _text, size_t _rootMembers) {
    if (_text.size() > MaxTextBytes) return std::nullopt;
    TreeBuilder builder(_rootMembers);
    bool ok = false;
    try {
        ok = JsonTree::sax_parse(_text.begin(), _text.end(), &builder, JsonTree::input_format_t::json, true);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) return std::nullopt;
    return std::move(builder.root);
}

size_t Json::Depth(const JsonTree& _tree) {
    size_t deepest = 0;
    std::vector<std::pair<const JsonTree*, size_t>> todo{{&_tree, 0}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (!node->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        if (depth + 1 > MaxDepth) return depth + 1; // deep enough to refuse; no need to walk further
        for (const auto& child : *node)
            todo.emplace_back(&child, depth + 1);
    }
    return deepest;
}

std::string Json::Write(const JsonTree& _tree) {
    std::string text;
    Write(_tree, text);
    return text;
}

bool Json::Write(const JsonTree& _tree, std::string& _text) {
    _text.clear();
    // The writer recurses once per level.
    if (Depth(_tree) > MaxDepth) {
        Debug::LogError("can't write JSON nested deeper than [" + std::to_string(MaxDepth) + "]");
        return false;
    }
    // What dump() does, but into the caller's text, whose room a save uses again the next time.
    nlohmann::detail::serializer<JsonTree> writer(nlohmann::detail::output_adapter<char, std::string>(_text),
                                                  ' ', JsonTree::error_handler_t::replace);
    writer.dump(_tree, false, false, 0);
    return true;
}

std::string Json::Describe(const JsonTree& _value) {
    if (_value.is_string()) return _value.get<std::string>();
    if (_value.is_null()) return {};
    return Write(_value);
}

} // namespace game
