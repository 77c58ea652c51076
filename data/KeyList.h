#pragma once

#include <cstdint>
#include <vector>

// The keys of a record set's rows in the set's order. A stretch of keys that go up or down by one
// (every document of a kind, oldest or newest first) is kept as a run of a few bytes however long
// it is; other keys take eight bytes each. A million documents opened in their order then cost
// nothing but their count.
class KeyList {
public:
    int size() const { return m_size; }
    std::int64_t at(int index) const;
    void append(std::int64_t key);
    void append(const std::vector<std::int64_t>& keys);
    void erase(int index);
    // The index of the first `key`, -1 when there is none.
    int indexOf(std::int64_t key) const;
    void clear();

private:
    // A run (step +1 or -1: first, first + step, ...) or, with step 0, the keys themselves.
    struct Block {
        std::int64_t first = 0;
        int count = 0;
        int step = 0;
        std::vector<std::int64_t> keys;
        std::int64_t key(int i) const { return step ? first + std::int64_t(step) * i : keys[std::size_t(i)]; }
    };
    // The block holding `index`, and the index within it.
    int blockOf(int index, int* within) const;
    void fixStarts(std::size_t from);

    static constexpr int kRunAtLeast = 16;  // shorter stretches are kept key by key
    static constexpr int kBlockKeys = 4096; // keys of a block kept key by key, at most

    std::vector<Block> m_blocks;
    std::vector<int> m_starts; // the index of each block's first key
    int m_size = 0;
};
