#pragma once
// The company's web host of the demo: the news articles of the data set's
// public accounts ("/news/<name>.html") and every other page its links name, the light application with a
// button for every script-bridge call and its two shares
// ("/lightapp/<app id>.html"; the application share's callback is
// "/lightapp/share-callback" on the same host), the terms page (a plain
// page: the sign-in screen opens it, so it leads nowhere) and the invite page. Pages call the module through
// "lorvist:" addresses and write each answer into the page ("#answers"), so
// tests and users see what came back.
#include "platform/core/Value.h"
#include "support/FakeServer.h"

#include <string>

namespace platform::testing {

class FakeWebServer {
 public:
  static constexpr const char* kLightAppId = "10299";
  static constexpr const char* kShareCallbackPath = "/lightapp/share-callback";

  explicit FakeWebServer(const Value& dataSet);

  [[nodiscard]] bool start(int port = 0) { return server_.start(port); }
  void stop() { server_.stop(); }
  std::string baseURL() const { return server_.baseURL(); }
  FakeServer& server() { return server_; }

  std::string lightAppURL(const std::string& appId = kLightAppId) const;
  std::string termsURL() const { return baseURL() + "/terms.html"; }
  std::string inviteURL() const { return baseURL() + "/invite.html"; }

  // The page script: LorvistJSBridge.call(name, args) makes the call (a
  // navigation to the "lorvist:" address) and answers are kept
  // in LorvistJSBridge.answers ({id, answer}).
  static std::string bridgeScript();
  // The data set's links on this host: "http://127.0.0.1/…" (the data set's
  // placeholder host, in links and inside texts) becomes "<base>/…"; every
  // such page is served (an article, a shared link's or a menu's page).
  static Value withWebBase(const Value& dataSet, const std::string& base);

 private:
  FakeServer server_;
  Value articles_ = Value::object();  // "/news/<name>.html" -> {title, text}
};

}  // namespace platform::testing
