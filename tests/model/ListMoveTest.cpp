#include "model/ListMove.h"

#include <gtest/gtest.h>

namespace {
std::vector<bool> Marks(std::initializer_list<int> bits)
{
    std::vector<bool> marks;
    for (const int b : bits)
        marks.push_back(b != 0);
    return marks;
}

struct cMoveCase
{
    const char* Name;
    std::vector<bool> Selected;
    std::vector<int> Up;
    std::vector<int> Down;
};

TEST(ListMoveTest, MoveUpAndDownWrapAround)
{
    const cMoveCase cases[] = {
        // The first and third of four: the first wraps to the end, the third moves up (3, 2, 4, 1).
        {"first and third", Marks({1, 0, 1, 0}), {2, 1, 3, 0}, {1, 0, 3, 2}},
        {"none", Marks({0, 0, 0}), {0, 1, 2}, {0, 1, 2}},
        {"block in the middle", Marks({0, 1, 1, 0}), {1, 2, 0, 3}, {0, 3, 1, 2}},
        {"top two wrap together", Marks({1, 1, 0, 0}), {2, 3, 0, 1}, {2, 0, 1, 3}},
        {"last wraps to the top on the way down", Marks({0, 0, 1}), {0, 2, 1}, {2, 0, 1}},
        // With everything selected the wrap-around would never end: nothing moves.
        {"all", Marks({1, 1, 1}), {0, 1, 2}, {0, 1, 2}},
        {"single entry", Marks({1}), {0}, {0}},
        {"empty", {}, {}, {}},
    };
    for (const cMoveCase& c : cases) {
        EXPECT_EQ(MoveUpOrder(c.Selected), c.Up) << c.Name;
        EXPECT_EQ(MoveDownOrder(c.Selected), c.Down) << c.Name;
    }
}

struct cDropCase
{
    const char* Name;
    std::vector<bool> Marked;
    int Target;
    std::vector<int> Order;
};

TEST(ListMoveTest, DropMovesTheMarkedEntriesAsABlock)
{
    const cDropCase cases[] = {
        {"from above: after the target", Marks({1, 1, 0, 0, 0}), 3, {2, 3, 0, 1, 4}},
        {"from below: before the target", Marks({0, 0, 0, 0, 1, 1}), 1, {0, 4, 5, 1, 2, 3}},
        {"both: after the target, above first", Marks({1, 0, 0, 0, 0, 1}), 2, {1, 2, 0, 5, 3, 4}},
        {"below the last entry counts as the last", Marks({1, 0, 0}), -1, {1, 2, 0}},
        {"past the end counts as the last", Marks({0, 1, 0}), 7, {0, 2, 1}},
        // A drop on an entry of the block keeps the block's order at that place.
        {"on its own entry", Marks({0, 1, 1, 0}), 2, {0, 1, 2, 3}},
        {"on its own entry with a gap", Marks({1, 0, 1, 0}), 2, {1, 0, 2, 3}},
    };
    for (const cDropCase& c : cases)
        EXPECT_EQ(DropOrder(c.Marked, c.Target), c.Order) << c.Name;
}
} // namespace
