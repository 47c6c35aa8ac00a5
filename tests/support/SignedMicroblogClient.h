#pragma once
// Signed calls of the demo back end's microblog REST root as the demo user:
// the password-less cloud sign-in hands out the token pair, and each call is
// signed with the consumer pair the back end was started with. For tests
// that read what the application sent (or send as it would).
#include "platform/core/Json.h"
#include "platform/core/Value.h"
#include "platform/net/OAuth1.h"
#include "support/RunLoopDriving.h"

#include <httplib.h>

#include <cctype>
#include <string>
#include <utility>

namespace testsupport {

class SignedMicroblogClient {
 public:
  // The cloud server's "host:port", the microblog root ("http://host:port",
  // as the back end names it), the consumer pair.
  SignedMicroblogClient(std::string cloud, std::string microblog, std::string consumerKey, std::string consumerSecret)
      : cloud_(std::move(cloud)),
        root_(microblog.rfind("http", 0) == 0 ? std::move(microblog) : "http://" + std::move(microblog)),
        key_(std::move(consumerKey)), secret_(std::move(consumerSecret)) {}

  // Signs the user in; false (with nothing kept) when the sign-in fails.
  bool signIn(const std::string& userName = "demo", const std::string& eid = "102") {
    httplib::Client cloud("http://" + cloud_);
    auto login = cloud.Post("/openaccess/user/loginWithoutPass.action",
                            R"({"eid":")" + eid + R"(","userName":")" + userName +
                                R"(","password":"","appClientId":"10200"})",
                            "application/json");
    if (!login) return false;
    platform::Value user = platform::json::parse(login->body).value_or(platform::Value())["data"];
    if (!user.is_object()) return false;
    token_ = user.value("oauth_token", std::string());
    tokenSecret_ = user.value("oauth_token_secret", std::string());
    eid_ = eid;
    return !token_.empty();
  }
  const std::string& token() const { return token_; }
  const std::string& eid() const { return eid_; }
  const std::string& root() const { return root_; }

  static std::string percent(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
        out += static_cast<char>(c);
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
    return out;
  }

  // A signed request to the company's REST root; the answer's status (0
  // when nothing answered) and JSON.
  std::pair<int, platform::Value> call(const std::string& method, const std::string& path,
                                       const platform::net::OAuth1::Params& params = {}) {
    const std::string rest = "/snsapi/" + eid_ + "/" + path;
    std::string query;
    for (const auto& [k, v] : params) query += (query.empty() ? "" : "&") + percent(k) + "=" + percent(v);
    const bool get = method == "GET";
    const std::string target = get && !query.empty() ? rest + "?" + query : rest;
    const std::string header = platform::net::OAuth1::authorizationHeader(
        method, root_ + target, get ? platform::net::OAuth1::Params{} : params, key_, secret_, token_, tokenSecret_,
        "n" + std::to_string(++nonce_), "1");
    httplib::Client client = restClient();
    httplib::Headers headers{{"Authorization", header}};
    auto r = get ? client.Get(target, headers) : client.Post(target, headers, query, "application/x-www-form-urlencoded");
    if (!r) return {0, platform::Value()};
    return {r->status, platform::json::parse(r->body).value_or(platform::Value())};
  }

  // A signed GET of `path` under the REST root, with more headers: the
  // answer as it came.
  httplib::Result signedGet(const std::string& path, httplib::Headers headers = {}) {
    const std::string target = "/snsapi/" + eid_ + "/" + path;
    headers.emplace("Authorization", platform::net::OAuth1::authorizationHeader(
                                         "GET", root_ + target, {}, key_, secret_, token_, tokenSecret_,
                                         "n" + std::to_string(++nonce_), "1"));
    return restClient().Get(target, headers);
  }

 private:
  // The client's own limits on an answer are waits like any other: an
  // instrumented back end takes longer to answer a long timeline.
  httplib::Client restClient() const {
    httplib::Client client(root_);
    const auto limit = platform::testing::scaledWait(std::chrono::seconds(5));
    client.set_read_timeout(limit);
    client.set_write_timeout(limit);
    return client;
  }

  std::string cloud_, root_, key_, secret_;
  std::string token_, tokenSecret_, eid_;
  int nonce_ = 0;
};

}  // namespace testsupport
