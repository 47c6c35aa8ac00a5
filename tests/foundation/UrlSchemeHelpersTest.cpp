/*
 * Checks the helpers that take links and text apart or put them together: link types, query
 * parameters, login data from an opening URL, percent coding, number and blank tests, and JSON
 * that may be absent. The larger tests walk a table of cases and trace the input, so a failure
 * names its row. The link helpers return the value and write the type through a reference, while
 * the login helper returns whether it accepted the URL and writes the data through one.
 */
#include "lorvist_common/tool/NSJSONSerialization+QZCategory.h"
#include "lorvist_common/tool/NSString+Additions.h"
#include "lorvist_common/tool/NSString+Scheme.h"
#include "lorvist_common/tool/PUXUtils.h"
#include "support/PlatformTest.h"

using platform::Value;

namespace {

TEST(NSStringSchemeTest, LinkTypes) {
  struct Case {
    std::string text;
    int type;
    Value value;
  };
  // The value is the whole text, except for the empty text and the addgroup link, which give null.
  // An http address among other words is type 1; one that fills the text is type 3.
  const Case cases[] = {
      {"", 0, nullptr},
      {"vaporden://addgroup?id=1 and more", 13, nullptr},
      {"see http://a.com now", 1, "see http://a.com now"},
      {"http://a.com/x", 3, "http://a.com/x"},
      {"https://a.com", 4, "https://a.com"},
      {"ftp://a.com/f", 2, "ftp://a.com/f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -1, so a call that leaves the type unset fails.
    int type = -1;
    Value value = NSString_Scheme::schemeInfoWithType(c.text, type);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(value, c.value);
  }
  const Case moduleLinks[] = {
      {"vaporden://todo?to=list&id=7", 10, {{"to", "list"}, {"id", "7"}}},
      {"vaporden://todolist?to=create", 9, {{"to", "create"}}},
      {"vaporden://todo?id=3", 8, {{"id", "3"}}},
      {"vaporden://TOPIC?name=a", 6, {{"name", "a"}}},
      {"vaporden://status?id=1=2&id=9&flag", 5, {{"id", "9"}, {"flag", ""}}},
      {"vaporden://chat", 11, nullptr},
      {"vaporden://local?x=%41", 7, {{"x", "%41"}}},
      {"vaporden://personalsetting?a=1", 12, {{"a", "1"}}},
      {"vaporden://other?x=1", 2, "vaporden://other?x=1"},
  };
  for (const Case& c : moduleLinks) {
    SCOPED_TRACE(c.text);
    int type = -1;
    Value value = NSString_Scheme::vaporDenSchemeWithType(c.text, type);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(value, c.value);
  }
  int type = -1;
  EXPECT_EQ(NSString_Scheme::vaporDenSchemeWithType("vaporden://", type), "vaporden://");
  EXPECT_EQ(type, 2);
}

TEST(NSStringSchemeTest, AddParams) {
  // The separator depends on the address: "?" when it has no query yet, "&" when it has one. An
  // empty address stays empty.
  EXPECT_EQ(NSString_Scheme::addParams("http://a.com/x", "a=1"), "http://a.com/x?a=1");
  EXPECT_EQ(NSString_Scheme::addParams("http://a.com/x?b=2", "a=1"), "http://a.com/x?b=2&a=1");
  EXPECT_EQ(NSString_Scheme::addParams("", "a=1"), "");
  // Values are escaped, so a "?" or "=" inside one cannot be taken for a separator.
  EXPECT_EQ(NSString_Additions::stringByAddingQueryDictionary("http://a/x", Value{{"q", "a?b=c"}, {"n", 2}}),
            "http://a/x?q=a%3Fb%3Dc&n=2");
}

class PUXUtilsTest : public PlatformTest {};

TEST_F(PUXUtilsTest, LoginHandOverFromAnOpeningUrl) {
  struct Case {
    const char* url;
    bool accepted;
    Value result;
  };
  // Besides cust3gNo and a user name that is not empty, a login needs a password or a token
  // together with its token_type. The form with single separators decodes the password, "p%20q" to
  // "p q"; the form with doubled separators keeps it as sent. After a refusal the result is null.
  const Case cases[] = {
      {"lorvistapp://login?cust3gNo=1&userName=u&password=p%20q", true,
       {{"cust3gNo", "1"}, {"userName", "u"}, {"password", "p q"}}},
      {"lorvistapp://login?cust3gNo==1&&userName==u&&password==p%20q", true,
       {{"cust3gNo", "1"}, {"userName", "u"}, {"password", "p%20q"}}},
      {"lorvistapp://login?cust3gNo=1&userName=u&token=t&token_type=sso", true,
       {{"cust3gNo", "1"}, {"userName", "u"}, {"token", "t"}, {"token_type", "sso"}}},
      {"lorvistapp://login?cust3gNo=1&userName=u", false, nullptr},
      {"lorvistapp://login?cust3gNo=1&userName=u&token=t", false, nullptr},
      {"lorvistapp://login?cust3gNo=1&userName=&password=p", false, nullptr},
      {"lorvistapp://login", false, nullptr},
      {"not a url", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Value result = nullptr;
    EXPECT_EQ(PUXUtils::analysisURLResult(c.url, result), c.accepted);
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(PUXUtilsTest, PercentCoding) {
  // Only "-", "." and "_" of this punctuation stay as they are; even "~" is escaped. The last
  // character becomes its three UTF-8 bytes.
  EXPECT_EQ(PUXUtils::urlEncode("a b:/?#[]@!$&'()*+,;=\"<>%{}|\\^~`-._张"),
            "a%20b%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D%22%3C%3E%25%7B%7D%7C%5C%5E%7E%60-._%E5%BC%A0");
  EXPECT_EQ(PUXUtils::urlDecode("p%20q%E5%BC%A0"), "p q张");
  // One broken escape empties the whole result, including the good part before it.
  EXPECT_EQ(PUXUtils::urlDecode("bad%zz"), "");
  EXPECT_EQ(PUXUtils::ovrVersion(), "2.0.1");
  EXPECT_EQ(PUXUtils::ovrSupportOSMiniVersion(), "5.0");
  EXPECT_FALSE(PUXUtils::getBundlePlist("missing"));
}

TEST(NSStringAdditionsTest, TextTests) {
  struct Case {
    const char* text;
    bool num;
  };
  // Leading space and a sign are accepted, but a trailing space or a sign alone is not.
  for (const Case& c : {Case{"00123", true}, Case{" -5", true}, Case{"+7", true}, Case{"12a", false},
                        Case{"", false}, Case{"-", false}, Case{"5 ", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NSString_Additions::isNumText(c.text), c.num);
  }
  EXPECT_TRUE(NSString_Additions::isWhitespaceAndNewlines(" \n\t"));
  // A newline counts as blank for isWhitespaceAndNewlines but not for this test.
  EXPECT_FALSE(NSString_Additions::isEmptyOrWhitespace(" \n"));
  EXPECT_TRUE(NSString_Additions::isEmptyOrWhitespace(" \t"));
  // Both "&" and ";" separate pairs. Empty pieces, a name without "=" and a piece with two "=" are
  // dropped, unlike in the module links, where a bare name is kept.
  EXPECT_EQ(NSString_Additions::queryDictionaryUsingEncoding("a=1&&b=%E5%BC%A0;c;d=1=2"), (Value{{"a", "1"}, {"b", "张"}}));
  EXPECT_EQ(NSString_Additions::generateGuid().size(), 36u);
}

TEST(NSJSONSerializationQZCategoryTest, NilSafeJson) {
  using namespace NSJSONSerialization_QZCategory;
  EXPECT_FALSE(JSONObjectWithData(std::nullopt));
  // Malformed JSON gives the same empty result as absent data, so callers cannot tell them apart.
  EXPECT_FALSE(JSONObjectWithData(platform::Data::fromString("{bad")));
  EXPECT_EQ(*JSONObjectWithData(platform::Data::fromString("{\"a\":[1]}")), (Value{{"a", {1}}}));
  EXPECT_FALSE(stringWithJSONObject(std::nullopt));
  // The slash is written without a backslash before it.
  EXPECT_EQ(*stringWithJSONObject(Value{{"a", "/"}}), "{\"a\":\"/\"}");
  EXPECT_EQ(dataWithJSONObject(Value::array({1}))->toString(), "[1]");
}

}  // namespace
