/*
 * Exercises the push manager against a fake server: how a device token becomes text, gets uploaded
 * and removed, and how the address inside a remote notification lands in the global session. The
 * token test goes from no token and no traffic, through a signed-in upload, to a removal, so its
 * steps depend on their order. The notification test clears one session property before each
 * payload and reads it back afterwards.
 */
#include "ManagersFixture.h"

#include "dazarur_common/Classes/Services/Model/QZAPNSManager.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "platform/core/Json.h"

namespace mbmanagers {
namespace {

using APNSManagerTest = ManagersTest;

TEST_F(APNSManagerTest, TheTokenIsItsHexDigitsInOrder) {
  struct Case {
    const char* description;
    const char* token;
  };
  const Case cases[] = {{"<abcd ef01>", "abcdef01"}, {"<>", ""}, {"abcd", "abcd"}, {"<<0a 1b>>", "0a1b"}, {"", ""}};
  for (const Case& k : cases) EXPECT_EQ(QZAPNSManager::normalisedToken(k.description), k.token) << k.description;
  const platform::Data bytes = platform::Data::fromString(std::string("\xab\xcd\xef\x01", 4));
  auto& apns = managers().APNSManager();
  // With no token there is nothing to post, even when sending is asked for directly. The short run
  // gives a stray request time to reach the server before the count is checked.
  apns.updateWithToken(std::nullopt);
  apns.sendProviderDeviceToken();
  EXPECT_FALSE(apns.token());
  runFor(0.1);
  EXPECT_EQ(microblog_->server().requestCount(), 0u);
  signInAs("p01");
  apns.updateWithToken(bytes);
  EXPECT_EQ(apns.token(), "abcdef01");
  ASSERT_TRUE(runUntil([&] { return requests("client/store_device.json") == 1; }));
  EXPECT_EQ(microblog_->dataSet()["devices"]["p01"], "abcdef01");
  apns.removeProviderDeviceToken();
  ASSERT_TRUE(runUntil([&] { return requests("client/remove_device.json") == 1; }));
  EXPECT_EQ(microblog_->server().lastRequest("/snsapi/client/remove_device.json")->formValue("product"), "false");
  EXPECT_EQ(apns.token(), "abcdef01");  // kept in memory
}

TEST_F(APNSManagerTest, ARemoteNotificationKeepsItsAddressForTheTabBar) {
  struct Case {
    const char* userInfo;
    const char* kept;  // nullptr: the session stays untouched
  };
  // The address is kept only when "userinfo" is an object. Inside it, a number, a null or a
  // missing field each become an empty string, so the last row still yields all three keys.
  const Case cases[] = {
      {R"({"aps":{}})", nullptr},
      {R"({"userinfo":null})", nullptr},
      {R"({"userinfo":[1,2]})", nullptr},
      {R"({"userinfo":"n=x"})", nullptr},
      {R"({"userinfo":{"n":"acme","t":"dm","i":"42"}})",
       R"({"com.marnoke.remote_notification.domain_name":"acme","com.marnoke.remote_notification.id":"42","com.marnoke.remote_notification.type":"dm"})"},
      {R"({"userinfo":{"n":7,"i":null}})",
       R"({"com.marnoke.remote_notification.domain_name":"","com.marnoke.remote_notification.id":"","com.marnoke.remote_notification.type":""})"},
  };
  auto& apns = managers().APNSManager();
  apns.didReceiveRemoteNotification(std::nullopt);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.userInfo);
    // Without this reset, a value left by an earlier payload could pass for the result of this
    // one.
    QZSession::globalSession()->setProperty(std::nullopt, QZSession::kRemoteNotificationUserInfoKey);
    apns.didReceiveRemoteNotification(platform::json::parse(k.userInfo));
    auto kept = QZSession::globalSession()->property(QZSession::kRemoteNotificationUserInfoKey);
    if (!k.kept) {
      EXPECT_FALSE(kept);
      continue;
    }
    ASSERT_TRUE(kept);
    const Value expected = *platform::json::parse(k.kept);
    // Equal sizes plus a match on each expected key rule out extra keys.
    ASSERT_EQ(kept->size(), expected.size());
    for (const auto& [key, value] : expected.items()) EXPECT_EQ((*kept)[key], value) << key;
  }
}

}  // namespace
}  // namespace mbmanagers
