// The run command's back end answers the public-account screens and the
// application centre from the shipped demo company.
#include "platform/core/Json.h"
#include "support/ChildProcess.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using platform::Value;
using namespace std::chrono_literals;

std::string demoDirectoryTestBackendPath() { return std::string(std::getenv("PROJECT_BINARY_DIR")) + "/tools/demo_backend"; }

Value post(const std::string& url, const Value& body, const httplib::Headers& headers = {}) {
  size_t slash = url.find('/', url.find("//") + 2);
  httplib::Client client(url.substr(0, slash));
  auto r = client.Post(url.substr(slash), headers, platform::json::write(body).value_or("{}"), "application/json");
  if (!r || r->status != 200) return Value();
  return platform::json::parse(r->body).value_or(Value());
}

TEST(DemoDirectoryTest, TheDemoCompanyHasSubscribedManagedFreeAndSystemAccounts) {
  ASSERT_TRUE(std::filesystem::exists(demoDirectoryTestBackendPath())) << demoDirectoryTestBackendPath() << " is not built";
  testsupport::ChildProcess backend({demoDirectoryTestBackendPath(), "--app", "lorvist"});
  ASSERT_TRUE(backend.waitForLine("ready", 10s)) << backend.output();
  std::map<std::string, std::string> servers;
  std::istringstream lines(backend.output());
  // Reads the output word by word: "ready" stands alone, and another word is a server name that
  // takes the next word as its address. Waiting for "ready" first matters, since the addresses
  // come from the output gathered by then.
  for (std::string name, address; lines >> name;)
    if (name != "ready" && lines >> address) servers[name] = address;
  const httplib::Headers me{{"openToken", "demo-token-p01"}};

  Value list = post(servers["im"] + "rxLite/convers/pubacct/publicAccountList.action", Value::object(), me);
  ASSERT_EQ(list["success"], true) << list;
  std::map<std::string, Value> byId;
  for (const Value& a : list["data"]) byId[a["id"].get<std::string>()] = a;
  // Checked before the lookups below, because operator[] adds an entry for an id that is not
  // there.
  ASSERT_EQ(byId.size(), 4u);
  EXPECT_EQ(byId["JX-news"]["subscribe"], "1");
  EXPECT_EQ(byId["JX-hr"]["manager"], true);
  EXPECT_EQ(byId["JX-it"]["subscribe"], "0");
  EXPECT_EQ(byId["JX-it"]["canUnsubscribe"], "1");
  EXPECT_EQ(byId["JX-10000"]["canUnsubscribe"], "0");
  for (const auto& [id, a] : byId) EXPECT_EQ(a["status"], 9) << id;

  Value info = post(servers["im"] + "rxLite/convers/pubacct/publicAccountsInfo.action", {{"ids", {"JX-hr"}}}, me);
  ASSERT_EQ(info["data"]["list"].size(), 1u);
  EXPECT_EQ(info["data"]["list"][0]["name"], "人事通知");
  // The same action without the openToken header is refused with error code 2.
  EXPECT_EQ(post(servers["im"] + "rxLite/convers/pubacct/publicAccountList.action", Value::object())["errorCode"], 2);

  // The "cloud" address is a bare host and port, so the scheme and slash are added here, while the
  // "im" address already carries both.
  Value apps = post("http://" + servers["cloud"] + "/3vav/portal/appsJX.action", Value::object());
  EXPECT_EQ(apps["success"], true);
  EXPECT_FALSE(apps["data"]["list"].empty());
}

}  // namespace
