/*
 * Checks conversion between UTF-8 text and bytes in other encodings. Lossy decoding puts U+FFFD in
 * place of bad bytes, while the strict functions give no value, and detection chooses an encoding
 * from the bytes themselves. Expected bytes are written as escapes, so the results do not depend
 * on how the source is saved.
 */
#include "platform/core/Encoding.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::text;

namespace {
const std::string kZhongWen = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
const std::string kRiBen = "\xE6\x97\xA5\xE6\x9C\xAC";     // 日本
}  // namespace

TEST(TextEncoding, DecodeLossyReplacesBadBytesAndKeepsTheRest) {
  // The literal is split because \xFFb would be read as a single hex escape.
  EXPECT_EQ(decodeLossy(std::string_view("a\xFF" "b")), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(decodeLossy(std::string_view("\xE4\xB8")), "\xEF\xBF\xBD");  // truncated sequence
  EXPECT_EQ(decodeLossy(Data::fromString(kZhongWen)), kZhongWen);
}

TEST(TextEncoding, RoundTripsInEachEncoding) {
  struct Case {
    Encoding encoding;
    std::string text;
    std::string bytes;
  } cases[] = {
      {Encoding::UTF8, kZhongWen, kZhongWen},
      {Encoding::ASCII, "abc", "abc"},
      {Encoding::GB18030, kZhongWen, "\xD6\xD0\xCE\xC4"},
      {Encoding::GBK, kZhongWen, "\xD6\xD0\xCE\xC4"},
      {Encoding::GB2312, kZhongWen, "\xD6\xD0\xCE\xC4"},
      {Encoding::ShiftJIS, kRiBen, "\x93\xFA\x96\x7B"},
  };
  // Each row is checked in both directions. In the three GB encodings the two characters take 4
  // bytes, against 6 in UTF-8, and byteLength must give that encoded size.
  for (const Case& c : cases) {
    std::optional<Data> encoded = encode(c.text, c.encoding);
    ASSERT_TRUE(encoded) << encodingName(c.encoding);
    EXPECT_EQ(encoded->toString(), c.bytes) << encodingName(c.encoding);
    EXPECT_EQ(decode(*encoded, c.encoding), c.text) << encodingName(c.encoding);
    EXPECT_EQ(byteLength(c.text, c.encoding), c.bytes.size()) << encodingName(c.encoding);
  }
}

TEST(TextEncoding, StrictFormsRefuseWhatTheyCannotCarry) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  EXPECT_FALSE(canEncode("caf\xC3\xA9", Encoding::ASCII));
  EXPECT_FALSE(canEncode(emoji, Encoding::GB2312));
  EXPECT_FALSE(canEncode(emoji, Encoding::GBK));
  EXPECT_TRUE(canEncode(emoji, Encoding::GB18030));  // GB 18030 covers all of Unicode
  // Text that cannot be encoded has length 0, the same result as empty text would suggest, so
  // canEncode is what tells them apart.
  EXPECT_EQ(byteLength(emoji, Encoding::GBK), 0u);
  EXPECT_FALSE(encode(std::string_view("\xFF"), Encoding::UTF8));

  EXPECT_FALSE(decode(std::string_view("\xFF"), Encoding::UTF8));
  EXPECT_FALSE(decode(std::string_view("\x80"), Encoding::ASCII));
  EXPECT_FALSE(decode(std::string_view("\xD6"), Encoding::GBK));  // lead byte without its trail
}

TEST(TextEncoding, DetectAndDecodeByMarkThenUtf8ThenGb18030) {
  EXPECT_EQ(detectAndDecode(Data::fromString("\xEF\xBB\xBF" + kZhongWen)), kZhongWen);
  // After the mark FF FE the low byte comes first, so 2D 4E is U+4E2D; FE FF reverses the order.
  // The mark itself is not part of the result.
  EXPECT_EQ(detectAndDecode(Data::fromString(std::string("\xFF\xFE\x2D\x4E", 4))), "\xE4\xB8\xAD");
  EXPECT_EQ(detectAndDecode(Data::fromString(std::string("\xFE\xFF\x4E\x2D", 4))), "\xE4\xB8\xAD");
  EXPECT_EQ(detectAndDecode(Data::fromString(kZhongWen)), kZhongWen);
  // D6 opens a two-byte UTF-8 sequence, but D0 is no continuation byte, so UTF-8 fails and GB
  // 18030 is used.
  EXPECT_EQ(detectAndDecode(Data::fromString("\xD6\xD0\xCE\xC4")), kZhongWen);
  EXPECT_EQ(detectAndDecode(Data()), "");
}
