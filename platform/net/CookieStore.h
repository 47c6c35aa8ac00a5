#pragma once
// The cookies of every transfer, in memory on the network thread; written to
// "Library/Cookies/cookies.txt" on shutdown and read back on first use.
#include <memory>
#include <string>
#include <vector>

namespace platform::net {

class CookieStore {
 public:
  static constexpr const char* kCookieFile = "Cookies/cookies.txt";

  static CookieStore& sharedStore();

  void deleteAllCookies();
  // The cookies as lines of the Netscape cookie file format.
  std::vector<std::string> cookies();
  // Adds one cookie line (Netscape format) or a "Set-Cookie:" header line.
  void addCookie(const std::string& line);
  // Writes them to the cookie file (atomically).
  bool save();

 private:
  CookieStore() = default;
  void loadOnce();
  bool loaded_ = false;
};

}  // namespace platform::net
