/*
 * Keeps keys as blocks that are either a literal vector of at most kBlockKeys keys or a run with
 * step +1 or -1. m_starts holds each block's first index, so finding an index is a binary search.
 * append extends the last run or literal block, and turns the last kRunAtLeast literal keys into a
 * run block once they form one. erase shrinks or splits a block, drops it when empty, and
 * renumbers m_starts from that block on.
 */
#include "data/KeyList.h"

#include <algorithm>

void KeyList::clear() {
    // Swapping with empty vectors frees their memory, which clear() would keep.
    std::vector<Block>().swap(m_blocks);
    std::vector<int>().swap(m_starts);
    m_size = 0;
}

int KeyList::blockOf(int index, int* within) const {
    // The first start greater than index marks the block after the one holding index. With starts
    // {0, 16, 20} and index 17, upper_bound points at 20, so b is 1 and within is 1. index must
    // lie in [0, size).
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), index);
    const int b = int(it - m_starts.begin()) - 1;
    *within = index - m_starts[std::size_t(b)];
    return b;
}

std::int64_t KeyList::at(int index) const {
    int within = 0;
    const int b = blockOf(index, &within);
    return m_blocks[std::size_t(b)].key(within);
}

void KeyList::append(std::int64_t key) {
    if (!m_blocks.empty()) {
        Block& last = m_blocks.back();
        // A run is extended only by its next key. A run with first 100, step -1 and count 3 holds
        // 100, 99, 98, so 97 extends it.
        if (last.step && key == last.first + std::int64_t(last.step) * last.count) {
            ++last.count;
            ++m_size;
            return;
        }
        if (!last.step && last.count < kBlockKeys) {
            last.keys.push_back(key);
            ++last.count;
            ++m_size;
            // The tail of the block goes on by one each time: it becomes a run of its own.
            if (last.count >= kRunAtLeast) {
                // The step comes from the last two keys, and the loop checks the 15 differences
                // among the last 16 keys against it.
                const std::int64_t step = key - last.keys[last.keys.size() - 2];
                bool run = step == 1 || step == -1;
                for (int i = 1; run && i < kRunAtLeast; ++i)
                    run = last.keys[last.keys.size() - std::size_t(i)] -
                              last.keys[last.keys.size() - std::size_t(i) - 1] ==
                          step;
                if (run) {
                    Block tail;
                    tail.step = int(step);
                    tail.count = kRunAtLeast;
                    tail.first = last.keys[last.keys.size() - kRunAtLeast];
                    last.keys.resize(last.keys.size() - kRunAtLeast);
                    last.count -= kRunAtLeast;
                    // When the whole literal block was the run, it is replaced in place, so its
                    // m_starts entry stays right.
                    if (last.count == 0) {
                        last = std::move(tail);
                    } else {
                        last.keys.shrink_to_fit();
                        // m_size already counts the new key, so the run starts kRunAtLeast before
                        // it.
                        m_starts.push_back(m_size - kRunAtLeast);
                        m_blocks.push_back(std::move(tail));
                    }
                }
            }
            return;
        }
    }
    // A new literal block is started when there is no block yet, the last run did not continue, or
    // the last literal block is full.
    Block b;
    b.count = 1;
    b.keys.push_back(key);
    m_starts.push_back(m_size);
    m_blocks.push_back(std::move(b));
    ++m_size;
}

void KeyList::append(const std::vector<std::int64_t>& keys) {
    for (std::int64_t k : keys)
        append(k);
}

void KeyList::fixStarts(std::size_t from) {
    // Each start is the previous start plus the previous block's count. Blocks before `from` are
    // unchanged, so they are not recomputed.
    for (std::size_t b = from; b < m_blocks.size(); ++b)
        m_starts[b] = b == 0 ? 0 : m_starts[b - 1] + m_blocks[b - 1].count;
}

void KeyList::erase(int index) {
    int within = 0;
    const int at = blockOf(index, &within);
    Block& b = m_blocks[std::size_t(at)];
    if (!b.step) {
        b.keys.erase(b.keys.begin() + within);
        --b.count;
    } else if (within == 0) {
        b.first += b.step;
        --b.count;
    } else if (within == b.count - 1) {
        --b.count;
    } else {
        // The run is cut in two.
        Block after;
        after.step = b.step;
        // Take a run with first 10, step 1 and count 5 (10..14), and erase within 2 (key 12). The
        // new block gets first 13 and count 2, and the old block keeps 10 and 11. The 0 inserted
        // in m_starts is set right by fixStarts.
        after.first = b.first + std::int64_t(b.step) * (within + 1);
        after.count = b.count - within - 1;
        b.count = within;
        m_blocks.insert(m_blocks.begin() + at + 1, std::move(after));
        m_starts.insert(m_starts.begin() + at + 1, 0);
    }
    --m_size;
    // Empty blocks are removed so that blockOf never lands on one.
    if (m_blocks[std::size_t(at)].count == 0) {
        m_blocks.erase(m_blocks.begin() + at);
        m_starts.erase(m_starts.begin() + at);
    }
    fixStarts(std::size_t(at));
}

int KeyList::indexOf(std::int64_t key) const {
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        const Block& block = m_blocks[b];
        if (block.step) {
            // Multiplying by the step also serves runs going down: for first 100 and step -1, key
            // 98 gives offset 2. Blocks are scanned in order, so the first occurrence is found.
            const std::int64_t offset = (key - block.first) * block.step;
            if (offset >= 0 && offset < block.count)
                return m_starts[b] + int(offset);
        } else {
            const auto it = std::find(block.keys.begin(), block.keys.end(), key);
            if (it != block.keys.end())
                return m_starts[b] + int(it - block.keys.begin());
        }
    }
    return -1;
}
