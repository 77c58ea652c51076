#include "data/KeyList.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The key list against a plain vector, through the appends and removals a set makes: the keys of
// a whole kind oldest first and newest first, a search's scattered keys, runs broken by a key
// out of order, and rows removed anywhere (also cutting a run in two, and emptying it).
TEST(KeyList, HoldsWhatAPlainListHolds) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        KeyList list;
        std::vector<std::int64_t> model;
        const auto add = [&](std::int64_t k) {
            list.append(k);
            model.push_back(k);
        };
        for (int part = 0; part < 12; ++part) {
            const int n = int(rng() % 300);
            std::int64_t k = std::int64_t(rng() % 100000) - 50000;
            switch (rng() % 4) {
            case 0: // every document, oldest first
                for (int i = 0; i < n; ++i)
                    add(k++);
                break;
            case 1: // newest first
                for (int i = 0; i < n; ++i)
                    add(k--);
                break;
            case 2: // a search: scattered, with short stretches
                for (int i = 0; i < n; ++i) {
                    k -= 1 + std::int64_t(rng() % 3 == 0 ? rng() % 50 : 0);
                    add(k);
                }
                break;
            default: // a batch handed over at once
            {
                std::vector<std::int64_t> batch;
                for (int i = 0; i < n; ++i)
                    batch.push_back(i % 7 == 6 ? std::int64_t(rng()) : k + i);
                list.append(batch);
                model.insert(model.end(), batch.begin(), batch.end());
            }
            }
            for (int r = 0, removals = int(rng() % 20); r < removals && !model.empty(); ++r) {
                const int at = int(rng() % model.size());
                list.erase(at);
                model.erase(model.begin() + at);
            }
        }
        ASSERT_EQ(list.size(), int(model.size()));
        for (int i = 0; i < int(model.size()); ++i)
            ASSERT_EQ(list.at(i), model[std::size_t(i)]) << i;
        for (int probe = 0; probe < 50 && !model.empty(); ++probe) {
            const std::int64_t key = model[rng() % model.size()] + std::int64_t(rng() % 3) - 1;
            const auto it = std::find(model.begin(), model.end(), key);
            EXPECT_EQ(list.indexOf(key), it == model.end() ? -1 : int(it - model.begin())) << key;
        }
        while (!model.empty()) {
            const int at = int(rng() % model.size());
            list.erase(at);
            model.erase(model.begin() + at);
        }
        EXPECT_EQ(list.size(), 0);
        list.append(5);
        EXPECT_EQ(list.at(0), 5);
    }
}

} // namespace
