/*
 * Splits URL text into scheme, authority, path, query and fragment, resolves relative references
 * and builds file URLs. The parts are stored still escaped, and most accessors decode them on
 * reading, so an escaped delimiter can't be mistaken for a real one. An absent part differs from
 * an empty one: "a?" has an empty query, "a" has none. text_ is the input as given after parse();
 * code that sets parts itself must call recompose() afterwards.
 */
#include "platform/core/Url.h"

#include "platform/core/Text.h"

#include <cstring>
#include <unistd.h>

namespace platform {
namespace {

bool isSchemeChar(char c, bool first) {
  bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// What the phone refuses outright.
bool hasForbiddenCharacters(std::string_view s) {
  size_t hashes = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Control characters, blanks and non-ASCII bytes are refused too, so callers must escape them
    // first. The first test also keeps a zero byte from matching strchr's terminator.
    if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c)) return true;
    // Both digits must lie inside the text: "%4" at the end is refused, "%41" passes.
    if (c == '%' && (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2]))) return true;
    if (c == '#' && ++hashes > 1) return true;
  }
  return false;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view input) {
  // Moves segments from `in` to `out`, and ".." takes the last one back. For "/a/b/../c", out
  // grows to "/a/b", is cut to "/a" and ends as "/a/c".
  std::string in(input), out;
  while (!in.empty()) {
    if (in.starts_with("../")) in.erase(0, 3);
    else if (in.starts_with("./")) in.erase(0, 2);
    else if (in.starts_with("/./")) in.erase(0, 2);
    else if (in == "/.") in = "/";
    else if (in.starts_with("/../") || in == "/..") {
      in = in.size() == 3 ? "/" : in.substr(3);
      // With nothing left to take back, out just stays empty, so "/../x" gives "/x".
      size_t cut = out.rfind('/');
      out.erase(cut == std::string::npos ? 0 : cut);
    } else if (in == "." || in == "..") in.clear();
    else {
      // The search skips a leading slash; finding that one would move nothing and the loop would
      // not end.
      size_t next = in.find('/', in[0] == '/' ? 1 : 0);
      out += in.substr(0, next);
      in.erase(0, next == std::string::npos ? in.size() : next);
    }
  }
  return out;
}

std::string decodedOrRaw(std::string_view s) {
  // Text that doesn't decode to UTF-8 comes back still escaped, as with "%FF".
  std::optional<std::string> decoded = text::percentDecode(s);
  return decoded ? *decoded : std::string(s);
}

}  // namespace

std::optional<URL> URL::parse(std::string_view s) {
  if (hasForbiddenCharacters(s)) return std::nullopt;
  URL url;
  std::string_view rest = s;
  // A colon ends a scheme only if everything before it fits one; in "/a:b" it stays part of the
  // path.
  if (size_t colon = rest.find(':'); colon != std::string_view::npos && colon > 0) {
    bool valid = true;
    for (size_t i = 0; i < colon && valid; ++i) valid = isSchemeChar(rest[i], i == 0);
    if (valid) {
      url.scheme_ = std::string(rest.substr(0, colon));
      rest.remove_prefix(colon + 1);
    }
  }
  // The fragment is cut before the query because it may contain '?': "a#b?c" has the fragment
  // "b?c" and no query.
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment_ = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (size_t question = rest.find('?'); question != std::string_view::npos) {
    url.query_ = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    size_t slash = rest.find('/', 2);
    std::string_view authority = rest.substr(2, slash == std::string_view::npos ? std::string_view::npos : slash - 2);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    url.authority_ = std::string(authority);
    std::string_view hostPort = authority;
    // The last '@' divides, so "a@b@h" has the user info "a@b" and the host "h".
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      url.userInfo_ = std::string(authority.substr(0, at));
      hostPort = authority.substr(at + 1);
      if (url.userInfo_->find_first_of("[]") != std::string::npos) return std::nullopt;
    }
    std::string_view portText;
    // Colons inside brackets belong to the host: "[::1]:80" gives the host "[::1]", brackets kept,
    // and port 80.
    if (hostPort.starts_with("[")) {
      size_t close = hostPort.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      url.host_ = std::string(hostPort.substr(0, close + 1));
      std::string_view after = hostPort.substr(close + 1);
      if (!after.empty() && after[0] != ':') return std::nullopt;
      if (!after.empty()) portText = after.substr(1);
    } else {
      size_t colon = hostPort.find(':');
      url.host_ = std::string(hostPort.substr(0, colon));
      if (colon != std::string_view::npos) portText = hostPort.substr(colon + 1);
      if (url.host_->find_first_of("[]") != std::string::npos) return std::nullopt;
    }
    // An empty port, as in "h:", is accepted and leaves port_ unset.
    if (!portText.empty()) {
      // Five digits at most keep the number within stoi's range; the limit of 65535 is checked
      // after it.
      if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
      int port = std::stoi(std::string(portText));
      if (port > 65535) return std::nullopt;
      url.port_ = port;
    }
  }
  url.path_ = std::string(rest);
  url.text_ = std::string(s);
  return url;
}

void URL::recompose() {
  std::string t;
  if (scheme_) t += *scheme_ + ":";
  // authority_ already contains user info, host and port, so changing those fields alone doesn't
  // alter the text.
  if (authority_) t += "//" + *authority_;
  t += path_;
  if (query_) t += "?" + *query_;
  if (fragment_) t += "#" + *fragment_;
  text_ = std::move(t);
}

