/*
 * Compares the path functions' results with literal expected strings, in small tables where the
 * cases share one shape. The tests share no state and create none of the paths they name. Plain
 * joining comes first, then taking paths apart, then the two strict functions that have to refuse
 * input.
 */
#include "platform/core/Path.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PathTest, AppendKeepsOneSeparator) {
  struct Case { const char* base; const char* comp; const char* want; };
  for (const Case& c : {Case{"/a", "b", "/a/b"}, Case{"/a/", "b", "/a/b"}, Case{"/a", "/b", "/a/b"},
                        Case{"/a//", "//b", "/a/b"}, Case{"/", "b", "/b"}, Case{"", "b", "b"},
                        Case{"/a", "", "/a"}, Case{"a", "b/c", "a/b/c"}}) {
    EXPECT_EQ(path::append(c.base, c.comp), c.want) << c.base << " + " << c.comp;
  }
}

TEST(PathTest, ComponentsParentAndExtension) {
  EXPECT_EQ(path::lastComponent("/a/b.txt"), "b.txt");
  EXPECT_EQ(path::lastComponent("/a/b/"), "b");
  EXPECT_EQ(path::lastComponent("/"), "/");
  EXPECT_EQ(path::lastComponent("name"), "name");
  EXPECT_EQ(path::parent("/a/b.txt"), "/a");
  EXPECT_EQ(path::parent("/a"), "/");
  EXPECT_EQ(path::parent("name"), "");
  EXPECT_EQ(path::extension("/a/b.tar.gz"), "gz");
  EXPECT_EQ(path::extension("/a.d/b"), "");
  EXPECT_EQ(path::extension(".hidden"), "");
  EXPECT_EQ(path::deletingExtension("/a/b.png"), "/a/b");
  EXPECT_EQ(path::deletingExtension("/a/b"), "/a/b");
}

TEST(PathTest, SafeComponentRefusesTraversalAndSeparators) {
  for (const char* good : {"a", "a.txt", "..a", "a..", " "}) EXPECT_TRUE(path::isSafeComponent(good)) << good;
  // These are built as std::string because "a\0b" needs its explicit length of 3; a plain C string
  // would end at the zero byte and arrive as the acceptable "a".
  for (std::string bad : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                          std::string("a\\b"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(path::isSafeComponent(bad)) << bad;
  }
}

// Dots are resolved before the root check, so "a/../b" is accepted as "b", while "a/../../x"
// climbs one level above "/r" and gives no value.
TEST(PathTest, JoinInsideStaysUnderRoot) {
  EXPECT_EQ(path::joinInside("/r", "a/b.txt"), "/r/a/b.txt");
  EXPECT_EQ(path::joinInside("/r/", "./a//b"), "/r/a/b");
  EXPECT_EQ(path::joinInside("/r", "a/../b"), "/r/b");
  EXPECT_EQ(path::joinInside("/r", ""), "/r");
  for (std::string bad : {std::string("../x"), std::string("a/../../x"), std::string("/etc/passwd"),
                          std::string("a\\..\\x"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(path::joinInside("/r", bad).has_value()) << bad;
  }
}
