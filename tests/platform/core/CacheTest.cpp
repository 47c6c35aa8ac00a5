/*
 * Exercises the in-memory cache: eviction by number of entries and by total cost, emptying on a
 * memory warning, and use from several threads. Reading an entry counts as using it, which decides
 * what is evicted next. The cache hears of memory warnings through the default notification
 * centre, so its lifetime matters there.
 */
#include "platform/core/Cache.h"
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace platform;

TEST(Cache, EvictsLeastRecentlyUsedByCountAndCost) {
  Cache<std::string, int> cache;
  cache.setCountLimit(3);
  cache.setObjectForKey(1, "a");
  cache.setObjectForKey(2, "b");
  cache.setObjectForKey(3, "c");
  EXPECT_EQ(cache.objectForKey("a"), 1);  // a is now the most recent
  cache.setObjectForKey(4, "d");
  // Reading a left b as the entry unused for longest, so the fourth insert pushes out b and not a.
  EXPECT_FALSE(cache.objectForKey("b"));
  EXPECT_EQ(cache.count(), 3u);

  Cache<std::string, std::string> sized;
  sized.setTotalCostLimit(100);
  sized.setObjectForKey("x", "x", 60);
  sized.setObjectForKey("y", "y", 30);
  sized.setObjectForKey("x2", "x", 20);  // replacing keeps one entry and its new cost
  EXPECT_EQ(sized.totalCost(), 50u);
  // The costs are 20 + 30 + 70 = 120 against a limit of 100; dropping y brings them to 90, so x
  // may stay.
  sized.setObjectForKey("z", "z", 70);  // over the limit: y goes, being older than x
  EXPECT_FALSE(sized.objectForKey("y"));
  EXPECT_EQ(sized.objectForKey("x"), "x2");
  EXPECT_EQ(sized.totalCost(), 90u);
  sized.setObjectForKey("huge", "h", 500);  // larger than the limit: nothing stays
  EXPECT_EQ(sized.count(), 0u);
  EXPECT_EQ(sized.totalCost(), 0u);
}

TEST(Cache, EmptiedByAMemoryWarning) {
  // Held by pointer so the test can destroy the cache before it posts the second warning.
  auto cache = std::make_unique<Cache<int, int>>();
  cache->setObjectForKey(1, 1);
  NotificationCenter::defaultCenter().postNotification(kApplicationDidReceiveMemoryWarningNotification);
  EXPECT_EQ(cache->count(), 0u);
  cache.reset();
  // A destroyed cache has left the notification centre.
  NotificationCenter::defaultCenter().postNotification(kApplicationDidReceiveMemoryWarningNotification);
}

TEST(Cache, ThreadSafe) {
  Cache<int, int> cache;
  cache.setCountLimit(50);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // The keys run from 0 to 96 against a limit of 50, so the four threads keep overwriting
        // each other's entries and forcing evictions.
        cache.setObjectForKey(i, (t * 1000 + i) % 97, 1);
        cache.objectForKey(i / 2);
        if (i % 100 == 0) cache.removeObjectForKey(i - 1);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_LE(cache.count(), 50u);
  // Each entry costs 1, so the total must equal the count; an update lost between threads would
  // make them differ.
  EXPECT_EQ(cache.totalCost(), cache.count());
}
