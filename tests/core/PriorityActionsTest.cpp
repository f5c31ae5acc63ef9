/*
 * Checks how PriorityActions orders its entries: higher priorities in front and, among equals, the
 * newest in front. The table test passes each case's inserts through Insert in the order given,
 * runs the stored actions from front to back and compares the names they record. A separate test
 * covers inserting after the list pointer has been reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PriorityActions.h"
#include "support/TestHost.h"

namespace dw::game {

namespace {

using Names = std::vector<std::string>;

struct InsertCase {
  const char* what;
  std::vector<std::pair<std::string, int>> inserts;
  Names order;
};

class PriorityActionsTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(PriorityActionsTest, EntriesRunHighestFirstAndTiesNewestFirst) {
  dw::test::TestHost host;
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  host.Start();
  host.Step(1);
  PriorityActions& actions = host.engine().CreateObject("List").AddComponent<PriorityActions>();
  ASSERT_NE(nullptr, actions.list);
  EXPECT_TRUE(actions.list->empty()) << "created empty";
  Names ran;
  for (const auto& [name, priority] : GetParam().inserts) {
    // Each closure keeps its own copy of the name but holds ran by reference, so the stored
    // actions may run only while ran is in scope.
    actions.Insert([&ran, name = name] { ran.push_back(name); }, priority);
  }
  for (const PriorityAction& entry : *actions.list) entry.Action()();
  EXPECT_EQ(GetParam().order, ran) << GetParam().what;
  // Starts at 1 so that i - 1 stays in range; a single entry has no pair to compare. Equal
  // neighbours pass, as ties are allowed.
  for (size_t i = 1; i < actions.list->size(); ++i) {
    EXPECT_GE((*actions.list)[i - 1].Priority(), (*actions.list)[i].Priority());
  }
}

// In the three-way tie the list grows as x; high x; high y x; high y x low; high z y x low: a
// newcomer stops in front of its equals but behind anything higher. The INT32_MIN and INT32_MAX
// case needs a real comparison, since subtracting the two would overflow.
INSTANTIATE_TEST_SUITE_P(
    Orders, PriorityActionsTest,
    ::testing::Values(
        InsertCase{"one entry", {{"a", 5}}, {"a"}},
        InsertCase{"the start-up six in their own order", {{"125", 125}, {"124", 124}, {"122", 122}, {"120", 120}, {"100", 100}, {"98", 98}},
                   {"125", "124", "122", "120", "100", "98"}},
        InsertCase{"the six inserted backwards", {{"98", 98}, {"100", 100}, {"120", 120}, {"122", 122}, {"124", 124}, {"125", 125}},
                   {"125", "124", "122", "120", "100", "98"}},
        InsertCase{"a tie runs the second inserted first", {{"first", 7}, {"second", 7}}, {"second", "first"}},
        InsertCase{"three-way tie amid others", {{"x", 7}, {"high", 9}, {"y", 7}, {"low", 1}, {"z", 7}},
                   {"high", "z", "y", "x", "low"}},
        InsertCase{"below every entry goes to the end", {{"a", 10}, {"b", 5}, {"c", -3}}, {"a", "b", "c"}},
        InsertCase{"above every entry goes to the front", {{"a", 10}, {"b", 5}, {"c", 11}}, {"c", "a", "b"}},
        InsertCase{"negative and extreme priorities", {{"min", INT32_MIN}, {"max", INT32_MAX}, {"zero", 0}},
                   {"max", "zero", "min"}}));

TEST(PriorityActionsList, InsertRecreatesAMissingList) {
  dw::test::TestHost host;
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  host.Start();
  host.Step(1);
  PriorityActions& actions = host.engine().CreateObject("List").AddComponent<PriorityActions>();
  actions.list.reset();
  actions.Insert([] {}, 3);
  ASSERT_NE(nullptr, actions.list);
  EXPECT_EQ(1u, actions.list->size());
  EXPECT_EQ(3, actions.list->front().Priority());
}

}  // namespace

}  // namespace dw::game
