#pragma once
// The conversation list's actions of the fake IM server that its general
// handler does not answer in the list's form: the names lookup of the web
// application's pending chat ("/rxLite/getSDKByUserid.action"), answering
// {"success", "userids", "userphones"} with each person's fields joined by
// "#$%" (phone, status, name).
namespace platform::testing {

class FakeImServer;

void addImTimelineRoutes(FakeImServer& server);

}  // namespace platform::testing
