/*
 * Checks the text form of generated UUIDs, the spread of characters drawn by the random helpers,
 * and the uniqueness of object numbers taken by several threads at once. The three tests share no
 * state.
 */
#include "platform/core/Regex.h"
#include "platform/core/Uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace platform;

TEST(Uuid, UpperCaseVersionFourForm) {
  std::optional<text::Regex> form =
      text::Regex::make("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  ASSERT_TRUE(form);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = UUID::make().UUIDString();
    EXPECT_TRUE(form->matchesWhole(id)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, RandomTextUsesTheWholeAlphabetEvenly) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  EXPECT_EQ(random::alphanumeric(0), "");
  std::map<char, int> counts;
  const int draws = 62 * 400;
  std::string all = random::alphanumeric(draws);
  ASSERT_EQ(all.size(), static_cast<size_t>(draws));
  for (char c : all) {
    ASSERT_NE(alphabet.find(c), std::string::npos) << c;
    ++counts[c];
  }
  ASSERT_EQ(counts.size(), alphabet.size());
  // 400 expected per character; a broken or biased draw lands far outside.
  for (const auto& [c, n] : counts) {
    // With 62 equally likely characters and 24800 draws, a count strays from 400 by about 20 (one
    // standard deviation), so limits 150 away fail a fair generator practically never.
    EXPECT_GT(n, 250) << c;
    EXPECT_LT(n, 550) << c;
  }
  EXPECT_NE(random::alphanumeric(16), random::alphanumeric(16));
  EXPECT_EQ(random::uniform(1), 0u);
  EXPECT_EQ(random::fromAlphabet("", 5), "");
}

TEST(Uuid, ObjectNumbersAreUniqueAcrossThreads) {
  std::vector<std::vector<unsigned long long>> taken(4);
  std::vector<std::thread> threads;
  // Each thread appends to its own vector, so the lists need no lock and the number source is what
  // gets tested.
  for (auto& list : taken)
    threads.emplace_back([&list] {
      for (int i = 0; i < 1000; ++i) list.push_back(nextObjectNumber());
    });
  for (auto& t : threads) t.join();
  std::set<unsigned long long> all;
  for (const auto& list : taken) {
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    all.insert(list.begin(), list.end());
  }
  // Four lists of 1000 numbers; a repeat would shrink the set.
  EXPECT_EQ(all.size(), 4000u);
}
