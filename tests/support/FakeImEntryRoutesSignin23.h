#pragma once
// The IM fake's answer to the module entry's person lookup by account names
// ("/rxLite/getSDKByUserid.action"): {"success": true, "userids": the ids
// joined by commas, "userphones": per person "<phone>#$%<status>#$%<name>",
// joined by commas}. Asked with an unknown "openToken" it answers the
// refusal envelope of error code 2.
#include "platform/core/Value.h"
#include "support/FakeServer.h"

namespace platform::testing {

void installImEntryRoutes(FakeServer& server, const Value& dataSet);

}  // namespace platform::testing
