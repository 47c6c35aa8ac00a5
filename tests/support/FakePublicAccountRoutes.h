#pragma once
// The public-account directory actions of the fake IM server and the
// application-centre actions of the fake cloud server. Public accounts are
// the data set's, with their directory flags: "subscribe" and
// "canUnsubscribe" ("1" or "0"), "manager", "fold" and "status" (public
// account and available unless given). The IM actions check "openToken" as
// the IM fake does; subscribing changes the account's "subscribe" for the
// rest of the run. The application centre serves a small fixed catalogue.
#include "platform/core/Value.h"

namespace platform::testing {

class FakeCloudServer;
class FakeImServer;

namespace FakePublicAccountRoutes {
// One account of the directory as the actions answer it.
Value accountOf(const Value& dataSetAccount);
// The application-centre catalogue.
Value catalogue();
void install(FakeImServer& im, FakeCloudServer& cloud, const Value& dataSet);
// Only the IM server's actions (tests without a cloud server).
void installIm(FakeImServer& im, const Value& dataSet);
}  // namespace FakePublicAccountRoutes

}  // namespace platform::testing
