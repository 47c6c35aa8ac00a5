#pragma once
// The favourites, likes, direct messages and groups of the fake microblog
// server: routes added through its action handlers, answering from its data
// set. What the company's persons favour, like, write to each other and
// post in groups is seeded into the data set on first use ("favorites",
// "likes", "dmThreads", "mbGroups"), so every answer stays consistent with
// the persons and the company the other routes serve.
#include "platform/core/Date.h"
#include "support/FakeMicroblogServer.h"

#include <string>

namespace platform::testing {

void addMicroblogSocialRoutes(FakeMicroblogServer& server);

// A time as the server writes its dates, in its zone (+0800): "Sun Dec 27
// 18:25:07 +0800 2026".
std::string microblogTimeText(platform::Date at);

// The seeded demo data these routes add to a data set lacking them.
void seedMicroblogSocialData(Value& data);

}  // namespace platform::testing
