#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// Texts of one build (the names and keys of a room's tree), kept at fixed places and let go of all at
// once: a room of many thousand objects would otherwise cost an allocation and a free for each name, and
// the texts would lie scattered over the heap instead of side by side in the order they are read.
class TextArena {
  public:
    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // The pieces copied one after another; the text stays where it is until Clear.
    std::string_view Join(std::initializer_list<std::string_view> _pieces) {
        size_t size = 0;
        for (auto piece : _pieces)
            size += piece.size();
        char* at = Room(size);
        char* out = at;
        for (auto piece : _pieces) {
            if (!piece.empty()) std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        }
        return {at, size};
    }
    // Every text goes; the blocks stay for the next build (a room is built again at its own size).
    void Clear() {
        current_ = 0;
        used_ = 0;
    }

  private:
    static constexpr size_t BlockBytes = size_t(64) << 10;
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size;
    };
    std::vector<Block> blocks_;
    size_t current_ = 0; // the block being filled
    size_t used_ = 0;    // bytes of it taken

    char* Room(size_t _size) {
        while (current_ < blocks_.size() && used_ + _size > blocks_[current_].size) {
            ++current_;
            used_ = 0;
        }
        if (current_ == blocks_.size()) {
            const size_t size = std::max(BlockBytes, _size);
            blocks_.push_back({std::make_unique<char[]>(size), size});
            used_ = 0;
        }
        char* at = blocks_[current_].bytes.get() + used_;
        used_ += _size;
        return at;
    }
};

// Objects of one build, made in blocks and destroyed all at once (in the order they were made): one
// allocation for many nodes of a tree, and the nodes side by side in the order a walk visits them.
template <class T, size_t PerBlock = 256> class ObjectArena {
  public:
    ObjectArena() = default;
    ObjectArena(const ObjectArena&) = delete;
    ObjectArena& operator=(const ObjectArena&) = delete;
    ~ObjectArena() { Clear(); }

    template <class... Args> T* Make(Args&&... _args) {
        const size_t block = count_ / PerBlock;
        // `new Block` leaves the bytes uninitialised, as make_unique_for_overwrite would (the browser's
        // standard library lacks it).
        if (block == blocks_.size()) blocks_.push_back(std::unique_ptr<Block>(new Block));
        T* at = new (blocks_[block]->At(count_ % PerBlock)) T(std::forward<Args>(_args)...);
        ++count_;
        return at;
    }
    size_t Size() const { return count_; }
    // Destroys every object; the blocks stay for the next build.
    void Clear() {
        for (size_t i = 0; i < count_; ++i)
            std::launder(reinterpret_cast<T*>(blocks_[i / PerBlock]->At(i % PerBlock)))->~T();
        count_ = 0;
    }

  private:
    struct Block {
        alignas(T) unsigned char bytes[sizeof(T) * PerBlock];
        void* At(size_t _i) { return bytes + sizeof(T) * _i; }
    };
    std::vector<std::unique_ptr<Block>> blocks_;
    size_t count_ = 0;
};

} // namespace game
