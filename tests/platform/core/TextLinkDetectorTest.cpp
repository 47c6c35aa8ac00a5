/*
 * Checks which parts of a text count as links, and whether one link makes up the whole text.
 * Ranges are a start and a length in UTF-16 units, not bytes: an emoji of four UTF-8 bytes moves
 * the next link to 2.
 */
#include "platform/core/LinkDetector.h"

#include <gtest/gtest.h>

using namespace platform::text;

TEST(TextLinkDetector, FindsSchemeAndWwwLinks) {
  struct Case {
    std::string text;
    std::vector<DetectedLink> expected;
  } cases[] = {
      {"see http://a.com/x.", {{{4, 14}, "http://a.com/x"}}},
      {"\xE8\xAE\xBF\xE9\x97\xAEwww.example.com\xE4\xBA\x86\xE8\xA7\xA3", {{{2, 15}, "http://www.example.com"}}},
      {"(see http://en.wiki.org/A_(b))", {{{5, 24}, "http://en.wiki.org/A_(b)"}}},
      {"\xF0\x9F\x98\x80https://x.cn/p?q=1", {{{2, 18}, "https://x.cn/p?q=1"}}},
      {"FTP://files.org/a, WWW.B.org", {{{0, 17}, "FTP://files.org/a"}, {{19, 9}, "http://WWW.B.org"}}},
      {"\xE9\x93\xBE\xE6\x8E\xA5http://a.cn\xE3\x80\x82", {{{2, 11}, "http://a.cn"}}},
      {"xhttp://a.cn", {}},
      {"mail a@www.x.com", {}},
      {"http:// nothing", {}},
      {"plain text", {}},
  };
  for (const Case& c : cases) {
    std::vector<DetectedLink> found = LinkDetector::links(c.text);
    // Stops on a wrong count, since the loop indexes both lists together.
    ASSERT_EQ(found.size(), c.expected.size()) << c.text;
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].range, c.expected[i].range) << c.text;
      EXPECT_EQ(found[i].url, c.expected[i].url) << c.text;
    }
  }
}

TEST(TextLinkDetector, SingleLinkCoveringWholeText) {
  EXPECT_TRUE(LinkDetector::isSingleLinkCoveringWholeText(" http://a.com/x \n"));
  EXPECT_TRUE(LinkDetector::isSingleLinkCoveringWholeText("www.a.com"));
  EXPECT_FALSE(LinkDetector::isSingleLinkCoveringWholeText("http://a.com x"));
  EXPECT_FALSE(LinkDetector::isSingleLinkCoveringWholeText("see http://a.com"));
  // The final period is not part of the link, so the link falls one character short; surrounding
  // white space is ignored.
  EXPECT_FALSE(LinkDetector::isSingleLinkCoveringWholeText("http://a.com."));
  EXPECT_FALSE(LinkDetector::isSingleLinkCoveringWholeText(""));
}
