#pragma once
// The run command's back end as a program, with the demo user signed in
// through the password-less sign-in: its servers by name and the microblog
// token pair, for signed calls of the company's REST root.
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"
#include "platform/net/OAuth1.h"
#include "support/ChildProcess.h"
#include "support/PlatformTest.h"
#include "support/SignedMicroblogClient.h"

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
    client = std::make_unique<testsupport::SignedMicroblogClient>(servers["cloud"], servers["microblog"],
                                                                  kSignedBackendKey, kSignedBackendSecret);
    ASSERT_TRUE(client->signIn());
    token = client->token();
    eid = client->eid();
  }

  // A signed request to the company's REST root; the answer's status and JSON.
  std::pair<int, Value> call(const std::string &method, const std::string &path,
                             const platform::net::OAuth1::Params &params = {}) {
    return client->call(method, path, params);
  }

  // A signed GET of `path` under the REST root, with more headers: the
  // answer as it came.
  httplib::Result signedGet(const std::string &path,
                            httplib::Headers headers = {}) {
    return client->signedGet(path, std::move(headers));
  }

  std::unique_ptr<testsupport::SignedMicroblogClient> client;
  std::unique_ptr<testsupport::ChildProcess> backend;
  std::map<std::string, std::string> servers;
  std::string token, eid;
};

} // namespace demo_backend_test
