/*
 * Checks the requests that open and close a session and those that delete messages and groups.
 * OVRServerClient reports to a recorder, while LogoutService and JXDeleteService hold a client of
 * their own for as long as a request runs. The tests therefore follow the two services through
 * clientServer() and serviceClients(), which empty when the answer arrives, whether it succeeded
 * or failed.
 */
#include "ImNetFixture.h"

#include "lorvist_common/net/JXDeleteService.h"
#include "lorvist_common/net/LogoutService.h"
#include "lorvist_common/net/OVRServerClient.h"

using namespace imnet;

namespace {

class SessionServicesTest : public ImNetTest {};

TEST_F(SessionServicesTest, SessionActions) {
  auto [recorder, action] = Recorder::make();
  auto client = OVRServerClient::initWithTargetAction(recorder, action);
  client->authTokenWithTokenAppClientIdDeviceIdDeviceToken(im.tokenOf("p01"), "10200", "dev", std::nullopt);
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; }));
  auto rec = last();
  EXPECT_EQ(rec.path, "//authToken.action");
  EXPECT_EQ(rec.header("openToken"), im.tokenOf("p01"));
  // The user's token travels only in the header. A missing device token is sent as an empty
  // string, not left out.
  EXPECT_EQ(*rec.json(), (Value{{"ua", PUXConnect::userAgent()}, {"appClientId", "10200"}, {"deviceId", "dev"},
                                {"deviceToken", ""}, {"deviceTokenVer", "1"}}));
  EXPECT_TRUE(recorder->calls[0].result.envelope->success());

  // Without a target there is no callback to wait for, so the test waits for the server's second
  // request instead.
  auto silent = OVRServerClient::initWithTargetAction(nullptr, {});
  silent->registerDeviceTokenWithTokenAppClientIdDeviceIdDeviceToken(im.tokenOf("p01"), "10200", "dev", "ab cd");
  ASSERT_TRUE(im.server().waitForRequests(2));
  EXPECT_EQ(last().path, "//registerDeviceToken.action");
  EXPECT_EQ((*last().json())["deviceToken"], "ab cd");

  client->logoutWithToken(std::nullopt);
  // The same client is used again, and the silent one recorded nothing, so the logout is the
  // recorder's second call.
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 2; }));
  EXPECT_EQ(last().path, "//logout.action");
  // A missing token still sends the header, with an empty value.
  EXPECT_EQ(last().header("openToken"), "");
  EXPECT_EQ(*last().json(), (Value{{"ua", PUXConnect::userAgent()}}));
}

TEST_F(SessionServicesTest, LogoutNeedsAServerUrl) {
  auto service = LogoutService::init();
  PUXSetting::sharedSetting()->setUrl("");
  service->run();
  // With an empty URL, run() creates no client at all.
  EXPECT_FALSE(service->clientServer());
  platform::testing::runFor(0.1);
  EXPECT_EQ(im.server().requestCount(), 0u);

  PUXSetting::sharedSetting()->setUrl(im.baseURL() + "/");
  service->run();
  // The client exists as soon as run() returns and is let go once the answer is in.
  ASSERT_TRUE(service->clientServer());
  ASSERT_TRUE(runUntil([&] { return !service->clientServer(); }));
  EXPECT_EQ(last().path, "//logout.action");
  EXPECT_EQ(last().header("openToken"), im.tokenOf("p01"));
}

TEST_F(SessionServicesTest, DeletesReplaceEarlierOnesAndEndWithTheirAnswer) {
  auto service = JXDeleteService::shareService();
  EXPECT_EQ(service, JXDeleteService::shareService());
  // Each of these three calls has one empty id, which is enough for no request to start.
  service->deleteMessageWithGroupIdMsgId("g01", "");
  service->deleteGroupWithGroupId("");
  service->deleteMessageWithPublicIdGroupIdMsgId("", "g", "m");
  EXPECT_TRUE(service->serviceClients().empty());

  // Slow answers for every path, so two deletes overlap.
  FakeServer slow;
  slow.setFallback([](const auto&) {
    auto r = FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", nullptr}});
    r.delay = 0.3;
    return r;
  });
  ASSERT_TRUE(slow.start());
  PUXSetting::sharedSetting()->setUrl(slow.baseURL() + "/");
  service->deleteGroupWithGroupId("g03");
  // Holding the first client keeps its address in use, so the inequality below cannot be fooled by
  // a new client placed at the same address.
  auto first = service->serviceClients().at("g03");
  service->deleteGroupWithGroupId("g03");
  // Clients are kept by the id being deleted, here the group's, so a repeated delete takes the
  // place of the earlier one. The 0.3 second delay ensures that the first is still unanswered.
  EXPECT_EQ(service->serviceClients().size(), 1u);
  EXPECT_NE(service->serviceClients().at("g03"), first);
  std::weak_ptr<ContactClient> replaced = first;
  first.reset();
  EXPECT_TRUE(replaced.expired()) << "the replaced client is dropped";
  ASSERT_TRUE(runUntil([&] { return service->serviceClients().empty(); }));

  slow.setFallback([](const auto&) { return FakeServer::text("boom", 500); });
  service->deleteMessageWithGroupIdMsgId("g01", "m0101");
  // A message delete is kept under its message id, not its group id. The 500 answer must remove
  // the entry too.
  EXPECT_EQ(service->serviceClients().count("m0101"), 1u);
  ASSERT_TRUE(runUntil([&] { return service->serviceClients().empty(); }));
}

}  // namespace
