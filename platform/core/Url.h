#pragma once
// URLs by RFC 3986, with the phone's acceptance rules: no blanks, no
// non-ASCII, none of "<>\^`{|} or the double quote, only valid "%XX"
// escapes. Non-hierarchical schemes ("tel:", "lorvist:") are accepted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct URLQueryItem {
  std::string name;
  std::optional<std::string> value;  // nothing when the item has no "="
  bool operator==(const URLQueryItem&) const = default;
};

class URL {
 public:
  static std::optional<URL> URLWithString(std::string_view s);
  // `s` resolved against `base` (RFC 3986 section 5).
  static std::optional<URL> URLWithStringRelativeToURL(std::string_view s, const URL& base);
  // "file://" and the escaped absolute path (relative paths are taken from
  // the working folder).
  static URL fileURLWithPath(std::string_view path);
  // `base` and `path` with exactly one "/" between them.
  static std::string appendingPath(std::string_view base, std::string_view path);

  const std::string& absoluteString() const { return text_; }
  const std::optional<std::string>& scheme() const { return scheme_; }
  // Percent-decoded; an IPv6 host without its brackets.
  std::optional<std::string> host() const;
  std::optional<int> port() const { return port_; }
  std::optional<std::string> user() const;
  std::optional<std::string> password() const;
  // Percent-decoded path ("" when there is none).
  std::string path() const;
  const std::string& percentEncodedPath() const { return path_; }
  // Raw, still escaped.
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }
  // Everything after "scheme:".
  std::string resourceSpecifier() const;
  bool isFileURL() const;
  std::string lastPathComponent() const;
  std::string pathExtension() const;
  // Names and values percent-decoded; "+" stays "+".
  std::vector<URLQueryItem> queryItems() const;

  bool operator==(const URL& other) const { return text_ == other.text_; }

 private:
  URL() = default;
  void recompose();
  static std::optional<URL> parse(std::string_view s);

  std::string text_;
  std::optional<std::string> scheme_;
  std::optional<std::string> authority_;  // raw "user:pass@host:port"
  std::optional<std::string> userInfo_;
  std::optional<std::string> host_;  // raw, brackets kept
  std::optional<int> port_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

}  // namespace platform
