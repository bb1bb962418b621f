// The object's child and component lists: elements kept inside, then moved to the heap, in order.
#include "platform/core/inline_vector.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts live instances, so that a leaked or doubly destroyed element shows up as a wrong total.
// Only the int constructor adds to the count, so a copy would unbalance it; the tests hold
// elements through unique_ptr, which makes no copies.
struct Counted {
    static inline int alive = 0;
    int value;
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() { --alive; }
};

std::vector<int> values(const gw::InlineVector<std::unique_ptr<Counted>, 2>& v) {
    std::vector<int> out;
    for (const auto& p : v) out.push_back(p->value);
    return out;
}

TEST(InlineVector, KeepsOrderAndOwnershipInsideAndOnTheHeap) {
    {
        gw::InlineVector<std::unique_ptr<Counted>, 2> v;
        for (int i = 0; i < 7; ++i) {
            v.push_back(std::make_unique<Counted>(i)); // inside up to 2, then moved out twice
            EXPECT_EQ(values(v).back(), i);
        }
        EXPECT_EQ(values(v), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        v.erase(v.begin() + 1);
        // end() is asked for again because the erase before it shortened the list to 0, 2, 3, 4,
        // 5, 6; this one removes the 6 and leaves five alive.
        v.erase(v.end() - 1);
        EXPECT_EQ(values(v), (std::vector<int>{0, 2, 3, 4, 5}));
        EXPECT_EQ(Counted::alive, 5);
        EXPECT_EQ(v.back()->value, 5);
        EXPECT_EQ(v[2]->value, 3);
        std::vector<int> reversed;
        for (auto it = v.rbegin(); it != v.rend(); ++it) reversed.push_back((*it)->value);
        EXPECT_EQ(reversed, (std::vector<int>{5, 4, 3, 2, 0}));
    }
    // The inner scope has ended, so the vector's destructor must have released the five elements
    // still in it.
    EXPECT_EQ(Counted::alive, 0);
}

TEST(InlineVector, ReservedRoomAndErasingInsideKeepTheRest) {
    gw::InlineVector<std::unique_ptr<Counted>, 2> exact;
    // Room for 6 exceeds the 2 kept inside, and it is requested while the vector is still empty.
    exact.reserve(6);
    for (int i = 0; i < 6; ++i) exact.push_back(std::make_unique<Counted>(i));
    EXPECT_EQ(values(exact), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    gw::InlineVector<std::unique_ptr<Counted>, 2> inside;
    inside.push_back(std::make_unique<Counted>(1));
    inside.push_back(std::make_unique<Counted>(2));
    inside.erase(inside.begin());
    EXPECT_EQ(values(inside), (std::vector<int>{2}));
    inside.push_back(std::make_unique<Counted>(3));
    // After the erase, 2 and 3 fill the inside room, so this third element forces the move to the
    // heap.
    inside.push_back(std::make_unique<Counted>(4));
    EXPECT_EQ(values(inside), (std::vector<int>{2, 3, 4}));
    inside.clear();
    EXPECT_TRUE(inside.empty());
    // The six are those of exact, still in scope; clear() must have destroyed the three of inside,
    // not just reset its size.
    EXPECT_EQ(Counted::alive, 6);
}

} // namespace
