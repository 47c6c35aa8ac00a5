#pragma once
// The run command's back end as a program, with the demo user signed in
// through the password-less sign-in: its servers by name and the microblog
// token pair, for signed calls of the company's REST root.
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"
#include "platform/net/OAuth1.h"
#include "support/ChildProcess.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace demo_backend_test {

using platform::Value;
using namespace std::chrono_literals;

inline constexpr const char *kSignedBackendKey = "demo-consumer";
inline constexpr const char *kSignedBackendSecret = "demo-consumer-secret";

inline std::string percent(const std::string &s) {
  static const char *hex = "0123456789ABCDEF";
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

class SignedBackendTest : public platform::testing::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const std::string backendPath =
        std::string(std::getenv("PROJECT_BINARY_DIR")) + "/tools/demo_backend";
    ASSERT_TRUE(std::filesystem::exists(backendPath))
        << backendPath << " is not built";
    const std::string conf = appHome() + "/dazarur_conf.plist";
    ASSERT_TRUE(platform::PropertyList::write(
        Value{{"dazarur.deploy.oAuthConsumerKey", kSignedBackendKey},
              {"dazarur.deploy.oAuthConsumerSecret", kSignedBackendSecret}},
        platform::PropertyListFormat::XML, conf));
    backend =
        std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
            backendPath, "--app", "lorvist", "--microblog-conf", conf});
    ASSERT_TRUE(backend->waitForLine("ready", 10s)) << backend->output();
    std::istringstream lines(backend->output());
    for (std::string name, address; lines >> name;)
      if (name != "ready" && lines >> address)
        servers[name] = address;
    ASSERT_TRUE(servers.count("cloud") && servers.count("microblog"))
        << backend->output();
    // The password-less sign-in hands out the microblog token pair.
    httplib::Client cloud("http://" + servers["cloud"]);
    auto login = cloud.Post(
        "/openaccess/user/loginWithoutPass.action",
        R"({"eid":"102","userName":"demo","password":"","appClientId":"10200"})",
        "application/json");
    ASSERT_TRUE(login);
    Value user = platform::json::parse(login->body).value_or(Value())["data"];
    ASSERT_TRUE(user.is_object()) << login->body;
    token = user.value("oauth_token", std::string());
    tokenSecret = user.value("oauth_token_secret", std::string());
    eid = "102";
  }

  // A signed request to the company's REST root; the answer's status and JSON.
  std::pair<int, Value> call(const std::string &method, const std::string &path,
                             const platform::net::OAuth1::Params &params = {}) {
    const std::string root = servers["microblog"];
    const std::string rest = "/snsapi/" + eid + "/" + path;
    std::string query;
    for (const auto &[k, v] : params)
      query += (query.empty() ? "" : "&") + percent(k) + "=" + percent(v);
    const bool get = method == "GET";
    const std::string target =
        get && !query.empty() ? rest + "?" + query : rest;
    const std::string header = platform::net::OAuth1::authorizationHeader(
        method, root + target, get ? platform::net::OAuth1::Params{} : params,
        kSignedBackendKey, kSignedBackendSecret, token, tokenSecret,
        "n" + std::to_string(++nonce), "1");
    httplib::Client client(root);
    httplib::Headers headers{{"Authorization", header}};
    auto r = get ? client.Get(target, headers)
                 : client.Post(target, headers, query,
                               "application/x-www-form-urlencoded");
    if (!r)
      return {0, Value()};
    return {r->status, platform::json::parse(r->body).value_or(Value())};
  }

  // A signed GET of `path` under the REST root, with more headers: the
  // answer as it came.
  httplib::Result signedGet(const std::string &path,
                            httplib::Headers headers = {}) {
    const std::string root = servers["microblog"],
                      target = "/snsapi/" + eid + "/" + path;
    headers.emplace("Authorization",
                    platform::net::OAuth1::authorizationHeader(
                        "GET", root + target, {}, kSignedBackendKey,
                        kSignedBackendSecret, token, tokenSecret,
                        "n" + std::to_string(++nonce), "1"));
    return httplib::Client(root).Get(target, headers);
  }

  std::unique_ptr<testsupport::ChildProcess> backend;
  std::map<std::string, std::string> servers;
  std::string token, tokenSecret, eid;
  int nonce = 0;
};

} // namespace demo_backend_test