std::optional<URL> URL::URLWithString(std::string_view s) {
  // Refused here and not in parse(), since an empty reference is valid against a base.
  if (s.empty()) return std::nullopt;
  return parse(s);
}

std::optional<URL> URL::URLWithStringRelativeToURL(std::string_view s, const URL& base) {
  std::optional<URL> ref = parse(s);
  if (!ref) return std::nullopt;
  // Starting from the reference means the fragment is never inherited from the base.
  URL t = *ref;
  if (ref->scheme_) {
    t.path_ = removeDotSegments(ref->path_);
  } else {
    if (ref->authority_) {
      t.path_ = removeDotSegments(ref->path_);
    } else {
      if (ref->path_.empty()) {
        t.path_ = base.path_;
        t.query_ = ref->query_ ? ref->query_ : base.query_;
      } else if (ref->path_[0] == '/') {
        t.path_ = removeDotSegments(ref->path_);
      } else {
        std::string merged;
        if (base.authority_ && base.path_.empty()) {
          merged = "/" + ref->path_;
        } else {
          // The base's last segment is replaced: "/a/b" with "../c" merges to "/a/../c", which
          // reduces to "/c".
          size_t slash = base.path_.rfind('/');
          merged = (slash == std::string::npos ? std::string() : base.path_.substr(0, slash + 1)) + ref->path_;
        }
        t.path_ = removeDotSegments(merged);
      }
      // These four move together: recompose() writes authority_, while the accessors read the
      // separate pieces.
      t.authority_ = base.authority_;
      t.userInfo_ = base.userInfo_;
      t.host_ = base.host_;
      t.port_ = base.port_;
    }
    t.scheme_ = base.scheme_;
  }
  t.recompose();
  return t;
}

URL URL::fileURLWithPath(std::string_view path) {
  std::string absolute(path);
  if (!absolute.starts_with("/")) {
    char buffer[4096];
    // If the working directory can't be read, the path is taken from the root.
    std::string cwd = getcwd(buffer, sizeof buffer) ? buffer : "/";
    absolute = URL::appendingPath(cwd, absolute);
  }
  text::PercentSet keep = text::kQueryValueAllowed;
  // '%', '?' and '#' stay out of the set, so a file name holding them remains in the path: "/a?b"
  // becomes "/a%3Fb".
  for (char c : std::string_view("!$&'()*+,;=:@/")) keep.keep[static_cast<unsigned char>(c)] = true;
  URL url;
  url.scheme_ = "file";
  url.authority_ = "";
  url.host_ = "";
  url.path_ = text::percentEncode(absolute, keep);
  url.recompose();
  return url;
}

std::string URL::appendingPath(std::string_view base, std::string_view path) {
  while (base.ends_with('/')) base.remove_suffix(1);
  while (path.starts_with('/')) path.remove_prefix(1);
  // Exactly one slash at the joint: "/a//" and "/b" give "/a/b", and an empty path gives "/a/".
  return std::string(base) + "/" + std::string(path);
}

std::optional<std::string> URL::host() const {
  if (!host_) return std::nullopt;
  std::string_view h = *host_;
  if (h.starts_with('[') && h.ends_with(']')) h = h.substr(1, h.size() - 2);
  return decodedOrRaw(h);
}

std::optional<std::string> URL::user() const {
  if (!userInfo_) return std::nullopt;
  // Cut before decoding, so "a%3Ab:c" has the user "a:b".
  return decodedOrRaw(std::string_view(*userInfo_).substr(0, userInfo_->find(':')));
}

std::optional<std::string> URL::password() const {
  if (!userInfo_) return std::nullopt;
  size_t colon = userInfo_->find(':');
  // "u" has no password, while "u:" has an empty one.
  if (colon == std::string::npos) return std::nullopt;
  return decodedOrRaw(std::string_view(*userInfo_).substr(colon + 1));
}

std::string URL::path() const { return decodedOrRaw(path_); }

std::string URL::resourceSpecifier() const {
  return scheme_ ? text_.substr(scheme_->size() + 1) : text_;
}

// The scheme keeps the case it was written in, so "FILE:" must match as well.
bool URL::isFileURL() const { return scheme_ && text::lowercase(*scheme_) == "file"; }

std::string URL::lastPathComponent() const {
  std::string p = path();
  if (p.empty()) return {};
  // Trailing slashes don't count: "/a/b/" gives "b". A path of slashes alone gives "/".
  size_t end = p.find_last_not_of('/');
  if (end == std::string::npos) return "/";
  size_t slash = p.rfind('/', end);
  return p.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1) + 1);
}

std::string URL::pathExtension() const {
  std::string last = lastPathComponent();
  size_t dot = last.rfind('.');
  // A leading dot marks no extension, so ".profile" has none; "a.tar.gz" gives "gz".
  if (dot == std::string::npos || dot == 0) return {};
  return last.substr(dot + 1);
}

std::vector<URLQueryItem> URL::queryItems() const {
  std::vector<URLQueryItem> items;
  if (!query_) return items;
  // Split before decoding, so "a=1%262" stays one item with the value "1&2". The first '='
  // divides, and "a=b=c" has the value "b=c".
  for (const std::string& piece : text::split(*query_, "&")) {
    if (piece.empty()) continue;
    size_t equals = piece.find('=');
    URLQueryItem item;
    item.name = decodedOrRaw(std::string_view(piece).substr(0, equals));
    if (equals != std::string::npos) item.value = decodedOrRaw(std::string_view(piece).substr(equals + 1));
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace platform
