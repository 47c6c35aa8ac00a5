#include "platform/core/Url.h"

#include <gtest/gtest.h>

using platform::URL;
using platform::URLQueryItem;

TEST(Url, RefusesWhatThePhoneRefuses) {
  for (const char* bad : {"", "http://a b/", "http://\xE4\xBE\x8B.com/", "http://a/<", "http://a/>", "http://a/\"",
                          "http://a/\\", "http://a/^", "http://a/`", "http://a/{", "http://a/|", "http://a/}",
                          "http://a/%zz", "http://a/%4", "http://a/#x#y", "http://a:99999/", "http://a:8x/",
                          "http://[::1/", "http://a\tb/"})
    EXPECT_FALSE(URL::URLWithString(bad)) << bad;
}

TEST(Url, GivesTheComponents) {
  std::optional<URL> u = URL::URLWithString("https://u:p%40@Host.com:8080/a%20b/c.txt?x=1&y#frag");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->scheme(), "https");
  EXPECT_EQ(u->user(), "u");
  EXPECT_EQ(u->password(), "p@");
  EXPECT_EQ(u->host(), "Host.com");
  EXPECT_EQ(u->port(), 8080);
  EXPECT_EQ(u->path(), "/a b/c.txt");
  EXPECT_EQ(u->percentEncodedPath(), "/a%20b/c.txt");
  EXPECT_EQ(u->query(), "x=1&y");
  EXPECT_EQ(u->fragment(), "frag");
  EXPECT_EQ(u->lastPathComponent(), "c.txt");
  EXPECT_EQ(u->pathExtension(), "txt");
  EXPECT_EQ(u->absoluteString(), "https://u:p%40@Host.com:8080/a%20b/c.txt?x=1&y#frag");

  std::optional<URL> plain = URL::URLWithString("http://h");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->path(), "");
  EXPECT_FALSE(plain->port());
  EXPECT_FALSE(plain->query());
  EXPECT_FALSE(plain->user());

  std::optional<URL> v6 = URL::URLWithString("http://[::1]:80/x/");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host(), "::1");
  EXPECT_EQ(v6->lastPathComponent(), "x");
}

TEST(Url, AcceptsNonHierarchicalAndRelativeForms) {
  std::optional<URL> tel = URL::URLWithString("tel:10086");
  ASSERT_TRUE(tel);
  EXPECT_EQ(tel->scheme(), "tel");
  EXPECT_FALSE(tel->host());
  EXPECT_EQ(tel->path(), "10086");
  EXPECT_EQ(tel->resourceSpecifier(), "10086");

  std::optional<URL> bridge = URL::URLWithString("lorvist:getUser/3/%7B%22a%22%3A1%7D");
  ASSERT_TRUE(bridge);
  EXPECT_EQ(bridge->scheme(), "lorvist");
  EXPECT_EQ(bridge->path(), "getUser/3/{\"a\":1}");

  std::optional<URL> relative = URL::URLWithString("foo/bar?x");
  ASSERT_TRUE(relative);
  EXPECT_FALSE(relative->scheme());
  EXPECT_EQ(relative->path(), "foo/bar");
}

TEST(Url, ResolvesAgainstABase) {
  // The reference resolution examples of RFC 3986, section 5.4.
  const URL base = *URL::URLWithString("http://a/b/c/d;p?q");
  const std::pair<const char*, const char*> cases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {";x", "http://a/b/c/;x"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g/../h", "http://a/b/c/h"},
  };
  for (const auto& [ref, expected] : cases) {
    std::optional<URL> r = URL::URLWithStringRelativeToURL(ref, base);
    ASSERT_TRUE(r) << ref;
    EXPECT_EQ(r->absoluteString(), expected) << ref;
  }
  EXPECT_FALSE(URL::URLWithStringRelativeToURL("a b", base));
  std::optional<URL> hostOnly = URL::URLWithStringRelativeToURL("x", *URL::URLWithString("http://h"));
  EXPECT_EQ(hostOnly->absoluteString(), "http://h/x");
  EXPECT_EQ(hostOnly->host(), "h");
}

TEST(Url, FileUrlsAndQueryItems) {
  URL file = URL::fileURLWithPath("/tmp/a b/\xE4\xB8\xAD.txt");
  EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b/%E4%B8%AD.txt");
  EXPECT_TRUE(file.isFileURL());
  EXPECT_EQ(file.path(), "/tmp/a b/\xE4\xB8\xAD.txt");
  EXPECT_TRUE(URL::URLWithString(file.absoluteString()));
  EXPECT_TRUE(URL::fileURLWithPath("rel/x").path().starts_with("/"));

  std::optional<URL> u = URL::URLWithString("http://h/p?a=1&b=x%20y&c&d=&e=a+b&&f=%zz");
  ASSERT_FALSE(u);  // a bad escape makes the whole text unusable
  u = URL::URLWithString("http://h/p?a=1&b=x%20y&c&d=&e=a+b&&x%3D=%3D");
  ASSERT_TRUE(u);
  std::vector<URLQueryItem> expected = {{"a", "1"}, {"b", "x y"}, {"c", std::nullopt}, {"d", ""},
                                        {"e", "a+b"}, {"x=", "="}};
  EXPECT_EQ(u->queryItems(), expected);
  EXPECT_TRUE(URL::URLWithString("http://h/")->queryItems().empty());
}

TEST(Url, AppendingPathPutsExactlyOneSlash) {
  for (auto [base, path] : {std::pair{"http://h", "p/q"}, {"http://h/", "p/q"}, {"http://h", "/p/q"},
                            {"http://h/", "/p/q"}})
    EXPECT_EQ(URL::appendingPath(base, path), "http://h/p/q") << base << " + " << path;
}
