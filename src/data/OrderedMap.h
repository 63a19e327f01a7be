#pragma once
#include <algorithm>
#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

// What a member may be looked up by without making a key first.
template <class K>
concept MapName = std::convertible_to<const K&, std::string_view>;

// A map from names to values in the order the names were first inserted, finding a name in constant time:
// the map of every JSON object (the order is that of the record's text) and the escape cache's key maps.
// A saved room is one map of many thousand members, so a search from the front on every insert or lookup
// would make reading and building it quadratic.
//
// The members live in a vector; maps above a few members also keep an open-addressing table of member
// positions beside it. Replacing a value keeps the member's place; erasing shifts the later members and
// rebuilds the table, as erasing is rare. Names (anything a string view can be made of) are compared
// exactly.
//
// Records are mostly read in their own order (a room restored member by member, its components found
// in the order they were saved), and a large map's table is far bigger than the processor's caches, so
// a lookup first tries the member after the one found last: read in order, it costs one comparison of
// nearby memory instead of a hash and a probe of the table. For the same reason a map with a table keeps
// its names once more, side by side in member order, and compares against those: each member's own name
// is an allocation of its own somewhere on the heap (a cache miss or two per comparison in a large map).
// Maps whose names are views into texts kept elsewhere (already side by side) keep no copy.
//
// Its shape is what the JSON library asks of an object type; the order of the template's parameters is
// that library's (the comparator is not used: names are hashed and compared for equality).
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class OrderedMap {
    using Items = std::vector<std::pair<const Key, T>, Allocator>;

  public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = typename Items::value_type;
    using allocator_type = Allocator;
    using size_type = typename Items::size_type;
    using difference_type = typename Items::difference_type;
    using reference = value_type&;
    using const_reference = const value_type&;
    using iterator = typename Items::iterator;
    using const_iterator = typename Items::const_iterator;
    // Transparent: names may be looked up as string views or C strings without a copy.
    using key_compare = std::equal_to<>;

    // Below this many members a straight search is as fast as hashing, and small maps (most states)
    // carry no table.
    static constexpr size_t IndexFrom = 8;

    OrderedMap() = default;
    explicit OrderedMap(const Allocator& _alloc) : items_(_alloc) {}
    template <class It>
    OrderedMap(It _first, It _last, const Allocator& _alloc = Allocator()) : items_(_alloc) {
        insert(_first, _last);
    }
    OrderedMap(std::initializer_list<value_type> _init, const Allocator& _alloc = Allocator())
        : items_(_alloc) {
        insert(_init.begin(), _init.end());
    }
    OrderedMap(const OrderedMap&) = default;
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(const OrderedMap& _other) {
        // The members' keys are const, so the vector cannot assign over them: copy, then take.
        if (this != &_other) *this = OrderedMap(_other);
        return *this;
    }
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    iterator begin() noexcept { return items_.begin(); }
    iterator end() noexcept { return items_.end(); }
    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator end() const noexcept { return items_.end(); }
    const_iterator cbegin() const noexcept { return items_.cbegin(); }
    const_iterator cend() const noexcept { return items_.cend(); }
    size_type size() const noexcept { return items_.size(); }
    size_type max_size() const noexcept { return std::min<size_type>(items_.max_size(), UINT32_MAX - 1); }
    bool empty() const noexcept { return items_.empty(); }
    void clear() noexcept {
        items_.clear();
        slots_.clear();
        ClearNames();
        next_ = {};
    }
    // Room for _n members, so that adding them moves nothing and never grows the table.
    void reserve(size_type _n) {
        items_.reserve(_n);
        if (_n >= IndexFrom && slots_.size() < 2 * _n) Reindex(_n);
    }
    allocator_type get_allocator() const { return items_.get_allocator(); }

    template <MapName K> iterator find(const K& _key) { return begin() + difference_type(Position(_key)); }
    template <MapName K> const_iterator find(const K& _key) const {
        return begin() + difference_type(Position(_key));
    }
    template <MapName K> size_type count(const K& _key) const { return Position(_key) < size() ? 1 : 0; }
    template <MapName K> bool contains(const K& _key) const { return Position(_key) < size(); }

    // Adds the member unless the name is there already (then nothing changes, as for a std::map).
    template <class K, class... Args> std::pair<iterator, bool> emplace(K&& _key, Args&&... _args) {
        const std::string_view name(_key);
        const size_t hash = slots_.empty() ? 0 : Hash(name);
        const size_t at = Position(name, hash);
        if (at < size()) return {begin() + difference_type(at), false};
        items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(_key)),
                            std::forward_as_tuple(std::forward<Args>(_args)...));
        Appended(hash);
        return {std::prev(end()), true};
    }
    template <class K> T& operator[](K&& _key) { return emplace(std::forward<K>(_key)).first->second; }
    template <MapName K> T& at(const K& _key) {
        auto it = find(_key);
        if (it == end()) throw std::out_of_range("key not found");
        return it->second;
    }
    template <MapName K> const T& at(const K& _key) const {
        auto it = find(_key);
        if (it == end()) throw std::out_of_range("key not found");
        return it->second;
    }

    std::pair<iterator, bool> insert(const value_type& _value) {
        return emplace(_value.first, _value.second);
    }
    std::pair<iterator, bool> insert(value_type&& _value) {
        // The key is const inside the pair; only the value can be moved out.
        return emplace(_value.first, std::move(_value.second));
    }
    template <class It> void insert(It _first, It _last) {
        for (; _first != _last; ++_first)
            emplace(_first->first, _first->second);
    }

    // Sets each member of the range in turn, as operator[] and an assignment would one by one: a new name
    // goes last, a name already there (or given twice) keeps its first place and takes the last value. The
    // members are moved out of the range. For many members at once: the table is built once, after all
    // are in, instead of being probed member by member. _places, when given, gets each one's position.
    template <class It> void assign_each(It _first, It _last, std::vector<size_t>* _places = nullptr) {
        const size_t before = items_.size();
        if constexpr (std::forward_iterator<It>)
            items_.reserve(before + size_t(std::distance(_first, _last)));
        for (; _first != _last; ++_first)
            items_.emplace_back(std::move(_first->first), std::move(_first->second));
        const size_t added = items_.size() - before;
        const auto twins = IndexAll();
        if (_places) {
            _places->resize(added);
            for (size_t i = 0; i < added; ++i)
                (*_places)[i] = before + i;
        }
        if (twins.empty()) return;
        // Rare: a name given twice. Its last value goes to its first place; the later members go.
        std::vector<size_t> moved(items_.size(), SIZE_MAX);
        for (const auto& [later, first] : twins) {
            items_[first].second = std::move(items_[later].second);
            moved[later] = first;
        }
        Items kept(items_.get_allocator());
        kept.reserve(items_.size() - twins.size());
        for (size_t i = 0; i < items_.size(); ++i) {
            if (moved[i] != SIZE_MAX) continue;
            moved[i] = kept.size();
            kept.emplace_back(items_[i].first, std::move(items_[i].second));
        }
        // A later twin's first is always an earlier member, kept, whose new place is known by now.
        for (const auto& [later, first] : twins)
            moved[later] = moved[first];
        items_ = std::move(kept);
        Reindex(0);
        if (_places)
            for (auto& place : *_places)
                place = moved[place];
    }

    iterator erase(const_iterator _pos) { return erase(_pos, std::next(_pos)); }
    iterator erase(const_iterator _first, const_iterator _last) {
        const auto from = _first - cbegin();
        const auto to = _last - cbegin();
        // The vector cannot move members over others (their keys are const): build the rest anew.
        Items kept(items_.get_allocator());
        kept.reserve(items_.size() - size_t(to - from));
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            const auto i = it - items_.begin();
            if (i < from || i >= to) kept.emplace_back(it->first, std::move(it->second));
        }
        items_ = std::move(kept);
        Reindex(0);
        return begin() + from;
    }
    template <MapName K> size_type erase(const K& _key) {
        auto it = find(_key);
        if (it == end()) return 0;
        erase(it);
        return 1;
    }

    void swap(OrderedMap& _other) noexcept {
        items_.swap(_other.items_);
        slots_.swap(_other.slots_);
        names_.swap(_other.names_);
        nameStarts_.swap(_other.nameStarts_);
        next_ = {};
        _other.next_ = {};
    }

    // In member order, as the record's text is: two maps with the same members in another order differ.
    friend bool operator==(const OrderedMap& _a, const OrderedMap& _b) noexcept {
        return _a.items_ == _b.items_;
    }
    friend std::partial_ordering operator<=>(const OrderedMap& _a, const OrderedMap& _b) noexcept {
        auto x = _a.begin(), y = _b.begin();
        for (; x != _a.end() && y != _b.end(); ++x, ++y) {
            if (auto c = x->first <=> y->first; c != 0) return c;
            if (auto c = std::partial_ordering(x->second <=> y->second); c != 0) return c;
        }
        if (x != _a.end()) return std::partial_ordering::greater;
        if (y != _b.end()) return std::partial_ordering::less;
        return std::partial_ordering::equivalent;
    }

  private:
    Items items_;
    // Empty below IndexFrom members; else a power-of-two table of member positions + 1 (0: free), at
    // most half full.
    std::vector<uint32_t> slots_;
    // With the table: every member's name, in member order (member i's from nameStarts_[i] to
    // nameStarts_[i + 1]); without it, both empty.
    static constexpr bool KeepsNames = !std::is_same_v<std::remove_cv_t<Key>, std::string_view>;
    std::vector<char> names_;
    std::vector<size_t> nameStarts_;
    // The position after the member found last: only a guess, checked before it is used (any value is
    // safe), and atomic because lookups are const and may run on several threads at once.
    class NextGuess {
      public:
        NextGuess() = default;
        NextGuess(const NextGuess&) noexcept {}
        NextGuess& operator=(const NextGuess&) noexcept {
            at_.store(0, std::memory_order_relaxed);
            return *this;
        }
        size_t Get() const noexcept { return at_.load(std::memory_order_relaxed); }
        void Set(size_t _at) const noexcept { at_.store(uint32_t(_at), std::memory_order_relaxed); }

      private:
        mutable std::atomic<uint32_t> at_{0};
    };
    NextGuess next_;

    static size_t Hash(std::string_view _key) noexcept { return std::hash<std::string_view>{}(_key); }

    // Member _i's name as the lookups read it: from the copy while there is a table.
    std::string_view NameAt(size_t _i) const noexcept {
        if constexpr (KeepsNames) {
            if (!nameStarts_.empty())
                return {names_.data() + nameStarts_[_i], nameStarts_[_i + 1] - nameStarts_[_i]};
        }
        return std::string_view(items_[_i].first);
    }
    void ClearNames() noexcept {
        names_.clear();
        nameStarts_.clear();
    }
    void AppendName(std::string_view _name) {
        if constexpr (KeepsNames) {
            if (nameStarts_.empty()) nameStarts_.push_back(0);
            names_.insert(names_.end(), _name.begin(), _name.end());
            nameStarts_.push_back(names_.size());
        }
    }
    // The copy of every member's name, made with the table.
    void CopyNames() {
        ClearNames();
        if constexpr (KeepsNames) {
            size_t bytes = 0;
            for (const auto& item : items_)
                bytes += std::string_view(item.first).size();
            names_.reserve(bytes);
            nameStarts_.reserve(items_.size() + 1);
            for (const auto& item : items_)
                AppendName(item.first);
        }
    }

    // The member's position, or size() when there is none.
    size_t Position(std::string_view _key) const noexcept {
        if (slots_.empty()) return Position(_key, 0);
        if (const size_t guess = next_.Get(); guess < items_.size() && NameAt(guess) == _key) {
            next_.Set(guess + 1);
            return guess;
        }
        const size_t at = Position(_key, Hash(_key));
        if (at < items_.size()) next_.Set(at + 1);
        return at;
    }
    size_t Position(std::string_view _key, size_t _hash) const noexcept {
        if (slots_.empty()) {
            for (size_t i = 0; i < items_.size(); ++i)
                if (std::string_view(items_[i].first) == _key) return i;
            return items_.size();
        }
        const size_t mask = slots_.size() - 1;
        for (size_t s = _hash & mask;; s = (s + 1) & mask) {
            const uint32_t slot = slots_[s];
            if (slot == 0) return items_.size();
            if (NameAt(slot - 1) == _key) return slot - 1;
        }
    }

    void Place(size_t _position, size_t _hash) noexcept {
        const size_t mask = slots_.size() - 1;
        size_t s = _hash & mask;
        while (slots_[s] != 0)
            s = (s + 1) & mask;
        slots_[s] = uint32_t(_position + 1);
    }

    // After a member was appended; _hash is its name's when the table was there before.
    void Appended(size_t _hash) {
        if (slots_.empty() ? items_.size() >= IndexFrom : slots_.size() < 2 * items_.size()) {
            Reindex(0);
            return;
        }
        // A table made ahead by reserve takes members before there are IndexFrom of them.
        if (!slots_.empty()) {
            AppendName(items_.back().first);
            Place(items_.size() - 1, _hash);
        }
    }

    // Builds the table over every member, as Reindex does, finding names given twice: a member whose
    // name an earlier one has is left out of the table and listed with that earlier one's position.
    std::vector<std::pair<size_t, size_t>> IndexAll() {
        std::vector<std::pair<size_t, size_t>> twins;
        slots_.clear();
        ClearNames();
        if (items_.size() < IndexFrom) {
            for (size_t i = 0; i < items_.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (std::string_view(items_[j].first) == std::string_view(items_[i].first)) {
                        twins.emplace_back(i, j);
                        break;
                    }
            return twins;
        }
        size_t n = 16;
        while (n < 4 * items_.size())
            n *= 2;
        slots_.assign(n, 0);
        CopyNames();
        const size_t mask = n - 1;
        std::vector<size_t> hashes(items_.size());
        for (size_t i = 0; i < items_.size(); ++i)
            hashes[i] = Hash(NameAt(i));
        // The table is larger than the caches for a large map: its slots are fetched a few members ahead.
        constexpr size_t Ahead = 16;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i + Ahead < items_.size()) __builtin_prefetch(&slots_[hashes[i + Ahead] & mask], 1);
            for (size_t s = hashes[i] & mask;; s = (s + 1) & mask) {
                const uint32_t slot = slots_[s];
                if (slot == 0) {
                    slots_[s] = uint32_t(i + 1);
                    break;
                }
                if (NameAt(slot - 1) == NameAt(i)) {
                    twins.emplace_back(i, slot - 1);
                    break;
                }
            }
        }
        return twins;
    }

    // A table for at least _members members (and all there are), at most a quarter full once built.
    void Reindex(size_t _members) {
        slots_.clear();
        ClearNames();
        _members = std::max(_members, items_.size());
        if (_members < IndexFrom) return;
        size_t n = 16;
        while (n < 4 * _members)
            n *= 2;
        slots_.assign(n, 0);
        CopyNames();
        for (size_t i = 0; i < items_.size(); ++i)
            Place(i, Hash(NameAt(i)));
    }
};

} // namespace game
